// A scenario line painted in the scenario scheme's colours: group name, parameter, a
// single-quoted text holding a slash, the comment after the closing slash, a selected
// part and the line-end mark.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "scenario/FdsKeywords.h"
#include "support/OpsText.h"
#include "support/ViewFixture.h"

namespace {

class ScenarioPaint : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    fds::RegisterKeywordSet(scheme);
    scheme.syntaxColoring = 1;
    scheme.useSystemBackground = 0;
    scheme.colorTable[CLR_BACKGROUND].color = 0xFFFFFF;
    view.SetTypeInfo(&scheme);
  }
  std::string Hex(int entry) const {
    char b[8];
    std::snprintf(b, sizeof b, "%06X", unsigned(scheme.colorTable[entry].color));
    return b;
  }
  CMyEditTypeInfo scheme;
};

TEST_F(ScenarioPaint, OneRowInColourMode) {
  Load({"&HEAD CHID='a/b' / c", "&TAIL /"});
  doc.SetShowLineEnds(1);
  view.m_caret = TextPos{8, 0};
  view.SetSelection(6, 0);  // "CH"
  RecordingDC dc;
  view.OnPaint(dc, RECT{0, 3, 800, 29});
  const std::vector<std::string> ops = OpsText(dc.ops);
  const COLORREF caretLine = scheme.colorTable[CLR_CARETLINE].color;
  ASSERT_EQ(0xB4FFFFu, caretLine);
  // Columns are 8 pixels from x 75; the text sits 5 below the row's top (at y 3).
  const std::string sel = "fill 123,3,139,29 " + Hex(CLR_SELBACK);
  const std::string selText = "text 123,8 'CH' " + Hex(CLR_SELTEXT);
  const std::string pen = " " + Hex(CLR_MARKS);
  EXPECT_EQ(ops, (std::vector<std::string>{
                     "blt 0,3,800,29",
                     "fill 75,3,800,29 B4FFFF",   // the caret's line
                     "text 75,8 '&HEAD' 40009C",  // group name; the blank is not written
                     "text 123,8 'CHID' FF4000",  // parameter name
                     "text 155,8 '=' 0000FF",     // operator
                     "text 163,8 ''a/b'' 555555", // single-quoted text, its slash included
                     "text 211,8 '/ c' 0AA00A",   // the closing slash opens the comment
                     // The selected part over what was drawn: highlight, then its text.
                     sel, selText,
                     // The return mark after the line's last character (x 235).
                     "line 240,11-240,20" + pen, "line 237,17-240,20" + pen,
                     "line 240,20-244,16" + pen,
                     // The gutter, the margin and the number.
                     "fill 50,3,75,29 FFFFFF", "fill 0,3,50,29 " + Hex(CLR_NUMBERMARGIN),
                     "text 42,8 '1' " + Hex(CLR_LINENUMBER)}));
}

}  // namespace
