#include "view/RowPainter.h"

#include <algorithm>
#include <cstdio>

#include "base/EditGlobals.h"
#include "platform/CodePage.h"

int MeasurePieceEnd(const char* text, int at, int len) {
  int end = std::min(len, at + kMeasureBytes);
  if (end < len) {
    int k = at;
    while (k < end) k += codepage::CharLength(text + k, text + len);
    end = k;
  }
  return end;
}

int DecimalDigits(int n) {
  int d = 1;
  while (n >= 10) n /= 10, ++d;
  return d;
}

int MeasureTabbed(IDeviceContext& dc, const char* text, int len, int& column, int tabWidth,
                  int spaceWidth, int tabGlyphWidth) {
  if (!text || len <= 0) return 0;
  if (tabWidth <= 0) tabWidth = 1;
  int correction = 0;
  int i = 0;
  while (i < len) {
    const BYTE b = BYTE(text[i]);
    if (theEditGlobals.IsLead(b)) {
      // Two bytes or four are one wide character; a lead byte whose rest lies outside the
      // text measured stands alone.
      const int n = codepage::CharLength(text + i, text + len);
      column += n == 1 ? 1 : 2;
      i += n;
    } else if (b == '\t') {
      const int k = tabWidth - column % tabWidth;
      correction += k * spaceWidth - tabGlyphWidth;
      column += k;
      ++i;
    } else {
      ++column;
      ++i;
    }
  }
  int width = 0;
  for (int at = 0; at < len;) {
    const int end = MeasurePieceEnd(text, at, len);
    width += dc.GetTextExtent(text + at, end - at).cx;
    at = end;
  }
  return width + correction;
}

namespace {
// Text handed to the device context at once: enough to cross any window, few enough that
// a line of megabytes is never measured whole.
constexpr int kPieceBytes = 256;
}  // namespace

CRowPainter::CRowPainter(PaintState& state, IDeviceContext& dc, const CLineLexer* lexer)
    : m_state(state), m_dc(dc), m_lexer(lexer) {}

void CRowPainter::SelectPen(Pen pen) {
  if (pen == m_pen) return;
  m_pen = pen;
  m_dc.SelectPen(m_state.colors[pen == kSelectedPen ? CLR_SELTEXT : CLR_MARKS]);
}

void CRowPainter::SetColor(int index) {
  if (index == m_color) return;
  m_color = index;
  m_dc.SetTextColor(m_state.colors[index]);
}

void CRowPainter::Background(int x1) {
  if (m_state.bPrinting) return;
  m_dc.FillSolidRect(RECT{x1, 0, m_state.rcTextPart.right, m_state.nLineHeight},
                     m_state.colors[m_caretLine ? CLR_CARETLINE : CLR_BACKGROUND]);
}

bool CRowPainter::Write(const char* text, int len) {
  const int right = m_state.rcTextPart.right;
  const int left = m_state.rcTextPart.left;
  int i = 0;
  while (i < len) {
    const int x = CurrentX();
    if (x >= right) return false;
    int n = std::min(kPieceBytes, len - i);
    // Never split a character of two or four bytes between two pieces.
    if (i + n < len) {
      int k = i;
      while (k < i + n) k += codepage::CharLength(text + k, text + len);
      n = k - i;
    }
    // A piece wholly left of the text (a long line scrolled far right) is only stepped
    // over: measuring is the same sum of boxes drawing would make, and far cheaper.
    const int w = x < left ? m_dc.GetTextExtent(text + i, n).cx : -1;
    if (w >= 0 && x + w <= left) m_dc.MoveTo(x + w, m_state.nTextY);
    else m_dc.TextOut(0, 0, text + i, n);
    i += n;
  }
  return CurrentX() < right;
}

bool CRowPainter::Span(const char* text, int len, int colorIndex, int& col) {
  SetColor(colorIndex);
  const bool marks = m_state.m_bShowWhitespace != 0;
  const int tab = std::max(1, m_state.nTabWidth);
  const int y = m_state.nTextY;
  int start = 0;
  int i = 0;
  auto flush = [&](int end) {
    bool more = end <= start || Write(text + start, end - start);
    start = end;
    return more;
  };
  while (i < len) {
    if (PastRight()) return false;
    const BYTE b = BYTE(text[i]);
    if (b == '\t') {
      if (!flush(i)) return false;
      const int w = m_state.nSpaceWidth * (tab - col % tab);
      const int x = CurrentX();
      if (marks) TabMark(x, y, w);
      m_dc.MoveTo(x + w, y);
      col += tab - col % tab;
      start = ++i;
    } else if (b == ' ' && marks) {
      if (!flush(i)) return false;
      const int x = CurrentX();
      SpaceMark(x, y);
      m_dc.MoveTo(x + m_state.nSpaceWidth, y);
      ++col;
      start = ++i;
    } else if (theEditGlobals.IsLead(b) && i + 1 < len) {
      col += 2;
      i += codepage::CharLength(text + i, text + len);
    } else {
      ++col;
      ++i;
    }
    if (i - start >= kPieceBytes && !flush(i)) return false;
  }
  return flush(len) && !PastRight();
}

bool CRowPainter::OnToken(const char* text, int length, int colorIndex) {
  SetColor(colorIndex);
  return Write(text, length);
}

bool CRowPainter::OnSpan(const char* text, int length, int colorIndex) {
  int col = m_col;  // the lexer moves the real counter past the span itself
  return Span(text, length, colorIndex, col);
}

bool CRowPainter::OnBlank(const char* blank) {
  const int y = m_state.nTextY;
  const int x = CurrentX();
  int w = m_state.nSpaceWidth;
  if (*blank == '\t') {
    const int tab = std::max(1, m_state.nTabWidth);
    w = m_state.nSpaceWidth * (tab - m_col % tab);
    if (m_state.m_bShowWhitespace) TabMark(x, y, w);
  } else if (m_state.m_bShowWhitespace) {
    SpaceMark(x, y);
  }
  m_dc.MoveTo(x + w, y);
  return !PastRight();
}

void CRowPainter::Row(const EditLine& line, bool caretLine, bool selected, bool lastLine) {
  const PaintState& s = m_state;
  const int x0 = s.rcTextPart.left - s.nScrollX;
  const int y0 = s.nTextY;
  m_caretLine = caretLine;
  m_dc.SetTextAlign(TA_UPDATECP);
  m_dc.MoveTo(x0, y0);
  m_col = line.nStartCol;
  const bool hasText = line.pText && line.nLength > 0;

  auto wholeLine = [&] {
    m_col = line.nStartCol;
    if (s.bColour && m_lexer) {
      if (s.m_bShowWhitespace) SelectPen(kMarkPen);
      SetColor(CLR_TEXT);
      m_lexer->LexLine(line, m_col, *this, s.bColorNumbers != 0);
    } else {
      if (s.m_bShowWhitespace) SelectPen(kMarkPen);
      Span(line.pText, line.nLength, CLR_TEXT, m_col);
    }
  };

  if (!selected) {
    Background(s.rcTextPart.left);
    if (hasText) wholeLine();
  } else if (s.bColour && m_lexer) {
    POINT lineEnd{-1, -1};
    if (line.nSelStart > 0 || line.nSelEnd < line.nLength) {
      Background(s.rcTextPart.left);
      if (hasText) wholeLine();
      lineEnd = m_dc.GetCurrentPosition();
      m_dc.MoveTo(x0, y0);
    }
    SelectedPartColour(line);
    // A selection ending inside the line leaves the position there; the line-end mark
    // belongs after the line's last character.
    if (line.nSelEnd < line.nLength && lineEnd.x >= 0) m_dc.MoveTo(lineEnd.x, lineEnd.y);
  } else {
    m_col = line.nStartCol;
    if (line.nSelStart > 0) {
      Background(s.rcTextPart.left);
      if (s.m_bShowWhitespace) SelectPen(kMarkPen);
      Span(line.pText, std::min(line.nSelStart, line.nLength), CLR_TEXT, m_col);
    }
    SelectedPartPlain(line);
    if (line.nSelEnd < line.nLength && !PastRight()) {
      if (s.m_bShowWhitespace) SelectPen(kMarkPen);
      Span(line.pText + line.nSelEnd, line.nLength - line.nSelEnd, CLR_TEXT, m_col);
    }
  }
  if (s.m_bShowLineEnds) LineEndMark(line, selected, lastLine);
}

void CRowPainter::SelectedPartPlain(const EditLine& line) {
  if (PastRight()) return;
  const PaintState& s = m_state;
  m_dc.SetBkColor(s.colors[CLR_SELBACK]);
  SetColor(CLR_SELTEXT);
  m_dc.FillSolidRect(RECT{CurrentX(), 0, s.rcTextPart.right, s.nLineHeight}, s.colors[CLR_SELBACK]);
  if (s.m_bShowWhitespace) SelectPen(kSelectedPen);
  const int from = std::clamp(line.nSelStart, 0, line.nLength);
  const int to = std::clamp(line.nSelEnd, from, line.nLength);
  if (to > from) Span(line.pText + from, to - from, CLR_SELTEXT, m_col);
  AfterSelection(line, CurrentX());
}

void CRowPainter::SelectedPartColour(const EditLine& line) {
  const PaintState& s = m_state;
  int x = CurrentX();
  if (x >= s.rcTextPart.right) return;
  const int from = std::clamp(line.nSelStart, 0, line.nLength);
  const int to = std::clamp(line.nSelEnd, from, line.nLength);
  int col = line.nStartCol;
  if (from > 0) {
    x += MeasureTabbed(m_dc, line.pText, from, col, s.nTabWidth, s.nSpaceWidth, s.nTabGlyphWidth);
    if (x >= s.rcTextPart.right) return;
  }
  int xr = s.rcTextPart.right;
  if (line.nSelEnd < line.nLength) {
    int c = col;
    xr = x + MeasureTabbed(m_dc, line.pText + from, to - from, c, s.nTabWidth, s.nSpaceWidth,
                           s.nTabGlyphWidth);
  }
  m_dc.MoveTo(x, s.nTextY);
  m_dc.SetBkColor(s.colors[CLR_SELBACK]);
  SetColor(CLR_SELTEXT);
  m_dc.FillSolidRect(RECT{x, 0, xr, s.nLineHeight}, s.colors[CLR_SELBACK]);
  if (s.m_bShowWhitespace) SelectPen(kSelectedPen);
  if (to > from) Span(line.pText + from, to - from, CLR_SELTEXT, col);
  AfterSelection(line, CurrentX());
}

// What follows the selected bytes: the selected line break as a cell, the ordinary
// background after it, and a column block carried on beyond a short line.
void CRowPainter::AfterSelection(const EditLine& line, int x2) {
  const PaintState& s = m_state;
  if (line.nSelEnd > line.nLength) x2 += s.nMarkSize;
  const bool toLineEnd = line.nSelEnd >= line.nLength;
  if (x2 < s.rcTextPart.right && (toLineEnd || !s.bColour)) Background(x2);
  if (s.bColumnSelection && toLineEnd && x2 < s.nBlockRight)
    m_dc.FillSolidRect(RECT{std::max(x2, s.nBlockLeft), 0, s.nBlockRight, s.nLineHeight},
                       s.colors[CLR_SELBACK]);
}

void CRowPainter::LineEndMark(const EditLine& line, bool selected, bool lastLine) {
  if (PastRight()) return;
  const POINT p = m_dc.GetCurrentPosition();
  if (line.flags & ELF_HAS_EOL) {
    SelectPen(selected && line.nSelEnd > line.nLength ? kSelectedPen : kMarkPen);
    ReturnMark(p.x, p.y);
  } else if (lastLine) {
    SelectPen(kMarkPen);
    EndOfTextMark(p.x, p.y);
  }
  m_dc.MoveTo(p.x, p.y);
}

void CRowPainter::NumberArea(int n, COLORREF mark) {
  const PaintState& s = m_state;
  const int left = s.rcTextPart.left;
  const int xn = left - s.nGutterWidth;
  if (s.bPrinting) {
    if (!s.m_bShowLineNumbers || n < 0) return;
    char text[16];
    const int len = std::snprintf(text, sizeof text, "%d", n + 1);
    const int w = m_dc.GetTextExtent(text, len).cx;
    const UINT align = m_dc.SetTextAlign(TA_NOUPDATECP);
    SetColor(CLR_LINENUMBER);
    const RECT box{s.rcNumbers.left, s.nTextY, xn, s.nTextY + s.nLineHeight};
    m_dc.ExtTextOut(xn - w, s.nTextY, ETO_CLIPPED, &box, text, len);
    m_dc.SetTextAlign(align);
    return;
  }
  m_dc.FillSolidRect(RECT{xn, 0, left, s.nLineHeight}, s.colors[CLR_BACKGROUND]);
  const RECT box{0, 0, xn, s.nLineHeight};
  // Drawn over the margin's left edge, where right-aligned numbers seldom reach.
  auto drawMark = [&] {
    if (mark == CLR_NONE || xn <= 2) return;
    const int side = std::clamp(s.nCharHeight / 2, 4, std::max(4, xn - 2));
    const int top = s.nTextY + (s.nCharHeight - side) / 2;
    m_dc.FillSolidRect(RECT{1, top, 1 + side, top + side}, mark);
  };
  if (!s.m_bShowLineNumbers || n < 0) {
    m_dc.FillSolidRect(box, s.colors[CLR_NUMBERMARGIN]);
    drawMark();
    return;
  }
  char text[16];
  const int len = std::snprintf(text, sizeof text, "%d", n + 1);
  const int w = m_dc.GetTextExtent(text, len).cx;
  const UINT align = m_dc.SetTextAlign(TA_NOUPDATECP);
  m_dc.SetBkColor(s.colors[CLR_NUMBERMARGIN]);
  SetColor(CLR_LINENUMBER);
  m_dc.ExtTextOut(xn - w, s.nTextY, ETO_OPAQUE | ETO_CLIPPED, &box, text, len);
  m_dc.SetTextAlign(align);
  drawMark();
}

void CRowPainter::InvertBlock() {
  m_dc.InvertRect(RECT{m_state.nBlockLeft, 0, m_state.nBlockRight, m_state.nLineHeight});
}

void CRowPainter::ReturnMark(int x, int y) {
  const int s = std::min(m_state.nMarkSize, m_state.nCharHeight);
  const int u = (s + 3) / 4;
  m_dc.MoveTo(x + 2 * u - 1, y + u);
  m_dc.LineTo(x + 2 * u - 1, y + 4 * u);
  m_dc.MoveTo(x + u - 1, y + 3 * u);
  m_dc.LineTo(x + 2 * u - 1, y + 4 * u);
  m_dc.LineTo(x + 3 * u, y + 3 * u - 1);
}

void CRowPainter::EndOfTextMark(int x, int y) {
  const int s = std::min(m_state.nMarkSize, m_state.nCharHeight);
  const int u = (s + 3) / 4;
  const int m = y + m_state.nCharHeight / 2;
  m_dc.MoveTo(x + 2 * u, m - u);
  m_dc.LineTo(x + u, m);
  m_dc.LineTo(x + 2 * u + 1, m + u + 1);
  m_dc.MoveTo(x + u, m);
  m_dc.LineTo(x + 4 * u, m);
}

void CRowPainter::TabMark(int x, int y, int w) {
  const int m = y + m_state.nCharHeight / 2;
  m_dc.MoveTo(x, m);
  m_dc.LineTo(x + w - 2, m);
  m_dc.MoveTo(x + w - 2, m - 2);
  m_dc.LineTo(x + w - 2, m + 3);
  m_dc.MoveTo(x, y);
}

void CRowPainter::SpaceMark(int x, int y) {
  const int w = m_state.nSpaceWidth;
  const int m = y + m_state.nCharHeight / 2;
  m_dc.MoveTo(x + w / 4, m);
  m_dc.LineTo(x + w - w / 4, m);
  m_dc.MoveTo(x, y);
}
