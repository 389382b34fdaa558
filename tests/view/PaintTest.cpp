// The screen paint in plain mode: rows, margin, marks, selection and what lies around them.
#include <gtest/gtest.h>

#include <string>

#include "support/OpsText.h"
#include "support/ViewFixture.h"

namespace {

class Paint : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    scheme.syntaxColoring = 0;
    scheme.useSystemBackground = 0;
    const COLORREF colors[] = {0x000001, 0x000002, 0x000003, 0x000004, 0x000005, 0x0000F5,
                               0x0000F6, 0x0000F7, 0x0000F8, 0x0000F9};
    for (int i = 0; i < 10; ++i) scheme.colorTable[i].color = colors[i];
    view.SetTypeInfo(&scheme);
  }
  // What reaches the window when `update` is painted.
  std::vector<std::string> PaintOps(RECT update) {
    RecordingDC dc;
    dc.width = 800;
    dc.height = 600;
    view.OnPaint(dc, update);
    return OpsText(dc.ops);
  }
  CMyEditTypeInfo scheme;
};

TEST_F(Paint, PlainRowWithMarksAndSelection) {
  Load({"a b\tc", "x"});
  doc.SetShowWhitespace(1);
  doc.SetShowLineEnds(1);
  view.m_caret = TextPos{1, 1};
  view.SetSelection(4, 0);  // "c" and the break, onto line 1
  // Row 0 only: y 3 .. 29.
  EXPECT_EQ(PaintOps(RECT{0, 3, 800, 29}),
            (std::vector<std::string>{
                "blt 0,3,800,29",
                // Text from x 75; "a", a space mark, "b", a tab mark over 5 columns.
                "fill 75,3,800,29 0000F5", "text 75,8 'a' 000003",
                "line 85,16-89,16 000005", "text 91,8 'b' 000003",
                "line 99,16-137,16 000005", "line 137,14-137,19 000005",
                // The selected part: highlight to the right edge, "c" in the selected colour,
                // the background again after the break's cell (10 wide).
                "fill 139,3,800,29 0000F8", "text 139,8 'c' 000004",
                "fill 157,3,800,29 0000F5",
                // The return mark in the selected pen (u = 3).
                "line 152,11-152,20 000004", "line 149,17-152,20 000004",
                "line 152,20-156,16 000004",
                // The margin: gutter in the text background, the number right-aligned.
                "fill 50,3,75,29 0000F5", "fill 0,3,50,29 0000F6",
                "text 42,8 '1' 000001"}));
}

TEST_F(Paint, CaretLineBandAndFillBelow) {
  Load({"ab", "cd"});
  view.m_caret = TextPos{0, 1};
  std::vector<std::string> ops = PaintOps(RECT{0, 0, 800, 600});
  // The thin band, the caret line in its colour, the rest margin and background.
  EXPECT_EQ("fill 0,0,50,3 0000F6", ops[0]);
  EXPECT_EQ("fill 50,0,800,3 0000F5", ops[1]);
  auto has = [&](const std::string& s) { return std::find(ops.begin(), ops.end(), s) != ops.end(); };
  EXPECT_TRUE(has("fill 75,29,800,55 0000F9"));  // line 1 is the caret line
  EXPECT_TRUE(has("fill 75,3,800,29 0000F5"));
  EXPECT_TRUE(has("fill 0,55,50,600 0000F6"));
  EXPECT_TRUE(has("fill 50,55,800,600 0000F5"));
  EXPECT_TRUE(has("text 42,34 '2' 000001"));
  // With the scheme's plain caret line, the caret line is ordinary background.
  scheme.plainCurrentLine = 1;
  ops = PaintOps(RECT{0, 0, 800, 600});
  EXPECT_TRUE(std::find(ops.begin(), ops.end(), "fill 75,29,800,55 0000F5") != ops.end());
}

TEST_F(Paint, UpdateInTheBandDrawsNoRows) {
  Load({"ab"});
  doc.SetShowRuler(1);
  view.RecalcLayout();
  std::vector<std::string> ops = PaintOps(RECT{0, 0, 800, 10});
  for (const std::string& op : ops) EXPECT_EQ(std::string::npos, op.find("'ab'")) << op;
  // Labels: 1 at the text's left edge, 2 ten average widths on.
  auto has = [&](const std::string& s) { return std::find(ops.begin(), ops.end(), s) != ops.end(); };
  EXPECT_TRUE(has("text 75,0 '1' 000002"));
  EXPECT_TRUE(has("text 155,0 '2' 000002"));
}

// A four-byte character is painted as one wide glyph of two columns, and a long row is
// handed to the device in pieces that never cut one in two.
TEST_F(Paint, FourByteCharactersStayWholeAndTwoColumnsWide) {
  const std::string smile = "\x94\x39\xFC\x36";  // U+1F600
  std::string longRow = "ab";
  for (int i = 0; i < 70; ++i) longRow += smile;
  Load({"a" + smile + "\t\x83\x36\x84\x33" "b", longRow});
  std::vector<std::string> ops = PaintOps(RECT{0, 3, 800, 29});
  auto has = [&](const std::string& s) { return std::find(ops.begin(), ops.end(), s) != ops.end(); };
  // "a" and the glyph take 24 pixels and three columns; the tab fills to column 8 (x 64).
  EXPECT_TRUE(has("text 75,8 'a" + smile + "' 000003"));
  EXPECT_TRUE(has("text 139,8 '\x83\x36\x84\x33" "b' 000003"));

  RecordingDC dc;
  dc.width = 800;
  dc.height = 600;
  view.OnPaint(dc, RECT{0, 29, 800, 55});
  std::string written;
  for (const RecordingDC::Op& op : dc.ops) {
    if (op.kind != "text" || op.rc.top != 34 || op.rc.left < 75) continue;
    // Each piece starts where the glyphs before it end, and on a character's first byte.
    EXPECT_EQ(75 + RecordingDC::WidthOf(written.data(), int(written.size())), op.rc.left);
    EXPECT_EQ(2u, (written.size() + op.text.size()) % 4) << op.text.size();
    written += op.text;
  }
  EXPECT_GE(written.size(), 256u);
  EXPECT_EQ(longRow.substr(0, written.size()), written);
}

TEST_F(Paint, ScrolledTextIsCoveredByTheMargin) {
  Load({std::string(200, 'x')});
  view.m_nScrollCol = 5;
  std::vector<std::string> ops = PaintOps(RECT{0, 3, 800, 29});
  ASSERT_GT(ops.size(), 3u);
  // The text starts left of the text area; the margin is drawn over it afterwards.
  EXPECT_EQ(0u, ops[2].find("text 35,8 "));
  EXPECT_EQ("fill 50,3,75,29 0000F5", ops[ops.size() - 3]);
  // Only what reaches the right edge is written, never the whole line.
  int written = 0;
  for (const std::string& op : ops)
    if (op.rfind("text 35", 0) == 0 || op.find("'x") != std::string::npos) ++written;
  EXPECT_LE(written, 3);
}

}  // namespace
