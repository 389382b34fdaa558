// Caret, selection and the mapping between text positions and pixels.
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

// ---- Caret -------------------------------------------------------------------------------

void CLumEditView::PlaceCaret(int x, int updateColumn, int updatePreferred) {
  m_nCaretX = x;
  m_nCaretY = LineToY(m_caret.nLine);
  if (updatePreferred) m_nPreferredX = x;
  if (updateColumn && m_caret.nLine >= 0 && m_caret.nLine < DocLineCount()) {
    const EditLine& line = m_pEditDoc->Line(m_caret.nLine);
    const int off = std::clamp(m_caret.nOffset, 0, line.nLength);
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
  if (line != m_caret.nLine) InvalidateLines(m_caret.nLine, m_caret.nLine);
  m_caret = TextPos{offset, line};
  const int x = TextPosToX(&m_caret);
  ScrollToShow(line, x);
  InvalidateLines(line, line);
  PlaceCaret(x, PC_UPDATE, PC_UPDATE);
}

void CLumEditView::ClampCaret() {
  const int lines = DocLineCount();
  if (lines <= 0) {
    m_caret = TextPos{};
    m_nTopLine = 0;
    return;
  }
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

// ---- Selection ---------------------------------------------------------------------------

namespace {
// A display line's selected end when its whole rest is selected: the break too, if any.
int LineEnd(const EditLine& line) {
  return (line.flags & ELF_HAS_EOL) ? line.nLength + 1 : line.nLength;
}
}  // namespace

void CLumEditView::GetAnchor(TextPos* out) {
  if (!out) return;
  if (m_nSelFirstLine == -1) {
    *out = m_caret;
    return;
  }
  const auto lines = m_pEditDoc->Records();
  const EditLine& f = lines[m_nSelFirstLine];
  const EditLine& l = lines[m_nSelLastLine];
  const TextPos s{std::min(f.nLength, f.nSelStart), m_nSelFirstLine};
  const TextPos e{std::min(l.nLength, l.nSelEnd), m_nSelLastLine};
  *out = s == m_caret ? e : s;
}

void CLumEditView::SetSelection(int anchorOffset, int anchorLine) {
  if (!m_pEditDoc || DocLineCount() <= 0) return;
  CLumEditDoc& doc = *m_pEditDoc;
  const int oldFirst = m_nSelFirstLine, oldLast = m_nSelLastLine;
  TextPos a{0, doc.ClampLine(anchorLine)};
  a.nOffset = doc.ClampOffset(a.nLine, anchorOffset);
  TextPos c{0, doc.ClampLine(m_caret.nLine)};
  c.nOffset = doc.ClampOffset(c.nLine, m_caret.nOffset);
  const bool anchorFirst = a.nLine < c.nLine || (a.nLine == c.nLine && a.nOffset <= c.nOffset);
  const TextPos s = anchorFirst ? a : c;
  const TextPos e = anchorFirst ? c : a;

  int first = s.nLine, last = e.nLine, count = 0;
  auto lines = doc.Records();
  if (first == last) {
    lines[first].nSelStart = s.nOffset;
    lines[first].nSelEnd = e.nOffset;
    count = e.nOffset - s.nOffset;
    if (count == 0) first = last = -1;
  } else {
    for (int i = first; i <= last; ++i) {
      EditLine& ln = lines[i];
      ln.nSelStart = i == first ? s.nOffset : 0;
      ln.nSelEnd = i == last ? e.nOffset : LineEnd(ln);
      if (i == last) {
        count += e.nOffset;
      } else {
        count += ln.nLength - ln.nSelStart;
        if (ln.flags & ELF_HAS_EOL) count += doc.m_nEolSize;
      }
    }
  }
  m_nSelFirstLine = first;
  m_nSelLastLine = last;
  m_nSelBytes = count;
  m_commands.CommandsChanged();  // copy and cut follow the selection
  if (m_nSelMode == SelMode::Column) {
    m_nSelMode = SelMode::Stream;
    if (m_pHost) m_pHost->InvalidateRect(nullptr);
  } else {
    InvalidateSelectionChange(oldFirst, oldLast);
  }
}

void CLumEditView::SetColumnSelection(const RECT& rect) {
  if (!m_pEditDoc || DocLineCount() <= 0) return;
  ClearSelection();
  const int left = std::min(rect.left, rect.right), right = std::max(rect.left, rect.right);
  const int top = std::min(rect.top, rect.bottom), bottom = std::max(rect.top, rect.bottom);
  const int first = std::max(0, YToLine(top)), last = std::max(0, YToLine(bottom));
  int count = 0, widest = INT_MIN;
  for (int i = first; i <= last; ++i) {
    int xl = left, xr = right;
    EditLine& ln = m_pEditDoc->Line(i);
    ln.nSelStart = XToOffset(i, xl);
    ln.nSelEnd = XToOffset(i, xr);
    count += ln.nSelEnd - ln.nSelStart;
    widest = std::max(widest, xr);
  }
  m_nSelFirstLine = first;
  m_nSelLastLine = last;
  m_nSelBytes = count;
  m_nSelMode = SelMode::Column;
  m_commands.CommandsChanged();
  m_rcColumnBlock = RECT{left, top, widest, bottom};
  InvalidateLines(first, last);
}

void CLumEditView::ClearSelection() {
  if (m_nSelFirstLine == -1) return;
  const int first = m_nSelFirstLine, last = m_nSelLastLine;
  m_nSelFirstLine = m_nSelLastLine = -1;
  m_nSelBytes = 0;
  m_nSelMode = SelMode::Stream;
  m_commands.CommandsChanged();
  InvalidateLines(first, last);
}

void CLumEditView::DeleteSelection() {
  if (m_nSelFirstLine == -1 || !m_pEditDoc) return;
  const int first = m_nSelFirstLine, last = m_nSelLastLine;
  const SelMode mode = m_nSelMode;
  ClearSelection();
  auto lines = m_pEditDoc->Records();
  if (mode == SelMode::Column) {
    if (m_pEditDoc->m_nDocLength > 0) {
      // From the bottom up, so the lines above keep their places.
      for (int i = last; i >= first; --i) {
        const EditLine& ln = m_pEditDoc->Line(i);
        RemoveRange(TextPos{ln.nSelStart, i}, TextPos{ln.nSelEnd, i}, i == first);
      }
    }
  } else {
    RemoveRange(TextPos{lines[first].nSelStart, first}, TextPos{lines[last].nSelEnd, last}, true);
  }
  if (GetOtherView()) UpdateViews(first == last ? UV_SAME_LINES : UV_LINES_CHANGED, first, last);
}

void CLumEditView::CollapseSelection(UINT key) {
  if (m_nSelFirstLine != -1) {
    const auto lines = m_pEditDoc->Records();
    switch (key) {
      case VK_NEXT:
      case VK_END:
      case VK_RIGHT:
      case VK_DOWN:
        m_caret = TextPos{std::min(lines[m_nSelLastLine].nLength, lines[m_nSelLastLine].nSelEnd),
                          m_nSelLastLine};
        break;
      case VK_PRIOR:
      case VK_HOME:
      case VK_LEFT:
      case VK_UP:
        m_caret = TextPos{
            std::min(lines[m_nSelFirstLine].nLength, lines[m_nSelFirstLine].nSelStart),
            m_nSelFirstLine};
        break;
      default:
        break;
    }
  }
  PlaceCaret(TextPosToX(&m_caret), PC_UPDATE, PC_UPDATE);
  ClearSelection();
}

void CLumEditView::SelectRange(int startLine, int startOffset, int endLine, int endOffset) {
  if (startLine == -1 && endLine == -1) {
    ClearSelection();
    return;
  }
  if (!m_pEditDoc || DocLineCount() <= 0) return;
  CLumEditDoc& doc = *m_pEditDoc;
  TextPos start, end;
  if (startLine == 0 && endLine == -1) {
    start = TextPos{0, 0};
    end = TextPos{doc.Line(doc.LineCount() - 1).nLength, doc.LineCount() - 1};
  } else {
    start = TextPos{startOffset, startLine};
    end = TextPos{endOffset, endLine};
    doc.NormalizePos(start);
    doc.NormalizePos(end);
    start = syntax::SnapToCharBoundary(doc.Records(), doc.LineCount(), start);
    end = syntax::SnapToCharBoundary(doc.Records(), doc.LineCount(), end);
  }
  const int oldCaretLine = m_caret.nLine;
  m_caret = end;
  SetSelection(start.nOffset, start.nLine);
  InvalidateLines(oldCaretLine, oldCaretLine);
  MoveCaretTo(end.nOffset, end.nLine);
}

bool CLumEditView::GetSelectionBounds(TextPos* start, TextPos* end) {
  if (m_nSelFirstLine == -1 || !m_pEditDoc) {
    if (start) *start = TextPos{-1, -1};
    if (end) *end = TextPos{-1, -1};
    return false;
  }
  const auto lines = m_pEditDoc->Records();
  TextPos s{std::min(lines[m_nSelFirstLine].nLength, lines[m_nSelFirstLine].nSelStart),
            m_nSelFirstLine};
  TextPos e{std::min(lines[m_nSelLastLine].nLength, lines[m_nSelLastLine].nSelEnd), m_nSelLastLine};
  m_pEditDoc->ToLogicalPos(s);
  m_pEditDoc->ToLogicalPos(e);
  if (start) *start = s;
  if (end) *end = e;
  return true;
}

int CLumEditView::GetSelectedByteCount(int eolType, bool exact) {
  if (m_nSelFirstLine == -1 || !m_pEditDoc) return 0;
  const auto lines = m_pEditDoc->Records();
  const int eol = CLumEditDoc::GetEolSize(eolType);
  int n = 0;
  if (m_nSelMode != SelMode::Column) {
    if (eolType == m_pEditDoc->m_nEolType) return m_nSelBytes;
    for (int i = m_nSelFirstLine; i <= m_nSelLastLine; ++i) {
      const EditLine& ln = lines[i];
      n += ln.nSelEnd > ln.nLength ? ln.nLength + eol - ln.nSelStart : ln.nSelEnd - ln.nSelStart;
    }
    return n;
  }
  if (m_pEditDoc->m_nDocLength <= 0) return 0;
  if (!exact) return m_nSelBytes;
  for (int i = m_nSelFirstLine; i <= m_nSelLastLine; ++i) {
    const EditLine& ln = lines[i];
    n += std::min(ln.nLength, ln.nSelEnd) - ln.nSelStart + eol;
  }
  return n;
}

int CLumEditView::GetSelectedText(int eolType, char* buffer, int bufferSize) {
  if (m_nSelFirstLine == -1 || !m_pEditDoc || !buffer || bufferSize <= 0) return 0;
  const auto lines = m_pEditDoc->Records();
  const char* eol = CLumEditDoc::GetEolText(eolType);
  const int eolLen = int(std::strlen(eol));
  const bool column = m_nSelMode == SelMode::Column;
  int room = bufferSize - 1;
  int n = 0;
  for (int i = m_nSelFirstLine; i <= m_nSelLastLine && room > 0; ++i) {
    const EditLine& ln = lines[i];
    const int from = std::clamp(ln.nSelStart, 0, ln.nLength);
    int count = std::max(0, std::min(ln.nLength, ln.nSelEnd) - from);
    if (count > room) count = syntax::CountWholeCharBytes(ln.pText + from, room);
    if (count > 0) std::memcpy(buffer + n, ln.pText + from, std::size_t(count));
    n += count;
    room -= count;
    if (column || ln.nSelEnd > ln.nLength) {
      if (eolLen > room) break;
      std::memcpy(buffer + n, eol, std::size_t(eolLen));
      n += eolLen;
      room -= eolLen;
    }
  }
  // A zero byte would end the text early for whoever takes it.
  for (int i = 0; i < n; ++i)
    if (buffer[i] == '\0') buffer[i] = ' ';
  buffer[n] = '\0';
  return n;
}

bool CLumEditView::IsPointInSelection(int x, int y) {
  if (m_nSelFirstLine == -1 || !m_pEditDoc) return false;
  const int dx = DocXFromClient(x);
  const int line = YToLine(DocYFromClient(y));
  if (line < 0) return false;
  const EditLine& ln = m_pEditDoc->Line(line);
  if (IsColumnSelection()) {
    if (line < m_nSelFirstLine || line > m_nSelLastLine) return false;
    const int bl = std::min(m_rcColumnBlock.left, m_rcColumnBlock.right);
    const int br = std::max(m_rcColumnBlock.left, m_rcColumnBlock.right);
    TextPos ps{ln.nSelStart, line}, pe{ln.nSelEnd, line};
    const int xs = TextPosToX(&ps), xe = TextPosToX(&pe);
    const int left = ln.nSelStart < ln.nLength || xs >= bl ? xs : bl;
    const int right = ln.nSelEnd < ln.nLength || xe >= br ? xe : br;
    return left <= dx && dx <= right;
  }
  int px = dx;
  const int off = XToOffset(line, px);
  if (m_nSelFirstLine == m_nSelLastLine)
    return line == m_nSelFirstLine && ln.nSelStart <= off && off <= ln.nSelEnd;
  return (line > m_nSelFirstLine && line < m_nSelLastLine) ||
         (line == m_nSelFirstLine && off >= ln.nSelStart) ||
         (line == m_nSelLastLine && off < ln.nSelEnd);
}

void CLumEditView::InvalidateSelectionChange(int a, int b) {
  const int f = m_nSelFirstLine, l = m_nSelLastLine;
  if (a == -1) {
    if (f != -1) InvalidateLines(f, l);
    return;
  }
  if (f == -1) {
    InvalidateLines(a, b);
    return;
  }
  int lo, hi;
  const int caretLine = m_caret.nLine;
  if (a == f && l == caretLine) {
    lo = std::min(b, l), hi = std::max(b, l);
  } else if (b == l && f == caretLine) {
    lo = std::min(a, f), hi = std::max(a, f);
  } else {
    lo = std::min(a, f), hi = std::max(b, l);
  }
  if (lo == f + 1) lo = f;
  if (hi == l - 1) hi = l;
  InvalidateLines(lo, hi);
}

// ---- Editing primitives ------------------------------------------------------------------

void CLumEditView::InsertAt(TextPos& pos, const char* data, int len, bool notify) {
  if (!data || len <= 0 || !m_pEditDoc) return;
  TextPos start = pos;
  m_pEditDoc->ToHeadLine(start);
  m_pEditDoc->InsertText(pos, data, len, notify ? this : nullptr);
  m_pEditDoc->RecordInsertion(start, pos);
  // Text ending in a lone lead byte pairs it with the byte that follows: the end of the
  // insertion then lies inside that character, so the caret goes after it.
  const TextPos edge =
      syntax::SnapToCharBoundary(m_pEditDoc->Records(), m_pEditDoc->LineCount(), pos);
  if (edge == pos) return;
  if (notify && m_caret == pos) MoveCaretTo(edge.nOffset, edge.nLine);
  pos = edge;
}

void CLumEditView::RemoveRange(TextPos from, TextPos to, bool notify) {
  if (from == to || !m_pEditDoc) return;
  if (to.nLine < from.nLine) std::swap(from, to);
  m_pEditDoc->RecordDeletion(from, to);
  m_pEditDoc->DeleteText(from, to, notify ? this : nullptr);
  // The bytes that meet at the gap can pair differently than before (lead and digit on
  // each side make one character of four): the caret then goes after that character.
  if (!notify) return;
  const TextPos edge =
      syntax::SnapToCharBoundary(m_pEditDoc->Records(), m_pEditDoc->LineCount(), m_caret);
  if (!(edge == m_caret)) MoveCaretTo(edge.nOffset, edge.nLine);
}

void CLumEditView::ReplaceRange(TextPos& from, TextPos to, const char* data, int len, bool notify) {
  if (!m_pEditDoc) return;
  if (!(from == to)) {
    if (to.nLine < from.nLine) std::swap(from, to);
    m_pEditDoc->RecordDeletion(from, to);
    m_pEditDoc->DeleteText(from, to, notify ? this : nullptr);
  }
  if (data && len > 0) InsertAt(from, data, len, notify);
}
