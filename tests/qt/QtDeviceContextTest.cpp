#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <cstring>
#include <string>

#include "platform/Font.h"
#include "platform/qt/QtDeviceContext.h"
#include "scenario/CinderView.h"

using qtplatform::QtDeviceContext;

TEST(QtDeviceContext, MeasuresCodePageTextWithTheSelectedFont) {
  QtDeviceContext dc(200, 50);
  LOGFONT lf;
  lf.lfHeight = 20;
  HFONT font = CreateFontIndirect(lf);
  dc.SelectFont(font);
  TEXTMETRIC tm;
  dc.GetTextMetrics(&tm);
  EXPECT_GE(tm.tmHeight, 20);
  EXPECT_GT(tm.tmAveCharWidth, 0);
  SIZE one = dc.GetTextExtent("a", 1);
  SIZE wide = dc.GetTextExtent("\xD6\xD0", 2);  // one double-byte character
  EXPECT_GT(one.cx, 0);
  EXPECT_GT(wide.cx, one.cx);
  dc.SelectFont(nullptr);
  DeleteFont(font);
}

TEST(QtDeviceContext, FillsAndBlitsPixels) {
  QtDeviceContext screen(40, 20);
  screen.FillSolidRect(RECT{0, 0, 40, 20}, RGB(255, 255, 255));
  auto row = screen.CreateCompatibleBitmap(10, 10);
  row->FillSolidRect(RECT{0, 0, 10, 10}, RGB(255, 0, 0));
  screen.BitBlt(5, 5, 10, 10, *row, 0, 0);
  screen.InvertRect(RECT{30, 0, 40, 10});
  screen.Painter().end();
  const QImage& img = *screen.Image();
  EXPECT_EQ(img.pixelColor(7, 7), QColor(255, 0, 0));
  EXPECT_EQ(img.pixelColor(2, 2), QColor(255, 255, 255));
  EXPECT_EQ(img.pixelColor(35, 5), QColor(0, 0, 0));
}

// Plain ASCII is measured without shaping when the face gives it one advance: every
// character takes that advance rounded to whole pixels, however long the piece.
TEST(QtDeviceContext, AsciiWidthsAreWholeBoxes) {
  QtDeviceContext dc(200, 50);
  for (int height : {14, 19, 20, -13}) {
    LOGFONT lf = CCinderView::DisplayFontDescription();
    lf.lfHeight = height;
    HFONT font = CreateFontIndirect(lf);
    dc.SelectFont(font);
    const QFontMetricsF fm(qtplatform::ToQFont(lf), dc.Painter().device());
    const int cell = qRound(fm.horizontalAdvance(QLatin1Char('0')));
    std::string text = "&OBST XB=0.0,1.5, SURF_ID='WALL' / fi ffl -> == <= {}|~";
    while (text.size() < 5000) text += text;
    for (int len : {1, 2, 3, 7, 10, 33, 100, 4096}) {
      SCOPED_TRACE(testing::Message() << height << " " << len);
      EXPECT_EQ(dc.GetTextExtent(text.data(), len).cx, cell * len);
    }
    dc.SelectFont(nullptr);
    DeleteFont(font);
  }
}

// Rows of coloured runs on plain and selected backgrounds and line numbers in their boxes,
// drawn with the copied runs and without: the pictures must be the same pixel for pixel, twice over (the second time every
// run comes from the copies).
TEST(QtDeviceContext, CopiedTextRunsLookAsDrawn) {
  LOGFONT lf = CCinderView::DisplayFontDescription();
  HFONT font = CreateFontIndirect(lf);
  auto draw = [&](bool copies) {
    qtplatform::CopyDrawnTextRuns(copies);
    QtDeviceContext dc(700, 28);
    dc.SelectFont(font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextAlign(TA_UPDATECP);
    QImage out(700, 28 * 8, QImage::Format_RGB32);
    for (int pass = 0; pass < 2; ++pass)
      for (int row = 0; row < 4; ++row) {
        dc.FillSolidRect(RECT{0, 0, 700, 28}, row % 2 ? RGB(255, 255, 180) : RGB(255, 255, 255));
        if (row == 3) dc.FillSolidRect(RECT{100, 0, 300, 28}, RGB(0, 0, 128));
        dc.MoveTo(3 + row, 4);
        const char* runs[] = {"&OBST", " ", "XB", "=", "0.0,1.5", ", ", "SURF_ID", "=",
                              "'WALL'", " / fi ffl ", "jWy_|", "\xD6\xD0", "mm"};
        COLORREF colors[] = {RGB(156, 0, 64), RGB(0, 64, 255), RGB(0, 0, 0), RGB(85, 85, 85),
                             RGB(10, 160, 10), RGB(255, 255, 255)};
        int k = 0;
        for (const char* r : runs) {
          dc.SetTextColor(colors[k++ % 6]);
          dc.TextOut(0, 0, r, int(std::strlen(r)));
        }
        // Line numbers: an opaque box the number fits in, and one that cuts a number off.
        dc.SetTextAlign(TA_NOUPDATECP);
        dc.SetBkColor(RGB(230, 230, 230));
        dc.SetTextColor(RGB(90, 90, 90));
        const RECT fits{0, 0, 60, 28}, cuts{646, 0, 700, 28};
        dc.ExtTextOut(20, 4, ETO_OPAQUE | ETO_CLIPPED, &fits, "123", 3);
        dc.SetBkColor(row % 2 ? RGB(255, 255, 180) : RGB(255, 255, 255));  // as the row
        dc.ExtTextOut(640, 4, ETO_OPAQUE | ETO_CLIPPED, &cuts, "12", 2);
        dc.SetTextAlign(TA_UPDATECP);
        QPainter p(&out);
        p.drawImage(0, 28 * (pass * 4 + row), *dc.Image());
      }
    qtplatform::CopyDrawnTextRuns(true);
    return out;
  };
  const QImage drawn = draw(false), copied = draw(true);
  EXPECT_TRUE(drawn == copied);
  DeleteFont(font);
}
