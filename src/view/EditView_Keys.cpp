// Keyboard input: the key-down dispatch, characters and input-method text, typing in
// insert and overwrite mode, Tab, Enter, the deleting keys and the cursor keys.
#include <algorithm>
#include <cstring>
#include <string>

#include "base/EditGlobals.h"
#include "base/TypeInfo.h"
#include "engine/EditDoc.h"
#include "engine/Undo.h"
#include "syntax/CharClass.h"
#include "view/EditScopes.h"
#include "view/EditView.h"

namespace {

// A double-byte character may come as two character messages. Its lead byte waits here,
// with the view it came to, until the next character message of any view.
struct PendingLead {
  BYTE byte = 0;
  const void* view = nullptr;
} g_pendingLead;

// The view and document of the last overwriting key, and the undo records there were
// after it: the next key joins its undo step only when nothing came between.
struct OverwriteRun {
  const void* view = nullptr;
  const void* doc = nullptr;
  int records = -1;
} g_overwriteRun;

// GBK's trail bytes: 0x40-0xFE without 0x7F.
bool IsTrailByte(BYTE b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }

}  // namespace

// ---- Dispatch ---------------------------------------------------------------------------

bool CLumEditView::IsKeyHeld(int vk) const {
  return m_pHost && IsKeyDown(m_pHost->GetKeyState(vk));
}

void CLumEditView::OnKeyDown(UINT vk, UINT /*repeat*/, UINT /*flags*/) {
  if (!m_pEditDoc || !m_pEditDoc->HasLines()) return;
  const bool shift = IsKeyHeld(VK_SHIFT);
  const bool ctrl = IsKeyHeld(VK_CONTROL);
  switch (vk) {
    case VK_BACK: DeleteBackward(ctrl); break;
    case VK_TAB:
      // Tab leaves a running mouse selection alone; with Ctrl or Alt it is another
      // program's command (switching windows), never text.
      if (m_bTracking || ctrl || IsKeyHeld(VK_MENU)) return;
      if (shift) ShiftLines(true);
      else if (SelectionSpansLines()) ShiftLines(false);
      else InsertTab();
      return;
    case VK_RETURN: InsertNewLine(); break;
    case VK_ESCAPE: ClearSelection(); break;
    case VK_PRIOR: MovePageUp(shift); break;
    case VK_NEXT: MovePageDown(shift); break;
    case VK_END: MoveEnd(shift, ctrl); break;
    case VK_HOME: MoveHome(shift, ctrl); break;
    case VK_LEFT: MoveLeft(shift, ctrl); break;
    case VK_UP: MoveUp(shift, ctrl); break;
    case VK_RIGHT: MoveRight(shift, ctrl); break;
    case VK_DOWN: MoveDown(shift, ctrl); break;
    case VK_INSERT: ToggleOverwrite(); break;
    case VK_DELETE: DeleteForward(ctrl); break;
    default: return;
  }
  // A key ends a mouse selection that is still being dragged.
  EndTracking();
}

void CLumEditView::OnChar(UINT ch, UINT /*repeat*/, UINT /*flags*/) {
  if (m_bTracking || ch > 0xFF) return;
  const BYTE b = BYTE(ch);
  if (g_pendingLead.byte) {
    const PendingLead lead = g_pendingLead;
    g_pendingLead = PendingLead{};
    if (lead.view == this && theEditGlobals.IsLead(lead.byte) && IsTrailByte(b)) {
      const char pair[2] = {char(lead.byte), char(b)};
      TypeText(pair, 2);
    }
    return;
  }
  if (b >= 0x20 && b <= 0x7E) {
    const char c = char(b);
    TypeText(&c, 1);
  } else if (theEditGlobals.IsLead(b)) {
    g_pendingLead = PendingLead{b, this};
  }
}

void CLumEditView::OnImeCommit(const char* text, int len) {
  ShowPreedit(nullptr, 0, 0);
  if (text && len > 0) TypeText(text, len);
}

void CLumEditView::OnImePreedit(const char* text, int len, int cursor) {
  ShowPreedit(text, len, cursor);
}

// ---- Typing -----------------------------------------------------------------------------

bool CLumEditView::RefuseReadOnly() {
  if (!m_pEditDoc || !m_pEditDoc->HasLines()) return true;
  if (!m_pEditDoc->IsReadOnly()) return false;
  m_pEditDoc->Notify(EN_READONLY, 0);
  return true;
}

void CLumEditView::TypeText(const char* data, int len) {
  if (!data || len <= 0 || RefuseReadOnly()) return;
  UndoGroupScope group(*m_pEditDoc, UA_TYPING);
  if (HasSelection()) DeleteSelection();
  if (!m_bOverwrite) {
    TextPos at = m_caret;
    InsertAt(at, data, len, true);
    return;
  }
  // Overwrite as many characters as are typed, never the line break. A key right after
  // the last one overwrote joins its undo step: a run undoes at once, as typed text does.
  if (ContinuesOverwriteRun()) m_pEditDoc->ContinueLastUndoGroup();
  struct RunEnd {
    const CLumEditView* view;
    const CLumEditDoc* doc;
    ~RunEnd() { g_overwriteRun = OverwriteRun{view, doc, doc->GetUndoCount()}; }
  } runEnd{this, m_pEditDoc};
  int n = 0;
  for (const char* p = data; p < data + len; p = syntax::GetNextCharPos(p, data + len)) ++n;
  TextPos head = m_caret;
  m_pEditDoc->ToHeadLine(head);
  const EditLine& h = m_pEditDoc->Line(head.nLine);
  const char* ls = h.pText;
  const char* le = ls ? ls + h.nSpan : nullptr;
  const char* p = ls ? ls + head.nOffset : nullptr;
  for (int k = 0; p && k < n && p < le; ++k) p = syntax::GetNextCharPos(p, le);
  TextPos to{p ? int(p - ls) : head.nOffset, head.nLine};
  m_pEditDoc->LocateSegment(to);
  TextPos from = m_caret;
  ReplaceRange(from, to, data, len, true);
}

bool CLumEditView::ContinuesOverwriteRun() const {
  const CLumEditDoc& doc = *m_pEditDoc;
  // A save point between the keys keeps them apart: undo must be able to stop there.
  // Only right after this view's last overwriting key, nothing done or undone since.
  const int pos = doc.GetUndoPos();
  if (pos < 1 || doc.GetSavePos() == pos || doc.CanRedo() || g_overwriteRun.view != this ||
      g_overwriteRun.doc != &doc || g_overwriteRun.records != doc.GetUndoCount())
    return false;
  const UndoRecord* undo = doc.GetUndoRecords();
  const UndoRecord& last = undo[pos - 1];
  if (last.nAction != UA_TYPING || !(last.nFlags & UR_INSERT) || !(last.nFlags & UR_IN_GROUP))
    return false;
  // The last group was a replacement (a deletion, then the typed text) or typing past the
  // line's end; both end where the caret stands now.
  int first = pos - 1;
  while (first > 0 && !(undo[first].nFlags & UR_GROUP_START)) --first;
  if (undo[first].nAction != UA_TYPING) return false;
  TextPos caret = m_caret;
  doc.ToLogicalPos(caret);
  return last.end.nLine == caret.nLine && last.end.nOffset == caret.nOffset &&
         last.start.nLine == caret.nLine && m_nSelFirstLine == -1;
}

void CLumEditView::InsertTab() {
  const int tab = std::max(1, m_pTypeInfo->tabWidth);
  if (!m_pTypeInfo->tabsAsSpaces) {
    TypeText("\t", 1);
    return;
  }
  char spaces[64];
  const int k = std::min(int(sizeof spaces), tab - m_nCaretCol % tab);
  std::memset(spaces, ' ', sizeof spaces);
  TypeText(spaces, k);
}

void CLumEditView::ToggleOverwrite() {
  m_bOverwrite = m_bOverwrite ? 0 : 1;
  if (m_pHost && m_pHost->HasFocus()) {
    CreateEditCaret();
    ShowCaretAt(m_nCaretX, m_nCaretY);
  }
}

void CLumEditView::InsertNewLine() {
  if (RefuseReadOnly()) return;
  UndoGroupScope group(*m_pEditDoc, UA_TYPING);
  if (HasSelection()) DeleteSelection();
  if (m_bOverwrite) {
    // Overwriting never adds lines: Enter only goes to the start of the next one.
    const int line = m_caret.nLine;
    if (line < m_pEditDoc->LineCount() - 1) {
      UpdateViews(UV_SAME_LINES, line, line + 1);
      MoveCaretTo(0, line + 1);
    }
    return;
  }
  const int columns = GetIndentColumns(m_caret);
  const int n = CountFillChars(0, columns);
  std::string text(std::size_t(2 + n), ' ');
  text[0] = '\r';
  text[1] = '\n';
  FillWhitespace(0, columns, text.data() + 2, n);
  TextPos at = m_caret;
  InsertAt(at, text.data(), int(text.size()), true);
}

int CLumEditView::GetIndentColumns(TextPos pos) const {
  if (!m_pEditDoc || pos.nLine < 0 || pos.nLine >= m_pEditDoc->LineCount()) return 0;
  m_pEditDoc->ToHeadLine(pos);
  const EditLine& h = m_pEditDoc->Line(pos.nLine);
  const int tab = std::max(1, m_pTypeInfo->tabWidth);
  const int limit = std::min(pos.nOffset, h.nSpan);
  int col = 0;
  for (int i = 0; h.pText && i < limit; ++i) {
    if (h.pText[i] == ' ') ++col;
    else if (h.pText[i] == '\t') col += tab - col % tab;
    else break;
  }
  return col;
}

int CLumEditView::CountFillChars(int startColumn, int columns) const {
  if (startColumn < 0 || columns <= 0) return 0;
  if (m_pTypeInfo->tabsAsSpaces) return columns;
  const int tab = std::max(1, m_pTypeInfo->tabWidth);
  int count = 0;
  while (columns > 0) {
    const int d = tab - startColumn % tab;
    count += columns >= d ? 1 : columns;
    startColumn += d;
    columns -= d;
  }
  return count;
}

int CLumEditView::FillWhitespace(int startColumn, int columns, char* buffer, int count) const {
  if (!buffer || startColumn < 0 || columns <= 0 || count <= 0) return 0;
  int n = 0;
  if (m_pTypeInfo->tabsAsSpaces) {
    n = std::min(columns, count);
    std::memset(buffer, ' ', std::size_t(n));
    return n;
  }
  const int tab = std::max(1, m_pTypeInfo->tabWidth);
  while (columns > 0 && n < count) {
    const int d = tab - startColumn % tab;
    if (columns >= d) {
      buffer[n++] = '\t';
    } else {
      for (int k = 0; k < columns && n < count; ++k) buffer[n++] = ' ';
    }
    startColumn += d;
    columns -= d;
  }
  return n;
}

void CLumEditView::DeleteBackward(bool byWord) {
  if (RefuseReadOnly()) return;
  UndoGroupScope group(*m_pEditDoc, UA_DELETE);
  if (HasSelection()) {
    DeleteSelection();
  } else if (m_caret.nOffset != 0 || m_caret.nLine != 0) {
    TextPos from = syntax::GetPrevCaretPos(m_pTypeInfo, m_pEditDoc->Records(),
                                           m_pEditDoc->LineCount(), m_caret, byWord);
    RemoveRange(from, m_caret, true);
  }
}

void CLumEditView::DeleteForward(bool byWord) {
  if (RefuseReadOnly()) return;
  UndoGroupScope group(*m_pEditDoc, UA_DELETE);
  if (HasSelection()) {
    DeleteSelection();
    return;
  }
  const int last = m_pEditDoc->LineCount() - 1;
  if (m_caret.nLine == last && m_caret.nOffset >= m_pEditDoc->Line(last).nLength) return;
  TextPos to = syntax::GetNextCaretPos(m_pTypeInfo, m_pEditDoc->Records(), m_pEditDoc->LineCount(),
                                       m_caret, byWord);
  RemoveRange(m_caret, to, true);
}

// ---- Cursor keys ------------------------------------------------------------------------

int CLumEditView::LastVisibleLine() const {
  return m_pEditDoc->ClampLine(m_nTopLine + m_nVisibleLines - 1);
}

// The caret on `line`, as near to the x vertical moves aim at as the line allows.
int CLumEditView::CaretToPreferredX(int line) {
  int x = m_nPreferredX;
  const int offset = XToOffset(line, x);
  m_caret = TextPos{offset, line};
  return x;
}

void CLumEditView::MoveLeft(bool shift, bool ctrl) { MoveSideways(shift, ctrl, false); }
void CLumEditView::MoveRight(bool shift, bool ctrl) { MoveSideways(shift, ctrl, true); }

void CLumEditView::MoveSideways(bool shift, bool ctrl, bool right) {
  if (!m_pEditDoc || !m_pEditDoc->HasLines()) return;
  auto step = [&] {
    return right ? syntax::GetNextCaretPos(m_pTypeInfo, m_pEditDoc->Records(),
                                           m_pEditDoc->LineCount(), m_caret, ctrl)
                 : syntax::GetPrevCaretPos(m_pTypeInfo, m_pEditDoc->Records(),
                                           m_pEditDoc->LineCount(), m_caret, ctrl);
  };
  int x;
  if (shift) {
    TextPos anchor;
    GetAnchor(&anchor);
    m_caret = step();
    x = TextPosToX(&m_caret);
    SetSelection(anchor.nOffset, anchor.nLine);
    ScrollToShow(m_caret.nLine, x);
  } else if (!HasSelection()) {
    const int old = m_caret.nLine;
    m_caret = step();
    x = TextPosToX(&m_caret);
    // The caret's line is drawn highlighted, so both lines change when it moves.
    if (!ScrollToShow(m_caret.nLine, x) && m_caret.nLine != old) {
      InvalidateLines(old, old);
      InvalidateLines(m_caret.nLine, m_caret.nLine);
    }
  } else {
    CollapseSelection(right ? VK_RIGHT : VK_LEFT);
    x = m_nCaretX;
    ScrollToShow(m_caret.nLine, x);
  }
  PlaceCaret(x, PC_UPDATE, PC_UPDATE);
}

void CLumEditView::MoveUp(bool shift, bool ctrl) {
  if (!m_pEditDoc || !m_pEditDoc->HasLines()) return;
  int x;
  if (shift) {
    if (m_caret.nLine == 0) return EnsureCaretVisible();
    TextPos anchor;
    GetAnchor(&anchor);
    int line = m_caret.nLine - 1;
    if (m_caret.nLine == m_nTopLine) line = m_nTopLine = ScrollLines(SB_LINEUP);
    x = CaretToPreferredX(line);
    SetSelection(anchor.nOffset, anchor.nLine);
    ScrollToShow(line, x);
  } else if (ctrl) {
    if (m_nTopLine == 0) {
      if (!HasSelection()) EnsureCaretVisible();
      return;
    }
    m_nTopLine = ScrollLines(SB_LINEUP);
    x = m_nCaretX;
    const int last = LastVisibleLine();
    if (m_caret.nLine > last && !HasSelection()) {
      x = CaretToPreferredX(last);
      ScrollOrInvalidate(last, x, last, last + 1);
    }
  } else {
    if (HasSelection()) CollapseSelection(VK_UP);
    if (m_caret.nLine == 0) return EnsureCaretVisible();
    int line = m_caret.nLine - 1;
    if (m_caret.nLine == m_nTopLine) line = m_nTopLine = ScrollLines(SB_LINEUP);
    x = CaretToPreferredX(line);
    ScrollOrInvalidate(line, x, line, line + 1);
  }
  PlaceCaret(x, PC_UPDATE, PC_KEEP);
}

void CLumEditView::MoveDown(bool shift, bool ctrl) {
  if (!m_pEditDoc || !m_pEditDoc->HasLines()) return;
  const int lastLine = m_pEditDoc->LineCount() - 1;
  int x;
  auto below = [&] {
    if (m_caret.nLine < LastVisibleLine()) return m_caret.nLine + 1;
    m_nTopLine = ScrollLines(SB_LINEDOWN);
    return LastVisibleLine();
  };
  if (shift) {
    if (m_caret.nLine >= lastLine) return EnsureCaretVisible();
    TextPos anchor;
    GetAnchor(&anchor);
    const int line = below();
    x = CaretToPreferredX(line);
    SetSelection(anchor.nOffset, anchor.nLine);
    ScrollToShow(line, x);
  } else if (ctrl) {
    if (m_nTopLine + m_nVisibleLines >= m_pEditDoc->LineCount()) {
      if (!HasSelection()) EnsureCaretVisible();
      return;
    }
    m_nTopLine = ScrollLines(SB_LINEDOWN);
    x = m_nCaretX;
    if (m_caret.nLine < m_nTopLine && !HasSelection()) {
      const int line = m_nTopLine;
      x = CaretToPreferredX(line);
      ScrollOrInvalidate(line, x, line, line);
    }
  } else {
    if (HasSelection()) CollapseSelection(VK_DOWN);
    if (m_caret.nLine >= lastLine) return EnsureCaretVisible();
    const int line = below();
    x = CaretToPreferredX(line);
    ScrollOrInvalidate(line, x, line, line - 1);
  }
  PlaceCaret(x, PC_UPDATE, PC_KEEP);
}

int CLumEditView::HomeTarget() const {
  if (!m_pTypeInfo->smartHome) return 0;
  const EditLine& line = m_pEditDoc->Line(m_caret.nLine);
  const int first =
      line.pText ? int(syntax::SkipBlanksForward(line.pText, line.pText + line.nLength) -
                       line.pText)
                 : 0;
  return m_caret.nOffset == first ? 0 : first;
}

void CLumEditView::MoveHome(bool shift, bool ctrl) {
  if (!m_pEditDoc || !m_pEditDoc->HasLines()) return;
  if (shift) {
    TextPos anchor;
    if (ctrl) {
      if (m_caret == TextPos{0, 0}) return EnsureCaretVisible();
      GetAnchor(&anchor);
      m_caret = TextPos{0, 0};
    } else {
      const int target = HomeTarget();
      if (target == m_caret.nOffset) return EnsureCaretVisible();
      GetAnchor(&anchor);
      m_caret.nOffset = target;
    }
    SetSelection(anchor.nOffset, anchor.nLine);
    MoveCaretTo(m_caret.nOffset, m_caret.nLine);
    return;
  }
  if (HasSelection()) CollapseSelection(VK_HOME);
  if (ctrl) {
    if (m_caret == TextPos{0, 0}) return EnsureCaretVisible();
    return MoveCaretTo(0, 0);
  }
  const int target = HomeTarget();
  if (target == m_caret.nOffset) return EnsureCaretVisible();
  MoveCaretTo(target, m_caret.nLine);
}

void CLumEditView::MoveEnd(bool shift, bool ctrl) {
  if (!m_pEditDoc || !m_pEditDoc->HasLines()) return;
  auto target = [&] {
    const int line = ctrl ? m_pEditDoc->LineCount() - 1 : m_caret.nLine;
    return TextPos{m_pEditDoc->Line(line).nLength, line};
  };
  if (shift) {
    const TextPos to = target();
    if (m_caret == to) return EnsureCaretVisible();
    TextPos anchor;
    GetAnchor(&anchor);
    m_caret = to;
    SetSelection(anchor.nOffset, anchor.nLine);
    MoveCaretTo(to.nOffset, to.nLine);
    return;
  }
  if (HasSelection()) CollapseSelection(VK_END);
  const TextPos to = target();
  if (m_caret == to) return EnsureCaretVisible();
  MoveCaretTo(to.nOffset, to.nLine);
}

void CLumEditView::MovePageUp(bool shift) {
  if (!m_pEditDoc || !m_pEditDoc->HasLines()) return;
  TextPos anchor;
  if (shift) GetAnchor(&anchor);
  else if (HasSelection()) CollapseSelection(VK_PRIOR);
  if (m_caret.nLine == 0) return EnsureCaretVisible();
  const int old = m_caret.nLine;
  int line = 0;
  if (m_nTopLine != 0) {
    const int oldTop = m_nTopLine;
    m_nTopLine = ScrollLines(SB_PAGEUP);
    line = m_pEditDoc->ClampLine(old - (oldTop - m_nTopLine));
  }
  EndPageMove(line, line, old, shift ? &anchor : nullptr);
}

void CLumEditView::MovePageDown(bool shift) {
  if (!m_pEditDoc || !m_pEditDoc->HasLines()) return;
  TextPos anchor;
  if (shift) GetAnchor(&anchor);
  else if (HasSelection()) CollapseSelection(VK_NEXT);
  const int lastLine = m_pEditDoc->LineCount() - 1;
  if (m_caret.nLine >= lastLine) return EnsureCaretVisible();
  const int old = m_caret.nLine;
  int line = lastLine;
  if (LastVisibleLine() < lastLine) {
    const int oldTop = m_nTopLine;
    m_nTopLine = ScrollLines(SB_PAGEDOWN);
    line = m_pEditDoc->ClampLine(old + (m_nTopLine - oldTop));
  }
  EndPageMove(line, old, line, shift ? &anchor : nullptr);
}

void CLumEditView::EndPageMove(int line, int first, int last, const TextPos* anchor) {
  const int x = CaretToPreferredX(line);
  if (anchor) {
    SetSelection(anchor->nOffset, anchor->nLine);
    ScrollToShow(line, x);
  } else {
    ScrollOrInvalidate(line, x, first, last);
  }
  PlaceCaret(x, PC_UPDATE, PC_KEEP);
}
