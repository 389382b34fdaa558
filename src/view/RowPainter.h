// Draws display lines one row at a time: background, text in plain or syntax colours, the
// selected part, whitespace and line-end marks, the line-number area. It knows nothing of
// windows or views: the screen paint and the printer each fill a PaintState with their own
// metrics, colours and geometry and hand it a device context for the row.
#pragma once
#include "base/TypeInfo.h"
#include "engine/EditLine.h"
#include "platform/DeviceContext.h"
#include "platform/Types.h"
#include "syntax/Lexer.h"

// Width of bytes with each tab as wide as the spaces up to its next stop (the text extent
// counts a tab as its glyph); `column` moves past the bytes, a double-byte character
// counting 2. A lead byte whose second byte lies beyond `len` takes its column back.
int MeasureTabbed(IDeviceContext& dc, const char* text, int len, int& column, int tabWidth,
                  int spaceWidth, int tabGlyphWidth);

// Text is measured in pieces of about this many bytes, a character never split: a toolkit
// shapes a megabyte-long string slowly and its width overflows, while the sum of the pieces
// is the same width.
constexpr int kMeasureBytes = 4096;
// End of the measuring piece that begins at `at` in text of `len` bytes.
int MeasurePieceEnd(const char* text, int at, int len);

// Decimal digits of n (1 for 0 .. 9): how many digit cells the line-number column needs
// for the highest line number, on the screen and on paper alike.
int DecimalDigits(int n);

struct PaintState {
  BOOL m_bShowRuler = 0;
  BOOL m_bShowLineNumbers = 0;
  BOOL m_bShowWhitespace = 0;
  BOOL m_bShowLineEnds = 0;
  BOOL bColour = 0;  // syntax colours through the lexer; plain text otherwise
  BOOL bColorNumbers = 1;  // numbers in their own colour (the screen; paper does not)
  // Paper: no backgrounds or margins are filled, rows lie at nTextY on the page itself.
  BOOL bPrinting = 0;

  int nFirstLine = 0;  // display lines to draw
  int nLastLine = -1;
  int nCopyY = 0;       // where the next row goes in the window
  int nClipBottom = 0;  // bottom of the area to paint

  int nSpaceWidth = 0;
  int nTabGlyphWidth = 0;
  int nMarkSize = 0;
  int nCharHeight = 0;
  int nLineHeight = 0;
  int nTextY = 0;  // text offset inside a row: half the line gap
  int nTabWidth = 8;
  int nScrollX = 0;  // horizontal scroll in pixels

  RECT rcBand{};      // the top band
  RECT rcNumbers{};   // row coordinates: the number part
  RECT rcTextPart{};  // row coordinates: the text part
  int nGutterWidth = 0;

  // A column block: x range in window coordinates (valid when bBlock), and its lines while
  // it is being dragged (-1 otherwise).
  BOOL bBlock = 0;
  BOOL bColumnSelection = 0;  // the selection is a finished column block
  int nBlockLeft = 0;
  int nBlockRight = 0;
  int nBlockFirst = -1;
  int nBlockLast = -1;

  int nRowWidth = 0;
  int nRowHeight = 0;

  COLORREF colors[CMyEditTypeInfo::kColors] = {};
};

// One row's drawing. Set up once per paint; Row() per display line.
class CRowPainter : public ILexPainter {
 public:
  // `lexer` may be null in plain mode.
  CRowPainter(PaintState& state, IDeviceContext& dc, const CLineLexer* lexer);

  // Text, background, selection and line-end mark of one display line. `caretLine`: the
  // caret stands on it; `selected`: it lies within the selected line span; `lastLine`: the
  // document's last line.
  void Row(const EditLine& line, bool caretLine, bool selected, bool lastLine);
  // The number part of the row; n is the zero-based number shown as n + 1, -1 for none.
  // `mark`, unless CLR_NONE, draws a small square of that colour at its left edge.
  void NumberArea(int n, COLORREF mark = CLR_NONE);
  // The dragged column block's x range over the whole row, inverted.
  void InvertBlock();

  // ILexPainter
  bool OnToken(const char* text, int length, int colorIndex) override;
  bool OnSpan(const char* text, int length, int colorIndex) override;
  bool OnBlank(const char* blank) override;

  // Mark shapes at (x, y); exposed for the printer.
  void ReturnMark(int x, int y);
  void EndOfTextMark(int x, int y);
  void TabMark(int x, int y, int w);
  void SpaceMark(int x, int y);

 private:
  enum Pen { kNoPen, kMarkPen, kSelectedPen };
  void Background(int x1);
  void SelectPen(Pen pen);
  void SetColor(int index);
  int CurrentX() { return m_dc.GetCurrentPosition().x; }
  bool PastRight() { return CurrentX() >= m_state.rcTextPart.right; }
  // Writes bytes at the current position, in pieces small enough that nothing far beyond
  // the right edge is measured; false once the right edge is reached.
  bool Write(const char* text, int len);
  // A run of bytes that may hold blanks and tabs, in text colour `colorIndex`.
  bool Span(const char* text, int len, int colorIndex, int& col);
  void SelectedPartPlain(const EditLine& line);
  void SelectedPartColour(const EditLine& line);
  void AfterSelection(const EditLine& line, int x2);
  void LineEndMark(const EditLine& line, bool selected, bool lastLine);

  PaintState& m_state;
  IDeviceContext& m_dc;
  const CLineLexer* m_lexer;
  Pen m_pen = kNoPen;
  int m_color = -1;
  int m_col = 0;  // column of the next byte, counted from the logical line's start
  bool m_caretLine = false;
};
