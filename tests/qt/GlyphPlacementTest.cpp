// Where the caret stands is where the glyph is drawn: rows of mixed text (numbers, commas,
// quotes, Chinese, four-byte characters, tabs) painted by the row painter on the toolkit's
// device context, against the measure the caret, clicks and wrapping use, for every
// character, in faces whose advances are fractional and whole, selected and not.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cstring>
#include <string>
#include <vector>

#include "base/EditGlobals.h"
#include "platform/CodePage.h"
#include "platform/Font.h"
#include "platform/qt/QtDeviceContext.h"
#include "scenario/CinderView.h"
#include "syntax/Lexer.h"
#include "view/RowPainter.h"

namespace {

using qtplatform::QtDeviceContext;

constexpr COLORREF kInk = RGB(0, 0, 0);
constexpr COLORREF kPaper = RGB(255, 255, 255);
constexpr int kWidth = 1600;
constexpr int kHeight = 40;
constexpr int kLeft = 7;  // the text part's left edge

// GB18030 bytes. 窗户 and 混凝土 are double-byte; \x95\x32\x82\x36 is U+20000, four bytes.
const std::vector<std::string> kLines = {
    "&VENT XB=0.0,0.0,0.5,1.5,1.0,2.0, SURF_ID='OPEN' / \xB4\xB0\xBB\xA7",
    "&MATL ID = 'CONCRETE' DENSITY=2280.,CONDUCTIVITY=1.6,1,2,3,4,5,6,7,8,9 / x",
    "\t&OBST XB=1,2,\t3,4,5,6 /\t\xBB\xEC\xC4\xFD\xCD\xC1 '\x95\x32\x82\x36' \"q\" 1.5E-3,",
    "\xB4\xB0" "a\xB4\xB0" "1,\xBB\xA7.2,\x95\x32\x82\x36,3 'x' 0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0!",
};

std::unique_ptr<CMyEditTypeInfo> Scheme() {
  auto s = std::make_unique<CMyEditTypeInfo>();
  s->syntaxColoring = 1;
  ColorEntry keyword{0, 0x40009C, "keyword"}, cmd{0, 0xFF4000, "cmd"};
  const int k = s->AddKeywordClass(keyword);
  for (const char* name : {"&VENT", "&MATL", "&OBST"}) s->AddKeyword(k, name);
  const int c = s->AddKeywordClass(cmd);
  for (const char* name : {"XB", "ID", "SURF_ID", "DENSITY"}) s->AddKeyword(c, name);
  s->SetDelimiters("+-=*/~!%^&|()<>,;:");
  s->SetMarker(MARK_STRING1, "'", "'");
  s->SetMarker(MARK_STRING2, "\"", "\"");
  return s;
}

struct Face {
  const char* name;
  LOGFONT lf;
};

std::vector<Face> Faces() {
  auto face = [](const char* family, int height, int weight) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    std::strncpy(lf.lfFaceName, family, sizeof lf.lfFaceName - 1);
    return lf;
  };
  return {
      {"display", CCinderView::DisplayFontDescription()},
      {"mono cjk 19 (9.5 px)", face("Noto Sans Mono CJK SC", -19, 400)},
      {"mono cjk 20 (10 px)", face("Noto Sans Mono CJK SC", -20, 400)},
      {"dejavu 15 (fractional, CJK from another face)", face("DejaVu Sans Mono", -15, 400)},
  };
}

int FirstInkColumn(const QImage& img) {
  int first = -1;
  for (int y = 0; y < img.height(); ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    const int end = first < 0 ? img.width() : first;
    for (int x = 0; x < end; ++x)
      if ((line[x] & 0xFFFFFFu) != 0xFFFFFFu) {
        first = x;
        break;
      }
  }
  return first;
}

class GlyphPlacement : public ::testing::Test {
 protected:
  // The row with everything before `from` drawn in the paper's colour: the first ink is
  // then the character at `from`. `selectedFrom`: the character and all after it are the
  // selection; otherwise everything before it is.
  QImage PaintFrom(QtDeviceContext& dc, const std::string& text, int from,
                   bool selectedFrom, bool colour) {
    PaintState ps;
    ps.bColour = colour;
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    ps.nSpaceWidth = dc.GetTextExtent(" ", 1).cx;
    ps.nTabGlyphWidth = dc.GetTextExtent("\t", 1).cx;
    ps.nCharHeight = tm.tmHeight;
    ps.nLineHeight = kHeight;
    ps.nTextY = 4;
    ps.nTabWidth = 8;
    ps.rcTextPart = RECT{kLeft, 0, kWidth, kHeight};
    ps.nMarkSize = 8;
    const COLORREF plain = selectedFrom ? kPaper : kInk, sel = selectedFrom ? kInk : kPaper;
    for (COLORREF& c : ps.colors) c = plain;
    ps.colors[CLR_BACKGROUND] = ps.colors[CLR_CARETLINE] = ps.colors[CLR_SELBACK] = kPaper;
    ps.colors[CLR_SELTEXT] = sel;
    dc.FillSolidRect(RECT{0, 0, kWidth, kHeight}, kPaper);
    dc.SetBkMode(TRANSPARENT);
    EditLine line{};
    line.pText = const_cast<char*>(text.data());
    line.nLength = int(text.size());
    line.nSelStart = selectedFrom ? from : 0;
    line.nSelEnd = selectedFrom ? line.nLength : from;
    CLineLexer lexer(scheme.get());
    CRowPainter painter(ps, dc, colour ? &lexer : nullptr);
    painter.Row(line, false, true, false);
    return dc.Image()->copy();
  }

  // Where the glyph's ink begins when the toolkit draws the character alone at x.
  int InkOfAlone(const LOGFONT& lf, const char* ch, int n, int x, int ascent) {
    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setFont(qtplatform::ToQFont(lf));
    p.setPen(Qt::black);
    p.drawText(QPoint(x, 4 + ascent), qtplatform::FromCodePage(ch, n));
    p.end();
    return FirstInkColumn(img);
  }

  std::unique_ptr<CMyEditTypeInfo> scheme = Scheme();
};

TEST_F(GlyphPlacement, CaretStandsAtEveryDrawnGlyphsLeftEdge) {
  for (const Face& f : Faces()) {
    HFONT font = CreateFontIndirect(f.lf);
    QtDeviceContext dc(kWidth, kHeight);
    dc.SelectFont(font);
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    const int space = dc.GetTextExtent(" ", 1).cx, tabGlyph = dc.GetTextExtent("\t", 1).cx;
    for (const std::string& text : kLines) {
      const int len = int(text.size());
      for (int i = 0; i < len;) {
        const int n = codepage::CharLength(text.data() + i, text.data() + len);
        const char c = text[std::size_t(i)];
        if (c == ' ' || c == '\t') {
          i += n;
          continue;
        }
        int col = 0;
        const int caretX = kLeft + MeasureTabbed(dc, text.data(), i, col, 8, space, tabGlyph);
        const int want = InkOfAlone(f.lf, text.data() + i, n, caretX, tm.tmAscent);
        for (bool colour : {false, true})
          for (bool selected : {false, true}) {
            const int got = FirstInkColumn(PaintFrom(dc, text, i, selected, colour));
            ASSERT_NEAR(got, want, 1)
                << f.name << (colour ? ", colours" : ", plain") << (selected ? ", selected" : "")
                << ": character at byte " << i << " of \"" << text << "\" (caret x " << caretX
                << ")";
          }
        i += n;
      }
    }
    dc.SelectFont(nullptr);
    DeleteFont(font);
  }
}

// The measure is additive: a line measured in pieces (as the painter draws it and long
// lines are measured) is as wide as measured whole, and its width grows by whole boxes.
TEST_F(GlyphPlacement, PiecesMeasureAsTheWhole) {
  for (const Face& f : Faces()) {
    HFONT font = CreateFontIndirect(f.lf);
    QtDeviceContext dc(10, 10);
    dc.SelectFont(font);
    for (const std::string& text : kLines) {
      const int len = int(text.size());
      const int whole = dc.GetTextExtent(text.data(), len).cx;
      int sum = 0;
      for (int i = 0; i < len;) {
        const int n = codepage::CharLength(text.data() + i, text.data() + len);
        sum += dc.GetTextExtent(text.data() + i, n).cx;
        i += n;
      }
      EXPECT_EQ(whole, sum) << f.name << ": " << text;
    }
    const int cell = dc.GetTextExtent("0", 1).cx;
    EXPECT_EQ(dc.GetTextExtent("0.0,0.0,0.5", 11).cx, 11 * cell) << f.name;
    dc.SelectFont(nullptr);
    DeleteFont(font);
  }
}

}  // namespace
