// The caret: placing, showing and clamping it.
#include <algorithm>
#include <climits>
#include <cstring>

#include "base/EditGlobals.h"
#include "engine/EditDoc.h"
#include "platform/CodePage.h"
#include "syntax/CharClass.h"
#include "view/EditView.h"
#include "view/RowPainter.h"

// ---- Caret -------------------------------------------------------------------------------

void CLumEditView::PlaceCaret(int x, int updateColumn, int updatePreferred) {
  m_nCaretX = x;
  m_nCaretY = LineToY(m_caret.nLine);
  if (updatePreferred) m_nPreferredX = x;
  // The column is recounted only on request and only for a line that exists; otherwise m_nCaretCol
  // keeps its last value.
  if (updateColumn && m_caret.nLine >= 0 && m_caret.nLine < DocLineCount()) {
    const EditLine& line = m_pEditDoc->Line(m_caret.nLine);
    const int off = std::clamp(m_caret.nOffset, 0, line.nLength);
    // Far into a long line the count starts at a known edge instead of the line's start. For
    // offset 16500, an edge at 16400 leaves 100 bytes to scan, continuing from the edge's own
    // column. Without an edge the count runs from offset 0 and nStartCol.
    const XEdge* edge = off >= kLongLineBytes ? XEdgeBefore(m_caret.nLine, off) : nullptr;
    const int from = edge ? edge->offset : 0;
    m_nCaretCol = line.pText ? ColumnAt(line.pText + from, line.pText + off, m_pTypeInfo->tabWidth,
                                        edge ? edge->column : line.nStartCol)
                             : line.nStartCol;
  }
  if (m_pHost && m_pHost->HasFocus()) ShowCaretAt(m_nCaretX, m_nCaretY);
}

void CLumEditView::ShowCaretAt(int x, int y) {
  if (!m_pHost) return;
  // A line is the font height plus nLineGap, while the caret is only as high as the font, so half
  // the gap centres it: a gap of 4 starts it 2 pixels down.
  const POINT p{ClientXFromDoc(x), ClientYFromDoc(y) + theEditGlobals.nLineGap / 2};
  // A caret outside the text area is moved off the window, not destroyed.
  if (m_rcText.Contains(p)) m_pHost->SetCaretPos(p.x, p.y);
  else m_pHost->SetCaretPos(-theEditGlobals.nCaretWidth, -theEditGlobals.nCaretHeight);
  // The input method opens its candidate list beside the caret.
  m_pHost->SetImeCursorRect(RECT{p.x, p.y, p.x + theEditGlobals.nCaretWidth,
                                 p.y + theEditGlobals.nCaretHeight});
}

void CLumEditView::CreateEditCaret() {
  if (!m_pHost) return;
  // Overwrite shows a block over the character that typing replaces.
  const EditGlobals& g = theEditGlobals;
  m_pHost->CreateCaret(m_bOverwrite ? std::max(g.nCaretWidth, g.nAveCharWidth) : g.nCaretWidth,
                       g.nCaretHeight);
  m_pHost->ShowCaret();
}

void CLumEditView::DestroyEditCaret() {
  if (!m_pHost) return;
  m_pHost->HideCaret();
  m_pHost->DestroyCaret();
}

void CLumEditView::MoveCaretTo(int offset, int line) {
  // The line being left must be invalidated now, because the next statement overwrites its number.
  if (line != m_caret.nLine) InvalidateLines(m_caret.nLine, m_caret.nLine);
  m_caret = TextPos{offset, line};
  // Passing the address lets TextPosToX correct m_caret itself, clamping the offset and moving it
  // off a trail byte. PlaceCaret relies on that corrected position.
  const int x = TextPosToX(&m_caret);
  ScrollToShow(line, x);
  InvalidateLines(line, line);
  PlaceCaret(x, PC_UPDATE, PC_UPDATE);
}

void CLumEditView::ClampCaret() {
  const int lines = DocLineCount();
  // With no lines the upper bounds below would be -1, and std::clamp needs a range that is not
  // reversed.
  if (lines <= 0) {
    m_caret = TextPos{};
    m_nTopLine = 0;
    return;
  }
  // The line is clamped first, since its length is the limit for the offset.
  m_caret.nLine = std::clamp(m_caret.nLine, 0, lines - 1);
  m_caret.nOffset = std::clamp(m_caret.nOffset, 0, m_pEditDoc->Line(m_caret.nLine).nLength);
  m_nTopLine = std::clamp(m_nTopLine, 0, lines - 1);
}

void CLumEditView::GetCaretLogicalPos(TextPos* out, bool asColumn) {
  if (!out) return;
  if (!m_pEditDoc || DocLineCount() <= 0) {
    *out = asColumn ? TextPos{m_nCaretCol, 0} : TextPos{};
    return;
  }
  if (!asColumn) {
    TextPos p = m_caret;
    m_pEditDoc->ToLogicalPos(p);
    *out = p;
    return;
  }
  int line = m_caret.nLine;
  if (DocWrapMode() != WRAP_NONE) {
    TextPos head{0, m_pEditDoc->GetHeadLine(m_caret.nLine)};
    m_pEditDoc->DisplayToLogicalLine(head);
    line = head.nLine;
  }
  *out = TextPos{m_nCaretCol, line};
}
