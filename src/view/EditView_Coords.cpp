// Where text positions stand in pixels and which position a pixel falls on: one rule for
// painting, the caret, clicks, selection and wrapping.
#include <algorithm>
#include <climits>
#include <cstring>

#include "base/EditGlobals.h"
#include "engine/EditDoc.h"
#include "platform/CodePage.h"
#include "syntax/CharClass.h"
#include "view/EditView.h"
#include "view/RowPainter.h"

// ---- Coordinates -------------------------------------------------------------------------

int CLumEditView::DocXFromClient(int x) const {
  return std::max(0, x - m_rcText.left + m_nScrollCol * theEditGlobals.nAveCharWidth);
}
int CLumEditView::DocYFromClient(int y) const {
  return std::max(0, y - m_rcText.top + m_nTopLine * theEditGlobals.nLineHeight);
}
int CLumEditView::ClientXFromDoc(int x) const {
  return m_rcText.left + x - m_nScrollCol * theEditGlobals.nAveCharWidth;
}
int CLumEditView::ClientYFromDoc(int y) const {
  return m_rcText.top + y - m_nTopLine * theEditGlobals.nLineHeight;
}

int CLumEditView::LineToY(int line) const {
  if (line < 0 || line >= DocLineCount()) return 0;
  return line * theEditGlobals.nLineHeight;
}

int CLumEditView::YToLine(int y) const {
  const int h = std::max(1, theEditGlobals.nLineHeight);
  return std::min(y / h, DocLineCount() - 1);
}

IDeviceContext* CLumEditView::MeasuringDC() {
  HFONT font = theEditGlobals.hMetricsFont;
  if (!m_measureDC) {
    if (m_pHost) m_measureDC = m_pHost->GetClientDC();
    if (!m_measureDC) m_measureDC = GetDesktopDC();
    if (!m_measureDC) return nullptr;
    m_measureFont = nullptr;
  }
  if (font != m_measureFont || !m_measureFont) {
    m_measureDC->SelectFont(font);
    m_measureFont = font;
  }
  return m_measureDC.get();
}

int CLumEditView::ColumnAt(const char* text, const char* end, int tabSize, int startColumn) {
  int col = startColumn;
  if (tabSize <= 0) tabSize = 1;
  while (text && text < end) {
    const BYTE b = BYTE(*text);
    if (theEditGlobals.IsLead(b)) {
      // Two bytes or four, one wide character either way.
      const int n = codepage::CharLength(text, end);
      col += n == 1 ? 1 : 2;
      text += n;
    } else {
      col = b == '\t' ? col + tabSize - col % tabSize : col + 1;
      ++text;
    }
  }
  return col;
}

int CLumEditView::MeasureTabbedText(const char* text, int len, int* column, IDeviceContext* dc) {
  if (!text || len <= 0) return 0;
  if (!dc) dc = MeasuringDC();
  int col = column ? *column : 0;
  int w = dc ? MeasureTabbed(*dc, text, len, col, m_pTypeInfo->tabWidth, theEditGlobals.nSpaceWidth,
                             theEditGlobals.nTabGlyphWidth)
             : 0;
  if (column) *column = col;
  return w;
}

int CLumEditView::TextPosToX(TextPos* pos) {
  if (!pos || pos->nLine < 0 || pos->nLine >= DocLineCount()) return 0;
  const EditLine& line = m_pEditDoc->Line(pos->nLine);
  if (pos->nOffset <= 0 || !line.pText || line.nLength <= 0) return 0;
  const int stop = std::min(pos->nOffset, line.nLength);
  const XEdge* edge = stop >= kLongLineBytes ? XEdgeBefore(pos->nLine, stop) : nullptr;
  // Edges lie between characters: the position is brought onto one from the last edge.
  int i = edge ? edge->offset : 0;
  const char* const lineEnd = line.pText + line.nLength;
  while (i < stop) i += codepage::CharLength(line.pText + i, lineEnd);
  pos->nOffset = std::min(i, line.nLength);
  if (edge) {
    int col = edge->column;
    return edge->x + MeasureTabbedText(line.pText + edge->offset, pos->nOffset - edge->offset,
                                       &col, nullptr);
  }
  int col = line.nStartCol;
  return MeasureTabbedText(line.pText, pos->nOffset, &col, nullptr);
}

const CLumEditView::XEdge* CLumEditView::XEdgeBefore(int lineIndex, int offset, bool byX) {
  IDeviceContext* dc = MeasuringDC();
  if (!dc || lineIndex < 0 || lineIndex >= DocLineCount()) return nullptr;
  const EditLine& line = m_pEditDoc->Line(lineIndex);
  const EditGlobals& g = theEditGlobals;
  XEdges& e = m_xEdges;
  if (e.line != lineIndex || e.text != line.pText || e.length != line.nLength ||
      e.startColumn != line.nStartCol || e.font != m_measureFont ||
      e.tabWidth != m_pTypeInfo->tabWidth || e.spaceWidth != g.nSpaceWidth ||
      e.tabGlyphWidth != g.nTabGlyphWidth || e.edges.empty()) {
    e = XEdges{lineIndex, line.pText, line.nLength, line.nStartCol, m_measureFont,
               m_pTypeInfo->tabWidth, g.nSpaceWidth, g.nTabGlyphWidth, {}};
    e.edges.push_back(XEdge{0, 0, line.nStartCol});
  }
  // The piece from an edge is the one a measure from the line's start would take there, so
  // an edge's x is exactly what that measure finds.
  auto reached = [&](const XEdge& last) {
    return byX ? last.x > offset : last.offset + kMeasureBytes >= offset;
  };
  while (!reached(e.edges.back()) && e.edges.back().offset < line.nLength) {
    const XEdge last = e.edges.back();
    const int end = MeasurePieceEnd(line.pText, last.offset, line.nLength);
    int col = last.column;
    const int w = MeasureTabbed(*dc, line.pText + last.offset, end - last.offset, col,
                                m_pTypeInfo->tabWidth, g.nSpaceWidth, g.nTabGlyphWidth);
    e.edges.push_back(XEdge{end, last.x + w, col});
  }
  auto it = byX ? std::upper_bound(e.edges.begin(), e.edges.end(), offset,
                                   [](int v, const XEdge& a) { return v < a.x; })
                : std::upper_bound(e.edges.begin(), e.edges.end(), offset,
                                   [](int v, const XEdge& a) { return v < a.offset; });
  return it == e.edges.begin() ? &e.edges.front() : &*(it - 1);
}

void CLumEditView::DropXEdges() { m_xEdges = XEdges{}; }

int CLumEditView::XToOffset(int line, int& x) {
  if (x <= 0 || line < 0 || line >= DocLineCount()) {
    x = 0;
    return 0;
  }
  const EditLine& ln = m_pEditDoc->Line(line);
  if (!ln.pText || ln.nLength <= 0) {
    x = 0;
    return 0;
  }
  IDeviceContext* dc = MeasuringDC();
  if (!dc) {
    x = 0;
    return 0;
  }
  const char* text = ln.pText;
  const int len = ln.nLength;
  const int tab = std::max(1, m_pTypeInfo->tabWidth);
  const int target = x;
  int chunk = std::clamp(target / std::max(1, theEditGlobals.nWideCharWidth), 1, 163);
  int pos = 0, px = 0, col = ln.nStartCol;
  if (len >= kLongLineBytes && target > 0) {
    // Far into a long line: the search starts at the last piece edge left of the target.
    const XEdge* edge = XEdgeBefore(line, target, true);
    if (edge && edge->x < target) {
      pos = edge->offset;
      px = edge->x;
      col = edge->column;
    }
  }
  for (;;) {
    // Measure chunks of `chunk` columns until one ends at or beyond the target.
    int end = pos, w = 0, chars = 0, endCol = col;
    while (pos < len) {
      end = pos;
      chars = 0;
      int units = 0, cc = col;
      while (end < len && units < chunk) {
        const BYTE b = BYTE(text[end]);
        if (theEditGlobals.IsLead(b)) {
          const int n = codepage::CharLength(text + end, text + len);
          end += n;
          ++units;
          cc += n == 1 ? 1 : 2;
        } else if (b == '\t') {
          units += tab - cc % tab;
          cc += tab - cc % tab;
          ++end;
        } else {
          ++units;
          ++cc;
          ++end;
        }
        ++chars;
      }
      int c = col;
      w = MeasureTabbed(*dc, text + pos, end - pos, c, tab, theEditGlobals.nSpaceWidth,
                        theEditGlobals.nTabGlyphWidth);
      endCol = c;
      if (px + w >= target) break;
      px += w;
      pos = end;
      col = endCol;
    }
    if (pos >= len) {
      x = px;
      return len;
    }
    if (chars <= 1) {
      if (px + w - target <= w / 2) {
        x = px + w;
        return end;
      }
      x = px;
      return pos;
    }
    chunk = std::max(1, chunk / 10);
  }
}

POINT CLumEditView::LogicalPosToClientPoint(int offset, int logicalLine) {
  if (!m_pEditDoc || DocLineCount() <= 0) return POINT{ClientXFromDoc(0), ClientYFromDoc(0)};
  TextPos pos;
  pos.nLine = m_pEditDoc->ClampLogicalLine(logicalLine);
  pos.nOffset = m_pEditDoc->ClampLogicalOffset(pos.nLine, offset);
  m_pEditDoc->NormalizePos(pos);
  const int x = TextPosToX(&pos);
  return POINT{ClientXFromDoc(x), ClientYFromDoc(LineToY(pos.nLine))};
}
