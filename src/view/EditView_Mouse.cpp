// The mouse around the edit view: clicks, drags that select (by characters, words or as a
// column block), dragging the selection away, the wheel and the cursor shape; and the drop
// side of drag and drop.
#include <algorithm>
#include <climits>
#include <string>

#include "base/EditGlobals.h"
#include "base/TypeInfo.h"
#include "engine/EditDoc.h"
#include "engine/Undo.h"
#include "syntax/CharClass.h"
#include "view/EditScopes.h"
#include "view/EditView.h"

using namespace syntax;

namespace {

// The desktop's "scroll a page per notch" answer for lines per wheel notch.
constexpr int kWheelPageScroll = -1;
constexpr int kWheelLinesUnknown = 3;

}  // namespace

// ---- Tracking -------------------------------------------------------------------------------

void CLumEditView::SetTracking(bool on) {
  if (on) {
    if (m_pHost) m_pHost->SetCapture();
  } else if (m_pHost && m_pHost->HasCapture()) {
    // The host announces the lost capture while the flag still says what was under way.
    m_pHost->ReleaseCapture();
  }
  m_bTracking = on ? 1 : 0;
}

void CLumEditView::OnCaptureChanged() {
  if (m_bTracking && m_bColumnTracking) {
    const RECT band = m_rcColumnBlock;
    m_bColumnTracking = 0;
    SetColumnSelection(band);
    if (m_pHost) m_pHost->InvalidateRect(nullptr);  // the band goes, the block shows
  } else if (m_nSelMode == SelMode::Words) {
    m_nSelMode = SelMode::Stream;
  }
  m_bTracking = 0;
  m_bColumnTracking = 0;
}

// The display position under a client point; x becomes the snapped document x.
TextPos CLumEditView::PointToPos(POINT pt, int& x, int& y) {
  x = DocXFromClient(pt.x);
  y = DocYFromClient(pt.y);
  TextPos pos;
  pos.nLine = std::max(0, YToLine(y));
  pos.nOffset = XToOffset(pos.nLine, x);
  return pos;
}

bool CLumEditView::DragDropEnabled() const {
  return !m_pTypeInfo || m_pTypeInfo->dragDropEditing;
}

// ---- Buttons --------------------------------------------------------------------------------

void CLumEditView::OnLButtonDown(UINT flags, POINT pt) {
  if (!m_pEditDoc || DocLineCount() <= 0) return;
  if (m_pHost) m_pHost->SetFocus();
  const bool wasColumn = m_bColumnTracking;
  m_bColumnTracking = 0;
  int x, y;
  const TextPos pos = PointToPos(pt, x, y);
  const int oldLine = m_caret.nLine;

  if (flags & MK_SHIFT) {
    TextPos anchor;
    GetAnchor(&anchor);
    m_caret = pos;
    SetSelection(anchor.nOffset, anchor.nLine);
    SetTracking(true);
  } else if (HitTest(pt.x, pt.y) == ViewArea::LineNumbers) {
    SelectLine(pos.nLine);
    x = TextPosToX(&m_caret);
    SetTracking(true);
  } else if (DragDropEnabled() && IsPointInSelection(pt.x, pt.y)) {
    InvalidateLines(oldLine, oldLine);
    m_caret = pos;
    InvalidateLines(pos.nLine, pos.nLine);
    PlaceCaret(x, PC_UPDATE, PC_UPDATE);
    DragSelection();
    x = m_nCaretX;
    CreateEditCaret();  // a drag over a view puts its own caret there
  } else {
    m_caret = pos;
    ClearSelection();
    if ((IsKeyHeld(VK_MENU) || wasColumn) && DocWrapMode() == WRAP_NONE) {
      m_rcColumnBlock = RECT{x, y, x, y};
      m_bColumnTracking = 1;
    }
    SetTracking(true);
  }
  if (DocLineCount() <= 0) return;
  ScrollOrInvalidate(m_caret.nLine, x, oldLine, m_caret.nLine);
  PlaceCaret(x, PC_UPDATE, PC_UPDATE);
}

void CLumEditView::OnLButtonUp(UINT, POINT) { EndTracking(); }

void CLumEditView::EndTracking() {
  if (!m_bTracking) return;
  SetTracking(false);
  // A host that does not announce the released capture still ends the drag here; after one
  // that did, this changes nothing more.
  m_bTracking = 1;
  OnCaptureChanged();
}

void CLumEditView::SelectLine(int line) {
  CLumEditDoc& doc = *m_pEditDoc;
  line = doc.ClampLine(line);
  m_caret = TextPos{0, line};
  const int last = doc.LineCount() - 1;
  if (line < last) SetSelection(0, line + 1);
  else SetSelection(doc.Line(last).nLength, last);
}

void CLumEditView::OnLButtonDblClk(UINT, POINT pt) {
  if (!m_pEditDoc || DocLineCount() <= 0) return;
  const ViewArea hit = HitTest(pt.x, pt.y);
  if (hit == ViewArea::Ruler || hit == ViewArea::LineNumbers) return;
  int x, y;
  const TextPos pos = PointToPos(pt, x, y);
  if (pos.nLine != m_caret.nLine) {
    InvalidateLines(m_caret.nLine, m_caret.nLine);
    m_caret.nLine = pos.nLine;
  }
  SelectWordAt(pos.nOffset, pos.nLine);
  MoveCaretTo(m_caret.nOffset, m_caret.nLine);
  TextPos anchor;
  GetAnchor(&anchor);
  m_posWordStart = anchor;
  m_posWordEnd = m_caret;
  m_pEditDoc->ToLogicalPos(m_posWordStart);
  m_pEditDoc->ToLogicalPos(m_posWordEnd);
  m_nSelMode = SelMode::Words;
  SetTracking(true);
}

// The bytes of the logical line holding a logical position.
const char* CLumEditView::LogicalLineBytes(int logical, int* len) const {
  TextPos head{0, logical};
  m_pEditDoc->LogicalToDisplay(head);
  *len = m_pEditDoc->GetLogicalLength(logical);
  return m_pEditDoc->Line(head.nLine).pText;
}

void CLumEditView::SelectWordAt(int offset, int line) {
  CLumEditDoc& doc = *m_pEditDoc;
  TextPos logical{doc.ClampOffset(line, offset), doc.ClampLine(line)};
  doc.ToLogicalPos(logical);
  int len = 0;
  const char* start = LogicalLineBytes(logical.nLine, &len);
  TextPos a = logical, c = logical;
  if (start && len > 0) {
    const char* end = start + len;
    const char* r = start + std::min(logical.nOffset, len);
    const bool delim = r < end && IsDelimiterAt(m_pTypeInfo, r, end);
    const char* s = delim ? r : GetWordRunStart(m_pTypeInfo, r, start);
    const char* e = delim ? GetNextCharPos(r, end) : GetWordRunEnd(m_pTypeInfo, r, end);
    a.nOffset = int(s - start);
    c.nOffset = int(e - start);
  }
  doc.NormalizePos(a);
  doc.NormalizePos(c);
  m_caret = c;
  if (a == c) ClearSelection();
  else SetSelection(a.nOffset, a.nLine);
}

void CLumEditView::OnRButtonDown(UINT, POINT pt) {
  m_bColumnTracking = 0;
  if (!m_pEditDoc || DocLineCount() <= 0) return;
  if (IsPointInSelection(pt.x, pt.y)) return;  // a menu command then applies to it
  int x, y;
  const TextPos pos = PointToPos(pt, x, y);
  const int oldLine = m_caret.nLine;
  ClearSelection();
  m_caret = pos;
  ScrollOrInvalidate(pos.nLine, x, oldLine, pos.nLine);
  PlaceCaret(x, PC_UPDATE, PC_UPDATE);
}

// ---- Moving with the button held ------------------------------------------------------------

void CLumEditView::OnMouseMove(UINT, POINT pt) {
  UpdateCursor(pt.x, pt.y);
  if (!m_bTracking || !m_pEditDoc || DocLineCount() <= 0) return;
  int x, y;
  const TextPos pos = PointToPos(pt, x, y);

  if (m_bColumnTracking) {
    if (ScrollToShow(pos.nLine, x) && m_pHost) m_pHost->UpdateWindow();
    // The band is painted with the text; repaint the lines the old and new bands cover.
    const int lines[] = {YToLine(m_rcColumnBlock.top), YToLine(m_rcColumnBlock.bottom),
                         pos.nLine};
    InvalidateLines(*std::min_element(std::begin(lines), std::end(lines)),
                    *std::max_element(std::begin(lines), std::end(lines)));
    // The band follows the mouse itself: a short line under it must not pull its edge in.
    m_rcColumnBlock.right = DocXFromClient(pt.x);
    m_rcColumnBlock.bottom = DocYFromClient(pt.y);
    return;
  }
  if (pos == m_caret) return;
  if (m_nSelMode == SelMode::Stream) {
    TextPos anchor;
    GetAnchor(&anchor);
    m_caret = pos;
    SetSelection(anchor.nOffset, anchor.nLine);
    ScrollToShow(pos.nLine, x);
    PlaceCaret(x, PC_UPDATE, PC_UPDATE);
  } else if (m_nSelMode == SelMode::Words) {
    ExtendWordDrag(pos);
  }
}

void CLumEditView::ExtendWordDrag(TextPos pos) {
  CLumEditDoc& doc = *m_pEditDoc;
  TextPos logical = pos;
  doc.ToLogicalPos(logical);
  int len = 0;
  const char* start = LogicalLineBytes(logical.nLine, &len);
  const bool before = logical.nLine < m_posWordStart.nLine ||
                      (logical.nLine == m_posWordStart.nLine &&
                       logical.nOffset <= m_posWordStart.nOffset);
  TextPos anchor = before ? m_posWordEnd : m_posWordStart;
  if (start && len > 0) {
    const char* end = start + len;
    const char* r = start + std::min(logical.nOffset, len);
    const bool word = r < end && !IsBlankByte(*r) && !IsDelimiterAt(m_pTypeInfo, r, end);
    if (word)
      r = before ? GetWordRunStart(m_pTypeInfo, r, start) : GetWordRunEnd(m_pTypeInfo, r, end);
    logical.nOffset = int(r - start);
  }
  doc.NormalizePos(logical);
  doc.NormalizePos(anchor);
  m_caret = logical;
  SetSelection(anchor.nOffset, anchor.nLine);
  MoveCaretTo(m_caret.nOffset, m_caret.nLine);
}

// ---- Cursor and wheel -----------------------------------------------------------------------

void CLumEditView::UpdateCursor(int x, int y) {
  if (!m_pHost) return;
  const EditGlobals& g = theEditGlobals;
  const bool noWrap = DocWrapMode() == WRAP_NONE;
  HCURSOR cursor;
  if (m_bTracking) {
    cursor = m_bColumnTracking && noWrap ? g.hCursorCross : g.hCursorIBeam;
  } else {
    const ViewArea hit = HitTest(x, y);
    if (hit == ViewArea::Ruler || hit == ViewArea::LineNumbers) cursor = g.hCursorArrow;
    else if ((IsKeyHeld(VK_MENU) || m_bColumnTracking) && noWrap) cursor = g.hCursorCross;
    else cursor = g.hCursorIBeam;
  }
  m_pHost->SetCursor(cursor);
}

bool CLumEditView::OnSetCursor(POINT pt) {
  UpdateCursor(pt.x, pt.y);
  return true;
}

bool CLumEditView::OnMouseWheel(UINT, short delta, POINT) {
  if (!m_pEditDoc || DocLineCount() <= 0) return true;
  int n = m_pHost ? m_pHost->GetWheelScrollLines() : kWheelLinesUnknown;
  const bool up = delta > 0;
  if (n == kWheelPageScroll) {
    m_nTopLine = ScrollLines(up ? SB_PAGEUP : SB_PAGEDOWN);
  } else {
    if (n < 0) n = kWheelLinesUnknown;
    // However large the setting, the view stops once it cannot move further.
    for (int i = 0; i < n; ++i) {
      const int top = ScrollLines(up ? SB_LINEUP : SB_LINEDOWN);
      if (top == m_nTopLine) break;
      m_nTopLine = top;
    }
  }
  PlaceCaret(m_nCaretX, PC_KEEP, PC_KEEP);
  return true;
}

// ---- Dragging the selection away ------------------------------------------------------------

void CLumEditView::DragSelection() {
  std::string text;
  if (!m_pHost || !CopySelectionToGlobal(true, text)) return;
  const bool column = IsColumnSelection();
  m_bDragSource = 1;
  m_bDropOnSelf = 0;
  // A drop into this process recognises the block by the handle, known before the loop runs.
  const DROPEFFECT effect =
      m_pHost->DoDragDrop(text.data(), int(text.size()), column, DROPEFFECT_COPY | DROPEFFECT_MOVE,
                         column ? &theEditGlobals.hColumnDrag : nullptr);
  m_bDragSource = 0;
  if (m_bDropOnSelf) return;  // the drop here has already done everything
  if (effect == DROPEFFECT_MOVE && m_pEditDoc && !m_pEditDoc->IsReadOnly()) {
    UndoGroupScope group(*m_pEditDoc, UA_DROP_MOVE);
    TextPos pos = m_caret;
    RemoveDragSource(pos);
    MoveCaretTo(m_caret.nOffset, m_caret.nLine);
    return;
  }
  ClearSelection();
}

void CLumEditView::RemoveDragSource(TextPos& pos) {
  CLumEditDoc& doc = *m_pEditDoc;
  if (!HasSelection()) return;
  if (!m_bDragSource) {
    DeleteSelection();
    pos = m_caret;
    return;
  }
  const auto lines = doc.Records();
  const int first = m_nSelFirstLine;
  if (pos.nLine < first || (pos.nLine == first && pos.nOffset <= lines[first].nSelStart)) {
    // Text before the drop point is not touched, so its logical position still holds.
    doc.ToLogicalPos(pos);
    DeleteSelection();
    doc.NormalizePos(pos);
    return;
  }
  if (IsColumnSelection()) {
    if (pos.nLine >= first && pos.nLine <= m_nSelLastLine) {
      const EditLine& ln = lines[pos.nLine];
      if (pos.nOffset > ln.nSelStart)
        pos.nOffset = std::max(ln.nSelStart, pos.nOffset - (ln.nSelEnd - ln.nSelStart));
    }
    DeleteSelection();
    return;
  }
  const TextPos s{lines[first].nSelStart, first};
  const TextPos e{lines[m_nSelLastLine].nSelEnd, m_nSelLastLine};
  const int index = doc.GetCharIndex(pos) - (doc.GetCharIndex(e) - doc.GetCharIndex(s));
  DeleteSelection();
  doc.GetPosFromCharIndex(index, pos);
}

// ---- Dropping -------------------------------------------------------------------------------

DROPEFFECT CLumEditView::OnDragEnter(const DragData& data, DWORD keyState, POINT pt) {
  if (!m_pEditDoc || m_pEditDoc->IsReadOnly()) return DROPEFFECT_NONE;
  if (m_pHost) {
    const EditGlobals& g = theEditGlobals;
    m_pHost->DestroyCaret();
    m_pHost->CreateCaret(g.nCaretWidth, g.nCaretHeight);
    m_pHost->ShowCaret();
  }
  return OnDragOver(data, keyState, pt);
}

DROPEFFECT CLumEditView::OnDragOver(const DragData& data, DWORD keyState, POINT pt) {
  if (!m_pEditDoc || m_pEditDoc->IsReadOnly() || !data.hasText || DocLineCount() <= 0)
    return DROPEFFECT_NONE;
  if (const UINT codes = AutoScrollCodes(pt); codes != (SB_ENDSCROLL << 8 | SB_ENDSCROLL))
    OnScroll(codes, 0, true);
  int x, y;
  const TextPos pos = PointToPos(pt, x, y);
  ShowCaretAt(x, LineToY(pos.nLine));
  return (keyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

void CLumEditView::OnDragLeave() {
  if (m_pEditDoc && !m_pEditDoc->IsReadOnly() && m_pHost) m_pHost->DestroyCaret();
}

bool CLumEditView::OnDrop(const DragData& data, DROPEFFECT effect, POINT pt) {
  if (m_pHost) m_pHost->DestroyCaret();
  const HGLOBAL ownBlock = theEditGlobals.hColumnDrag;
  theEditGlobals.hColumnDrag = nullptr;
  if (!m_pEditDoc || m_pEditDoc->IsReadOnly() || !data.hasText || DocLineCount() <= 0)
    return false;
  if (CLumEditView* other = GetOtherView(); other && other->m_bDragSource) {
    // The source view carries out the move, so removal and insertion share one group.
    theEditGlobals.hColumnDrag = ownBlock;
    const POINT there{other->ClientXFromDoc(DocXFromClient(pt.x)),
                      other->ClientYFromDoc(DocYFromClient(pt.y))};
    return other->OnDrop(data, effect, there);
  }
  if (m_bDragSource && IsPointInSelection(pt.x, pt.y)) return false;
  if (data.text.empty()) return false;
  // Only the block this drag rendered can come back as a block.
  theEditGlobals.hColumnDrag = ownBlock && data.hColumn == ownBlock ? ownBlock : nullptr;
  int x, y;
  TextPos pos = PointToPos(pt, x, y);
  BOOL result;
  {
    UndoGroupScope group(*m_pEditDoc, effect == DROPEFFECT_MOVE ? UA_DROP_MOVE : UA_DROP_COPY);
    if (effect == DROPEFFECT_MOVE && m_bDragSource) RemoveDragSource(pos);
    m_bDropOnSelf = m_bDragSource;
    result = InsertGlobalText(data.text.data(), int(data.text.size()), data.hColumn, pos.nOffset,
                              pos.nLine);
    UpdateViews(UV_RELAYOUT, 0, 0);
  }
  theEditGlobals.hColumnDrag = nullptr;
  return result != 0;
}

UINT CLumEditView::AutoScrollCodes(POINT pt) const {
  // Within one line of an edge of the text area the view moves a line or column that way.
  const int band = std::max(1, theEditGlobals.nLineHeight);
  const int cband = std::max(1, theEditGlobals.nAveCharWidth);
  UINT v = SB_ENDSCROLL, h = SB_ENDSCROLL;
  if (pt.y < m_rcText.top + band) v = SB_LINEUP;
  else if (pt.y >= m_rcText.bottom - band) v = SB_LINEDOWN;
  if (pt.x >= m_rcText.left && pt.x < m_rcText.left + cband && m_nScrollCol > 0) h = SB_LINELEFT;
  else if (pt.x >= m_rcText.right - cband) h = SB_LINERIGHT;
  return v << 8 | h;
}

bool CLumEditView::OnScroll(UINT codes, int, bool doScroll) {
  if (!doScroll) return true;
  const int top = ScrollLines(int((codes >> 8) & 0xFF));
  const int col = ScrollColumns(int(codes & 0xFF));
  const bool moved = top != m_nTopLine || col != m_nScrollCol;
  m_nTopLine = top;
  m_nScrollCol = col;
  if (moved) PlaceCaret(m_nCaretX, PC_KEEP, PC_KEEP);
  return moved;
}
