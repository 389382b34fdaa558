// Tab and Shift+Tab over several lines: every line of the selection moves in or out by one
// indent step, in one undo step, and the lines stay selected for the next press.
#include <algorithm>
#include <string>

#include "engine/EditDoc.h"
#include "engine/Undo.h"
#include "view/EditScopes.h"
#include "view/EditView.h"

bool CLumEditView::SelectionSpansLines() {
  TextPos s, e;
  return GetSelectionBounds(&s, &e) && e.nLine > s.nLine;
}

void CLumEditView::ShiftLines(bool outdent) {
  if (RefuseReadOnly()) return;
  CLumEditDoc& doc = *m_pEditDoc;
  TextPos s, e;
  if (!GetSelectionBounds(&s, &e)) {
    GetCaretLogicalPos(&s, false);
    e = s;
  }
  const int first = s.nLine;
  // A selection that ends at a line's start leaves that line alone.
  const int last = e.nLine > first && e.nOffset == 0 ? e.nLine - 1 : e.nLine;
  const int tab = std::max(1, m_pTypeInfo->tabWidth);
  const std::string step = m_pTypeInfo->tabsAsSpaces ? std::string(std::size_t(tab), ' ') : "\t";
  bool changed = false;
  {
    UndoGroupScope group(doc, UA_TYPING);
    for (int l = first; l <= last && l < doc.LogicalLineCount(); ++l) {
      TextPos at{0, l};
      doc.LogicalToDisplay(at);
      const EditLine& head = doc.Line(at.nLine);
      const int length = doc.GetLogicalLength(l);
      if (!outdent) {
        if (length == 0) continue;  // blank lines gain no trailing blanks
        InsertAt(at, step.data(), int(step.size()), true);
        changed = true;
        continue;
      }
      // Out by one step: a tab, or blanks up to one tab stop.
      int n = 0, col = 0;
      while (n < length && col < tab && head.pText) {
        const char c = head.pText[n];
        if (c == '\t') {
          ++n;
          break;
        }
        if (c != ' ') break;
        ++n;
        ++col;
      }
      if (n == 0) continue;
      TextPos to{n, l};
      doc.LogicalToDisplay(to);
      doc.LocateSegment(to);
      RemoveRange(at, to, true);
      changed = true;
    }
  }
  if (!changed) return;
  if (s.nLine == e.nLine && s.nOffset == e.nOffset) {
    // No selection: the caret stays on its line, at its start.
    TextPos caret{0, first};
    doc.NormalizePos(caret);
    MoveCaretTo(caret.nOffset, caret.nLine);
    return;
  }
  SelectRange(first, 0, last, doc.GetLogicalLength(last));
}
