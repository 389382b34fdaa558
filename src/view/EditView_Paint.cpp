// The screen paint: the top band, then every row meeting the update box drawn into a
// one-row bitmap and copied to the window, then the fill below the last row.
#include <algorithm>
#include <cstdio>

#include "base/EditGlobals.h"
#include "engine/EditDoc.h"
#include "platform/SysColors.h"
#include "syntax/Lexer.h"
#include "view/EditView.h"

// Brings the lex states up to date, then gathers geometry, flags and colours in one PaintState
// that PaintTopBand and the row painter both work from. Each document row passes through Row,
// NumberArea and, inside a dragged block, InvertBlock before it is copied out, so the inversion
// lands on finished pixels. SetLineMarks keeps the marks sorted with one per logical line;
// LineMark's binary search depends on that when OnPaint asks for a row's mark.
void CLumEditView::OnPaint(IDeviceContext& dc, const RECT& update) {
  if (update.IsEmpty()) return;
  const EditGlobals& g = theEditGlobals;
  const CMyEditTypeInfo& scheme = *m_pTypeInfo;
  CLumEditDoc* doc = m_pEditDoc;
  const int h = g.nLineHeight;
  if (h <= 0) return;

  std::unique_ptr<CLineLexer> lexer;
  if (scheme.syntaxColoring) lexer = std::make_unique<CLineLexer>(&scheme);
  if (lexer && doc && doc->LineCount() > 0) {
    // The target reaches past the visible rows, and ClampLine keeps it inside a document that ends
    // sooner.
    const int target = doc->ClampLine(m_nTopLine + m_nVisibleLines + 1);
    int valid = doc->LexValidLine();
    if (lexer->UpdateLexStates(target, doc->LineCount() - 1, doc->LexPaintedLine(), valid,
                               doc->Records()) &&
        m_pHost) {
      // A line already on screen changes colour: paint every row again.
      m_pHost->InvalidateRect(nullptr);
    }
    doc->NoteLexStatesPainted(valid);
  }

  RECT clip;
  dc.GetClipBox(&clip);
  IntersectRect(&clip, clip, update);

  PaintState ps;
  if (doc) {
    ps.m_bShowRuler = doc->GetShowRuler();
    ps.m_bShowLineNumbers = doc->GetShowLineNumbers();
    ps.m_bShowWhitespace = doc->GetShowWhitespace();
    ps.m_bShowLineEnds = doc->GetShowLineEnds();
    ps.nGutterWidth = m_nGutterWidth;
  }
  ps.bColour = lexer != nullptr;
  const int top = m_rcText.top;
  // Rows are counted from the top of the text area. With top 20 and height 16, a clip from 60 to
  // 84 gives r0 = 40 / 16 = 2 and r1 = 63 / 16 = 3; row 4 starts at 84, just outside the box.
  const int r0 = clip.top < top ? 0 : (clip.top - top) / h;
  // The clip box's bottom is the first row outside it.
  const int r1 = clip.bottom <= top ? -1 : (clip.bottom - 1 - top) / h;
  const int lines = DocLineCount();
  ps.nFirstLine = m_nTopLine + r0;
  // When the box lies wholly below the text this falls under nFirstLine: the row loop does not run
  // and the fill takes the whole box.
  ps.nLastLine = std::min(m_nTopLine + r1, lines - 1);
  ps.nCopyY = top + r0 * h;
  ps.nClipBottom = clip.bottom;
  ps.nSpaceWidth = g.nSpaceWidth;
  ps.nTabGlyphWidth = g.nTabGlyphWidth;
  ps.nMarkSize = g.nMarkSize;
  ps.nCharHeight = g.nCharHeight;
  ps.nLineHeight = h;
  ps.nTextY = g.nLineGap / 2;
  ps.nTabWidth = scheme.tabWidth;
  ps.nScrollX = m_nScrollCol * g.nAveCharWidth;
  ps.rcBand = RECT{0, 0, m_rcRuler.right, m_rcRuler.bottom};
  ps.rcNumbers = RECT{0, 0, m_rcText.left, h};
  ps.rcTextPart = RECT{m_rcText.left, 0, m_rcText.right, h};
  ps.nRowWidth = m_rcClient.Width();
  ps.nRowHeight = h;

  const bool docText = doc && doc->GetDocLength() > 0;
  const bool dragging = m_bTracking && m_bColumnTracking;
  // The block is needed for a finished column selection and also while one is being dragged. Only
  // the drag sets the first and last block lines, so only the drag inverts rows further down.
  if ((m_nSelMode == SelMode::Column && docText) || dragging) {
    int left = ClientXFromDoc(m_rcColumnBlock.left), right = ClientXFromDoc(m_rcColumnBlock.right);
    if (left > right) std::swap(left, right);
    ps.bBlock = 1;
    ps.bColumnSelection = m_nSelMode == SelMode::Column && docText;
    ps.nBlockLeft = std::clamp(left, m_rcText.left, m_rcText.right);
    ps.nBlockRight = std::clamp(right, m_rcText.left, m_rcText.right);
    if (dragging) {
      ps.nBlockFirst = YToLine(m_rcColumnBlock.top);
      ps.nBlockLast = YToLine(m_rcColumnBlock.bottom);
      if (ps.nBlockFirst > ps.nBlockLast) std::swap(ps.nBlockFirst, ps.nBlockLast);
    }
  }

  for (int i = 0; i < CMyEditTypeInfo::kColors; ++i) ps.colors[i] = scheme.colorTable[i].color;
  // The system background must be in place before the next line copies it to the caret line, or a
  // plain caret line would show the scheme's own background.
  if (scheme.useSystemBackground) ps.colors[CLR_BACKGROUND] = GetSysColor(COLOR_WINDOW);
  if (scheme.plainCurrentLine) ps.colors[CLR_CARETLINE] = ps.colors[CLR_BACKGROUND];

  std::unique_ptr<IDeviceContext> row = dc.CreateCompatibleBitmap(ps.nRowWidth, h);
  if (!row) return;
  // The row bitmap is this paint's own and goes with it, so its state needs no saving.
  row->SetBkMode(TRANSPARENT);
  if (g.hMetricsFont) row->SelectFont(g.hMetricsFont);

  if (clip.top < m_rcRuler.bottom) PaintTopBand(dc, ps);

  CRowPainter painter(ps, *row, lexer.get());
  int y = ps.nCopyY;
  if (doc) {
    const bool wraps = DocWrapMode() != WRAP_NONE;
    for (int i = ps.nFirstLine; i <= ps.nLastLine; ++i) {
      const EditLine& line = doc->Line(i);
      const bool selected = m_nSelFirstLine != -1 && i >= m_nSelFirstLine && i <= m_nSelLastLine;
      painter.Row(line, i == m_caret.nLine, selected, i == lines - 1);
      int n = i;
      // With wrapping on, display rows outnumber logical lines, so the index i no longer serves as
      // the line number and the record's own nLogical is used.
      if ((line.flags & ELF_CONTINUATION) || wraps) n = line.nLogical;
      const bool head = !(line.flags & ELF_CONTINUATION);
      painter.NumberArea(n, head && !m_lineMarks.empty() ? LineMark(n) : CLR_NONE);
      if (ps.nBlockFirst != -1 && i >= ps.nBlockFirst && i <= ps.nBlockLast) painter.InvertBlock();
      dc.BitBlt(0, y, ps.nRowWidth, h, *row, 0, 0);
      y += h;
    }
  }
  // y now stands just below the last row drawn, or at the first row of the box if none was.
  if (y < clip.bottom) {
    const int xg = m_rcText.left - ps.nGutterWidth;
    if (xg > 0) dc.FillSolidRect(RECT{0, y, xg, clip.bottom}, ps.colors[CLR_NUMBERMARGIN]);
    dc.FillSolidRect(RECT{xg, y, m_rcText.right, clip.bottom}, ps.colors[CLR_BACKGROUND]);
  }
  PaintPreedit(dc);
}

void CLumEditView::PaintTopBand(IDeviceContext& dc, PaintState& ps) {
  const EditGlobals& g = theEditGlobals;
  const int h = m_rcRuler.bottom;
  const int left = m_rcText.left;
  // Without a ruler the band is still filled, in two parts, so that the number margin's colour
  // runs up to the top edge.
  if (!ps.m_bShowRuler) {
    dc.FillSolidRect(RECT{0, 0, left - ps.nGutterWidth, h}, ps.colors[CLR_NUMBERMARGIN]);
    dc.FillSolidRect(RECT{left - ps.nGutterWidth, 0, ps.rcBand.right, h}, ps.colors[CLR_BACKGROUND]);
    return;
  }
  const int width = ps.rcBand.right;
  std::unique_ptr<IDeviceContext> band = dc.CreateCompatibleBitmap(width, h);
  if (!band) return;
  if (g.hMetricsFont) band->SelectFont(g.hMetricsFont);
  band->SetBkMode(TRANSPARENT);
  band->FillSolidRect(RECT{0, 0, width, h}, ps.colors[CLR_RULERBACK]);
  band->SetTextColor(ps.colors[CLR_RULER]);
  band->SetTextAlign(TA_NOUPDATECP);
  const int a = std::max(1, g.nAveCharWidth);
  // Starts at the multiple of ten at or before the scroll position, so a label cut by the left
  // edge is still drawn. With a scroll of 250 and a width of 8, 250 / 8 = 31 gives c = 30 and x =
  // left - 10.
  int c = ps.nScrollX / a / 10 * 10;
  int x = left + c * a - ps.nScrollX;
  while (x <= width) {
    if (c % 10) {
      band->FillSolidRect(RECT{x, h - h / 3, x + 1, h}, ps.colors[CLR_RULER]);
    } else {
      band->FillSolidRect(RECT{x, h - h / 3 - 2, x + 1, h}, ps.colors[CLR_RULER]);
      char label[16];
      const int len = std::snprintf(label, sizeof label, "%d", c / 10 + 1);
      band->TextOut(x, 0, label, len);
    }
    x += a;
    ++c;
  }
  // Drawn after the ticks, because it covers those that began left of the text area.
  band->FillSolidRect(RECT{0, 0, left, h}, ps.colors[CLR_RULERBACK]);
  band->FillSolidRect(RECT{0, h - 1, width, h}, ps.colors[CLR_RULER]);
  dc.BitBlt(0, 0, width, h, *band, 0, 0);
}

// Takes marks in any order. The stable sort keeps entries of one line in the order given, which
// the later-wins rule needs: (4, red), (2, blue), (4, green) becomes (2, blue), (4, green).
void CLumEditView::SetLineMarks(std::vector<std::pair<int, COLORREF>> marks) {
  std::stable_sort(marks.begin(), marks.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // One per line: the later entry of a line wins.
  std::vector<std::pair<int, COLORREF>> unique;
  for (const auto& m : marks) {
    if (!unique.empty() && unique.back().first == m.first) unique.back() = m;
    else unique.push_back(m);
  }
  // An unchanged set costs no repaint.
  if (unique == m_lineMarks) return;
  m_lineMarks = std::move(unique);
  if (m_pHost) m_pHost->InvalidateRect(&m_rcLineNumbers);
}

// Returns CLR_NONE for a line without a mark; lower_bound may stop at a later line, hence the
// second test.
COLORREF CLumEditView::LineMark(int logicalLine) const {
  auto it = std::lower_bound(m_lineMarks.begin(), m_lineMarks.end(), logicalLine,
                             [](const auto& m, int line) { return m.first < line; });
  return it != m_lineMarks.end() && it->first == logicalLine ? it->second : CLR_NONE;
}
