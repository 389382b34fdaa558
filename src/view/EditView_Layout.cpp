// The view's strips, its scroll position and scroll bars, and turning document changes
// into repaints.
#include <algorithm>

#include "base/EditGlobals.h"
#include "engine/EditDoc.h"
#include "view/EditView.h"
#include "view/RowPainter.h"

namespace {
constexpr int kTextIndent = 50;     // blank strip between the margin and the text
constexpr int kMinNumberWidth = 20;
constexpr int kThinBand = 3;        // top band height without the ruler
constexpr int kMinGap = 5;
// Room right of the widest line number, so its last digit never touches the gap.
constexpr int kNumberPad = 5;
// The gutter (the strip just left of the text, painted in the text's background) is the
// gap and this much more: the margin's colour stops that far short of the text, and the
// numbers, right-aligned at the gutter's edge, stand clear of the first character.
constexpr int kGutterPastGap = 20;

// Where a scroll-bar action (SB_*) takes the first row or column shown from `pos`; `end`
// is where SB_BOTTOM / SB_RIGHT takes it.
int ScrollTarget(int code, int pos, const SCROLLINFO& si, int end) {
  // The result may lie outside the document, for example -1 after SB_LINEUP at row 0; ScrollLines
  // and ScrollColumns clamp it.
  switch (code) {
    case SB_LINEUP: return pos - 1;
    case SB_LINEDOWN: return pos + 1;
    case SB_PAGEUP: return pos - int(si.nPage);
    case SB_PAGEDOWN: return pos + int(si.nPage);
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: return si.nTrackPos;
    case SB_TOP: return 0;
    case SB_BOTTOM: return end;
    // SB_ENDSCROLL ends up here, so OnScroll can move one axis and leave the other where it is.
    default: return pos;
  }
}
}  // namespace

// Stacks the strips in dependency order: the ruler's bottom is the top of the number strip, whose
// right edge places the text. With no ruler and no numbers the gap is 5 and the number width 0, so
// the text starts at 55 and the gutter is 25 wide. Scroll ranges and hit tests read these results,
// so this has to run before them.
void CLumEditView::RecalcLayout() {
  const EditGlobals& g = theEditGlobals;
  const bool ruler = m_pEditDoc && m_pEditDoc->GetShowRuler();
  const bool numbers = m_pEditDoc && m_pEditDoc->GetShowLineNumbers();
  const int h = ruler ? g.nRulerHeight : kThinBand;
  m_rcRuler = RECT{m_rcClient.left, m_rcClient.top, m_rcClient.right, h};
  int gap = ruler ? std::max(kMinGap, g.nAveCharWidth2 / 2) : kMinGap;
  int width = 0;
  // The width follows the digits of the logical line count: 1200 lines with 8-pixel digits need 4
  // * 8 + 5 = 37 pixels. Small documents stay at the minimum of 20.
  if (numbers) {
    gap = std::max(gap, g.nMinMargin);
    width = std::max(kMinNumberWidth,
                     DecimalDigits(m_pEditDoc->LogicalLineCount()) * g.nDigitWidth + kNumberPad);
  }
  m_rcLineNumbers = RECT{m_rcClient.left, m_rcRuler.bottom, width + gap, m_rcClient.bottom};
  m_rcText = RECT{m_rcLineNumbers.right + kTextIndent, m_rcLineNumbers.top, m_rcClient.right,
                  m_rcClient.bottom};
  // Counts whole rows: a text height of 205 with 20-pixel lines gives 10. A row cut off by the
  // lower edge is row m_nTopLine + m_nVisibleLines, which InvalidateLines includes and
  // ScrollToShow treats as not yet visible.
  m_nVisibleLines = g.nLineHeight > 0 ? std::max(0, m_rcText.Height()) / g.nLineHeight : 0;
  m_nGutterWidth = gap + kGutterPastGap;
}

// The blank strip between the numbers and the text belongs to none of the rectangles, so a point
// there is Elsewhere.
ViewArea CLumEditView::HitTest(int x, int y) const {
  const POINT p{x, y};
  if (m_rcText.Contains(p)) return ViewArea::Text;
  if (m_rcLineNumbers.Contains(p)) return ViewArea::LineNumbers;
  if (m_rcRuler.Contains(p)) return ViewArea::Ruler;
  return ViewArea::Elsewhere;
}

// Rewrites the range and page but carries over the position read from the host; callers that also
// changed the first row or column follow up with SetScrollPosition.
void CLumEditView::SetScrollRanges(int bar) {
  if (!m_pHost) return;
  SCROLLINFO si = m_pHost->GetScrollInfo(bar);
  si.nMin = 0;
  int page;
  if (bar == SB_VERT) {
    si.nMax = DocLineCount();
    // One row less than fits, so paging keeps a line of context: with 10 visible rows SB_PAGEDOWN
    // moves by 9.
    page = m_nVisibleLines - 1;
  } else {
    const int a = theEditGlobals.nAveCharWidth;
    page = a > 0 ? m_rcText.Width() / a : 0;
    // The widest line and a cell for the caret after it; never less than where the view
    // or the caret stands, so that showing the caret is never undone by the bar.
    si.nMax = std::max({WidestColumns() + 1, a > 0 ? m_nCaretX / a + 1 : 0,
                        m_nScrollCol + page - 1});
    // Rows wrapped to the window have nothing to scroll to sideways.
    m_pHost->ShowScrollBar(SB_HORZ, DocWrapMode() != WRAP_WINDOW);
  }
  // With no visible rows the vertical page is -1 at this point, which would turn into a huge
  // number in the unsigned nPage.
  page = std::clamp(page, 0, si.nMax - si.nMin + 1);
  si.nPage = UINT(page);
  m_pHost->SetScrollInfo(bar, si, true);
}

// Scans the display records once and keeps the result in m_nWidestCols, where a negative value
// means not measured. The 0 for a document without lines is not cached, so a later call measures
// again.
int CLumEditView::WidestColumns() {
  if (m_nWidestCols >= 0) return m_nWidestCols;
  if (!m_pEditDoc || !m_pEditDoc->HasLines()) return 0;
  int widest = 0;
  const auto lines = m_pEditDoc->Records();
  for (int i = 0, n = DocLineCount(); i < n; ++i)
    widest = std::max(widest, lines[i].nStartCol + lines[i].nLength);
  return m_nWidestCols = widest;
}

// Updates the cached width after an edit without a full scan. It can grow but not shrink: with 120
// cached, a line of 130 raises it, while cutting the widest line to 90 leaves 120 until
// UpdateViews resets the cache. An unmeasured width is left for WidestColumns to find.
void CLumEditView::WidenForLines(int first, int last) {
  if (m_nWidestCols < 0 || !m_pEditDoc || !m_pEditDoc->HasLines()) return;
  first = std::max(0, first);
  last = std::min(last, DocLineCount() - 1);
  int widest = m_nWidestCols;
  for (int i = first; i <= last; ++i)
    widest = std::max(widest, m_pEditDoc->Line(i).nStartCol + m_pEditDoc->Line(i).nLength);
  if (widest == m_nWidestCols) return;
  m_nWidestCols = widest;
  SetScrollRanges(SB_HORZ);
}

void CLumEditView::SetScrollPosition(int bar, int pos) {
  if (!m_pHost) return;
  SCROLLINFO si = m_pHost->GetScrollInfo(bar);
  si.nPos = pos;
  m_pHost->SetScrollInfo(bar, si, true);
}

// Moves the pixels and the thumb but does not store the new first row. It returns that row, and
// the caller must assign it to m_nTopLine; OnScroll and OnMouseWheel first compare the two to see
// whether anything moved.
int CLumEditView::ScrollLines(int code) {
  const SCROLLINFO si = m_pHost ? m_pHost->GetScrollInfo(SB_VERT) : SCROLLINFO{};
  int top = ScrollTarget(code, m_nTopLine, si, DocLineCount() - 1);
  top = m_pEditDoc ? m_pEditDoc->ClampLine(top) : 0;
  if (top != m_nTopLine && m_pHost) {
    // Only what the move uncovers is painted again.
    const RECT area{m_rcClient.left, m_rcRuler.bottom, m_rcClient.right, m_rcText.bottom};
    // Moving from row 10 to row 7 with 16-pixel lines shifts the picture down by 48 pixels. The
    // area starts below the ruler, which stays put.
    m_pHost->ScrollWindow(0, (m_nTopLine - top) * theEditGlobals.nLineHeight, &area);
    SetScrollPosition(SB_VERT, top);
  }
  return top;
}

// Like ScrollLines, leaves storing the result to the caller. The right limit is the bar's last
// full page: nMax 119 with a page of 80 allows column 40. It is not allowed below the current
// column, so a range that has become shorter does not pull the view left.
int CLumEditView::ScrollColumns(int code) {
  const SCROLLINFO si = m_pHost ? m_pHost->GetScrollInfo(SB_HORZ) : SCROLLINFO{};
  // SB_RIGHT has no place of its own: the widest line is not known here.
  int col = ScrollTarget(code, m_nScrollCol, si, m_nScrollCol);
  // Nothing lies right of the widest line but blank page.
  col = std::clamp(col, 0, std::max({0, si.nMax - int(si.nPage) + 1, m_nScrollCol}));
  if (col != m_nScrollCol && m_pHost) {
    // The ruler moves with the text.
    const RECT area{m_rcText.left, m_rcRuler.top, m_rcText.right, m_rcText.bottom};
    m_pHost->ScrollWindow((m_nScrollCol - col) * theEditGlobals.nAveCharWidth, 0, &area);
    SetScrollPosition(SB_HORZ, col);
  }
  return col;
}

// Takes x in document pixels and returns 1 if the view moved, 0 if the position was already in
// view. The new first row and column are stored here, unlike in ScrollLines and ScrollColumns.
int CLumEditView::ScrollToShow(int line, int x) {
  if (!m_pEditDoc || DocLineCount() <= 0) return 0;
  const int h = theEditGlobals.nLineHeight;
  bool changed = false;
  const int bottom = m_nTopLine + m_nVisibleLines;
  // A caret on the row just below the last whole one moves the view down by one. The old bottom
  // stays in use below without a second move: top 10, 20 rows and caret 30 give top 11 here, and
  // 30 - 20 + 1 is 11 again.
  if (m_caret.nLine == bottom && m_nVisibleLines > 0 && m_nVisibleLines * h <= m_rcText.Height()) {
    const int top = m_pEditDoc->ClampLine(m_nTopLine + 1);
    if (top != m_nTopLine) {
      m_nTopLine = top;
      changed = true;
    }
  }
  int top = m_nTopLine;
  if (line < m_nTopLine) top = line;
  else if (line >= bottom) top = m_pEditDoc->ClampLine(line - m_nVisibleLines + 1);
  if (top != m_nTopLine) {
    m_nTopLine = top;
    changed = true;
  }
  if (changed) SetScrollPosition(SB_VERT, m_nTopLine);

  const int w = m_rcText.Width();
  const int a = theEditGlobals.nAveCharWidth;
  bool sideways = false;
  if (a > 0) {
    int col = m_nScrollCol;
    // Jumps so that x lands a quarter of the width inside the edge it crossed, which saves
    // scrolling again at the next character. With w = 800, a = 8 and x = 1000 seen from column 0,
    // the column becomes (1000 - 800 + 200) / 8 = 50, and x shows at 600.
    if (x < a * m_nScrollCol) col = std::max(0, (x - w / 4) / a);
    else if (x >= a * m_nScrollCol + w) col = std::max(0, (x - w + w / 4) / a);
    if (col != m_nScrollCol) {
      if (!changed && m_pHost) {
        // Only sideways: the window's pixels move with the ruler, what they uncover is
        // painted, as the scroll bar does it.
        const RECT area{m_rcText.left, m_rcRuler.top, m_rcText.right, m_rcText.bottom};
        m_pHost->ScrollWindow((m_nScrollCol - col) * a, 0, &area);
        sideways = true;
      }
      // The column is stored first because SetScrollRanges reads it to keep it within the range,
      // and the range is set before the position that must fit in it.
      m_nScrollCol = col;
      SetScrollRanges(SB_HORZ);
      SetScrollPosition(SB_HORZ, col);
      changed = true;
    }
  }
  if (changed && !sideways && m_pHost) m_pHost->InvalidateRect(nullptr);
  return changed ? 1 : 0;
}

void CLumEditView::EnsureCaretVisible() {
  ScrollToShow(m_caret.nLine, m_nCaretX);
  PlaceCaret(m_nCaretX, PC_KEEP, PC_KEEP);
}

void CLumEditView::ScrollOrInvalidate(int line, int x, int first, int last) {
  if (!ScrollToShow(line, x)) InvalidateLines(first, last);
}

void CLumEditView::InvalidateLines(int a, int b) {
  if (!m_pHost || !m_pEditDoc || DocLineCount() <= 0) return;
  if (a > b) std::swap(a, b);
  a = m_pEditDoc->ClampLine(a);
  b = m_pEditDoc->ClampLine(b);
  const int bottom = m_nTopLine + m_nVisibleLines;
  if (b < m_nTopLine || a > bottom) return;
  a = std::max(a, m_nTopLine);
  b = std::min(b, bottom);
  const int h = theEditGlobals.nLineHeight;
  const int y = m_rcText.top + (a - m_nTopLine) * h;
  const RECT rc{m_rcClient.left, y, m_rcClient.right, y + (b - a + 1) * h};
  m_pHost->InvalidateRect(&rc);
}

// Returns null when the other slot is empty or holds a different kind of view, so callers have to
// test the result.
CLumEditView* CLumEditView::GetOtherView() const {
  if (!m_pEditDoc) return nullptr;
  IEditView* other = m_pEditDoc->GetEditView(0) == static_cast<const IEditView*>(this)
                         ? m_pEditDoc->GetEditView(1)
                         : m_pEditDoc->GetEditView(0);
  return dynamic_cast<CLumEditView*>(other);
}

// Brings both views in line with a document change, at three costs: a plain repaint, an update
// limited to the changed lines, or a complete new layout. A last of -1 means through to the end.
void CLumEditView::UpdateViews(int kind, int first, int last) {
  DropXEdges();
  if (CLumEditView* other = m_pEditDoc ? GetOtherView() : nullptr) other->DropXEdges();
  if (!m_pEditDoc) {
    if (m_pHost) m_pHost->InvalidateRect(nullptr);
    return;
  }
  CLumEditDoc& doc = *m_pEditDoc;
  CLumEditView* views[2] = {this, GetOtherView()};
  if (kind == UV_REPAINT) {
    const int l = last == -1 ? doc.LineCount() - 1 : last;
    for (CLumEditView* v : views)
      if (v) v->InvalidateLines(std::min(first, l), l);
    return;
  }
  if (kind == UV_SAME_LINES || kind == UV_LINES_CHANGED) {
    for (CLumEditView* v : views)
      if (v) v->WidenForLines(first, last == -1 ? first : last);
    doc.LexStatesStaleFrom(first);
    const int h = theEditGlobals.nLineHeight;
    for (CLumEditView* v : views) {
      if (!v) continue;
      // Taken before RecalcLayout so that a change in the number strip shows. Going from 999 to
      // 1000 lines adds a digit, which shifts the text sideways and calls for a full repaint.
      const int oldRight = v->m_rcLineNumbers.right;
      if (v == this) v->m_nTopLine = std::max(0, std::min(v->m_nTopLine, doc.LineCount() - 1));
      else v->ClampCaret();
      if (kind == UV_LINES_CHANGED) {
        v->RecalcLayout();
        v->SetScrollRanges(SB_VERT);
        v->SetScrollPosition(SB_VERT, v->m_nTopLine);
      }
      if (!v->m_pHost) continue;
      if (v->m_rcLineNumbers.right != oldRight) {
        v->m_pHost->InvalidateRect(nullptr);
      } else if (last == -1) {
        // A change above the first visible row would give a y over the ruler, so painting starts
        // at the ruler's bottom; one below the window leaves an empty rectangle and is dropped.
        const int y = std::max(v->m_rcRuler.bottom, v->m_rcText.top + (first - v->m_nTopLine) * h);
        const RECT rc{v->m_rcClient.left, y, v->m_rcClient.right, v->m_rcClient.bottom};
        if (rc.bottom > rc.top) v->m_pHost->InvalidateRect(&rc);
      } else {
        v->InvalidateLines(first, last);
      }
    }
    return;
  }
  if (kind != UV_RELAYOUT) doc.ForgetLexStates();
  for (CLumEditView* v : views) {
    if (!v) continue;
    // Forces SetScrollRanges(SB_HORZ) below to measure the lines again, which also lets the range
    // shrink.
    v->m_nWidestCols = -1;
    if (v != this) v->ClampCaret();
    v->RecalcLayout();
    v->PlaceCaret(v->m_nCaretX, PC_KEEP, PC_KEEP);
    v->SetScrollRanges(SB_HORZ);
    v->SetScrollPosition(SB_HORZ, v->m_nScrollCol);
    v->SetScrollRanges(SB_VERT);
    v->SetScrollPosition(SB_VERT, v->m_nTopLine);
    if (v->m_pHost) v->m_pHost->InvalidateRect(nullptr);
  }
}

// Returns 1 after a rewrap and 0 if the mode and width already apply or the width is unusable.
// Both views share the document's rows, so the caret and selection of both are saved and restored,
// though a window wrap uses this view's width.
int CLumEditView::SetWrapMode(int mode, int width) {
  m_bNeedRewrap = 0;
  if (!m_pEditDoc) return 0;
  CLumEditDoc& doc = *m_pEditDoc;
  switch (mode) {
    case WRAP_WINDOW:
      width = m_rcText.Width();
      if (doc.GetWrapMode() == WRAP_WINDOW && doc.GetWrapWidth() == width) return 0;
      // Before the first resize there is no width to wrap at; the resize brings one.
      if (width <= 0) return 0;
      break;
    case WRAP_COLUMNS:
      if (width <= 0 || (doc.GetWrapMode() == WRAP_COLUMNS && doc.GetWrapWidth() == width)) return 0;
      break;
    default:
      if (doc.GetWrapMode() == WRAP_NONE) return 0;
      mode = WRAP_NONE;
      width = 0;
      break;
  }
  struct Saved {
    CLumEditView* view;
    bool selection;
    TextPos anchor, caret;
  };
  Saved saved[2] = {{this, false, {}, {}}, {GetOtherView(), false, {}, {}}};
  // Display positions lose their meaning once rows are rebuilt, so they are kept as logical ones.
  // If a line breaks after every 40 characters, row 2 offset 5 is logical offset 85; with breaks
  // at 60 it comes back as row 1 offset 25.
  for (Saved& s : saved) {
    if (!s.view) continue;
    s.selection = s.view->m_nSelFirstLine != -1;
    s.view->GetAnchor(&s.anchor);
    doc.ToLogicalPos(s.anchor);
    s.caret = s.view->m_caret;
    doc.ToLogicalPos(s.caret);
  }
  if (mode == WRAP_WINDOW) WrapAllPixels(width);
  else if (mode == WRAP_COLUMNS) WrapAllColumns(width);
  else UnwrapAll();
  for (Saved& s : saved) {
    if (!s.view) continue;
    s.view->m_nSelFirstLine = s.view->m_nSelLastLine = -1;  // the records were rebuilt
    // The caret goes first because SetSelection is given just the anchor and takes the other end
    // from m_caret.
    s.view->RestoreCaretAfterRewrap(s.caret, s.selection);
    if (s.selection) {
      TextPos a = s.anchor;
      doc.NormalizePos(a);
      s.view->SetSelection(a.nOffset, a.nLine);
    }
  }
  UpdateViews(UV_ALL, 0, -1);
  return 1;
}

void CLumEditView::RestoreCaretAfterRewrap(TextPos logical, bool hadSelection) {
  CLumEditDoc& doc = *m_pEditDoc;
  TextPos p = logical;
  doc.NormalizePos(p);
  const int x = TextPosToX(&p);
  const TextPos old = m_caret;
  m_caret = p;
  if (hadSelection && !(old == p)) ClearSelection();
  const int oldTop = m_nTopLine;
  if (p.nLine < m_nTopLine || p.nLine > m_nTopLine + m_nVisibleLines - 1) {
    m_nTopLine = std::max(0, p.nLine - m_nVisibleLines / 2);
    SetScrollPosition(SB_VERT, m_nTopLine);
  }
  const int a = theEditGlobals.nAveCharWidth;
  const int w = m_rcText.Width();
  if (a > 0 && (x < a * m_nScrollCol || x >= a * m_nScrollCol + w)) {
    // Sideways the caret is centred too: x = 1000 with w = 800 and a = 8 gives column (1000 - 400)
    // / 8 = 75.
    m_nScrollCol = std::max(0, (x - w / 2) / a);
    SetScrollPosition(SB_HORZ, m_nScrollCol);
    if (m_pHost) m_pHost->InvalidateRect(nullptr);
  } else if (m_nTopLine != oldTop) {
    if (m_pHost) m_pHost->InvalidateRect(nullptr);
  } else {
    InvalidateLines(old.nLine, old.nLine);
    InvalidateLines(p.nLine, p.nLine);
  }
  PlaceCaret(x, PC_UPDATE, PC_UPDATE);
}
