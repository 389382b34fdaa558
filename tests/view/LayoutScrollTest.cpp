// The view's strips, scroll bars and scroll amounts, and what a change repaints.
#include <gtest/gtest.h>

#include <string>

#include "support/ViewFixture.h"

namespace {

using Layout = ViewFixture;

TEST_F(Layout, StripsFollowDigitsRulerAndNumbers) {
  struct Case {
    int lines;
    BOOL ruler, numbers;
    int rulerBottom, marginRight, textLeft, gutter;
  };
  // Digits are 8 wide; the number part is at least 20, the gap 5; the text starts 50 further.
  for (Case c : {Case{1, 0, 1, 3, 25, 75, 25}, Case{10, 0, 1, 3, 26, 76, 25},
                 Case{1000, 0, 1, 3, 42, 92, 25}, Case{1, 0, 0, 3, 5, 55, 25},
                 Case{1, 1, 1, 16, 25, 75, 25}}) {
    SCOPED_TRACE(testing::Message() << c.lines << " lines, ruler " << c.ruler);
    doc.DeleteContents();
    doc.SetShowRuler(c.ruler);
    doc.SetShowLineNumbers(c.numbers);
    Load(std::vector<std::string>(std::size_t(c.lines), "x"));
    EXPECT_EQ((RECT{0, 0, 800, c.rulerBottom}), view.m_rcRuler);
    EXPECT_EQ((RECT{0, c.rulerBottom, c.marginRight, 600}), view.m_rcLineNumbers);
    EXPECT_EQ((RECT{c.textLeft, c.rulerBottom, 800, 600}), view.m_rcText);
    EXPECT_EQ((600 - c.rulerBottom) / 26, view.m_nVisibleLines);
    EXPECT_EQ(c.gutter, view.m_nGutterWidth);
    EXPECT_EQ(ViewArea::Text, view.HitTest(c.textLeft, 300));
    EXPECT_EQ(ViewArea::Elsewhere, view.HitTest(c.textLeft - 1, 300));  // the blank strip
    EXPECT_EQ(c.numbers || c.marginRight ? ViewArea::LineNumbers : ViewArea::Elsewhere,
              view.HitTest(0, 300));
    EXPECT_EQ(ViewArea::Ruler, view.HitTest(10, 0));
  }
}

TEST_F(Layout, AnotherDigitRepaintsEverything) {
  Load(std::vector<std::string>(9, "x"));
  TextPos p{1, 8};
  view.InsertAt(p, "y", 1, true);  // same lines: only that row
  ASSERT_EQ(1u, host.invalidated.size());
  EXPECT_EQ((RECT{0, 3 + 8 * 26, 800, 3 + 9 * 26}), host.invalidated[0]);
  host.ClearRecords();
  view.InsertAt(p, "\r\n", 2, true);  // ten lines: the margin widens
  EXPECT_EQ(76, view.m_rcText.left);
  ASSERT_FALSE(host.invalidated.empty());
  EXPECT_EQ(host.client, host.invalidated[0]);
  host.ClearRecords();
  p = TextPos{0, 0};
  view.InsertAt(p, "\r\n", 2, true);  // eleven: from the changed line down
  ASSERT_FALSE(host.invalidated.empty());
  EXPECT_EQ((RECT{0, 3, 800, 600}), host.invalidated[0]);
}

TEST_F(Layout, EditsBeforeOnePaintKeepTheHigherLexerMark) {
  Load(std::vector<std::string>(40, "x"));
  doc.ForgetLexStates();
  DocProbe::SetLexValidLine(doc, 30);
  view.UpdateViews(UV_SAME_LINES, 20, 20);
  view.UpdateViews(UV_SAME_LINES, 10, 10);
  EXPECT_EQ(9, doc.LexValidLine());
  EXPECT_EQ(30, doc.LexPaintedLine());  // not 19: lines up to 30 may be on screen
  view.UpdateViews(UV_ALL, 0, -1);
  EXPECT_EQ(-1, doc.LexValidLine());
  EXPECT_EQ(-1, doc.LexPaintedLine());
}

using Scrolling = ViewFixture;

// The horizontal bar spans the widest line, grows as a line grows, and End on a line far
// wider than the window shows the caret, the bar agreeing with the view.
TEST_F(Scrolling, HorizontalRangeFollowsTheWidestLine) {
  std::vector<std::string> lines(30, std::string(110, 'a'));
  lines[20] = std::string(16400, 'b');
  Load(lines);
  view.SetScrollRanges(SB_HORZ);
  EXPECT_EQ(16401, host.scroll[SB_HORZ].nMax);
  view.MoveCaretTo(0, 20);
  view.OnKeyDown(VK_END, 1, 1);
  const int a = 8, w = view.m_rcText.Width();
  EXPECT_GE(view.m_nCaretX, view.m_nScrollCol * a);
  EXPECT_LT(view.m_nCaretX, view.m_nScrollCol * a + w);
  EXPECT_EQ(view.m_nScrollCol, host.scroll[SB_HORZ].nPos);
  EXPECT_LE(view.m_nScrollCol, host.scroll[SB_HORZ].nMax - int(host.scroll[SB_HORZ].nPage) + 1);

  // Without the long line: 110 columns; dragging the bar right stops at the last page.
  lines[20] = std::string(110, 'a');
  doc.DeleteContents();
  Load(lines);
  view.UpdateViews(UV_ALL, 0, -1);  // a new text, as opening a file lays it out
  view.MoveCaretTo(0, 0);  // back at the start, the view scrolled back with it
  view.SetScrollRanges(SB_HORZ);
  EXPECT_EQ(111, host.scroll[SB_HORZ].nMax);
  view.OnHScroll(SB_PAGERIGHT, 0);
  view.OnHScroll(SB_PAGERIGHT, 0);
  EXPECT_EQ(111 - int(host.scroll[SB_HORZ].nPage) + 1, view.m_nScrollCol);
  // Typing past the widest line widens the bar.
  view.MoveCaretTo(110, 3);
  for (int i = 0; i < 5; ++i) view.OnChar('z', 1, 1);
  // (at least: the view scrolled to keep the caret in sight, and the bar covers where it is)
  EXPECT_GE(host.scroll[SB_HORZ].nMax, 116);
  EXPECT_LE(view.m_nScrollCol, host.scroll[SB_HORZ].nMax - int(host.scroll[SB_HORZ].nPage) + 1);
  EXPECT_LT(view.m_nCaretX, view.m_nScrollCol * a + w);
}

TEST_F(Scrolling, BarsAndLineScrolls) {
  std::vector<std::string> lines(50, "x");
  lines[7] = std::string(300, 'y');
  Load(lines);  // two digits: the text starts at 76
  view.SetScrollRanges(SB_VERT);
  view.SetScrollRanges(SB_HORZ);
  EXPECT_EQ(50, host.scroll[SB_VERT].nMax);
  EXPECT_EQ(21u, host.scroll[SB_VERT].nPage);  // 22 visible lines, less one
  EXPECT_EQ(301, host.scroll[SB_HORZ].nMax);  // the widest line and the caret after it
  EXPECT_EQ(724u / 8, host.scroll[SB_HORZ].nPage);

  struct Case {
    int code, top;
  };
  for (Case c : {Case{SB_PAGEDOWN, 21}, Case{SB_LINEDOWN, 22}, Case{SB_LINEUP, 21},
                 Case{SB_BOTTOM, 49}, Case{SB_PAGEDOWN, 49}, Case{SB_TOP, 0},
                 Case{SB_LINEUP, 0}, Case{SB_ENDSCROLL, 0}}) {
    SCOPED_TRACE(c.code);
    host.ClearRecords();
    const int old = view.m_nTopLine;
    view.OnVScroll(c.code, 0);
    EXPECT_EQ(c.top, view.m_nTopLine);
    EXPECT_EQ(c.top, host.scroll[SB_VERT].nPos);
    if (c.top == old) {
      EXPECT_TRUE(host.scrolls.empty());
    } else {
      // The window's pixels move; nothing is repainted wholesale.
      ASSERT_EQ(1u, host.scrolls.size());
      EXPECT_EQ((old - c.top) * 26, host.scrolls[0].dy);
      EXPECT_EQ((RECT{0, 3, 800, 600}), host.scrolls[0].rc);
      EXPECT_TRUE(host.invalidated.empty());
    }
  }
  // Dragging the thumb follows it continuously.
  host.scroll[SB_VERT].nTrackPos = 30;
  view.OnVScroll(SB_THUMBTRACK, 30);
  EXPECT_EQ(30, view.m_nTopLine);

  for (Case c : {Case{SB_LINERIGHT, 1}, Case{SB_PAGERIGHT, 1 + 90}, Case{SB_RIGHT, 91},
                 Case{SB_LEFT, 0}, Case{SB_LINELEFT, 0}}) {
    SCOPED_TRACE(c.code);
    host.ClearRecords();
    const int old = view.m_nScrollCol;
    view.OnHScroll(c.code, 0);
    EXPECT_EQ(c.top, view.m_nScrollCol);
    if (c.top != old) {
      ASSERT_EQ(1u, host.scrolls.size());
      EXPECT_EQ((old - c.top) * 8, host.scrolls[0].dx);
      EXPECT_EQ((RECT{76, 0, 800, 600}), host.scrolls[0].rc);  // the ruler moves along
    }
  }
}

TEST_F(Scrolling, ShowingAPositionScrollsAQuarterIn) {
  Load(std::vector<std::string>(100, std::string(400, 'x')));
  const int w = 725;
  EXPECT_EQ(1, view.ScrollToShow(0, 2000));
  EXPECT_EQ((2000 - w + w / 4) / 8, view.m_nScrollCol);
  EXPECT_EQ(0, view.ScrollToShow(0, 2000));
  EXPECT_EQ(1, view.ScrollToShow(0, 1000));
  EXPECT_EQ((1000 - w / 4) / 8, view.m_nScrollCol);
  EXPECT_EQ(1, view.ScrollToShow(0, 10));
  EXPECT_EQ(0, view.m_nScrollCol);

  // The caret one line below the last whole one scrolls by exactly one line.
  view.MoveCaretTo(0, 21);
  EXPECT_EQ(0, view.m_nTopLine);
  view.MoveCaretTo(0, 22);
  EXPECT_EQ(1, view.m_nTopLine);
  view.MoveCaretTo(0, 60);
  EXPECT_EQ(60 - 22 + 1, view.m_nTopLine);
  view.MoveCaretTo(0, 5);
  EXPECT_EQ(5, view.m_nTopLine);
}

TEST_F(Scrolling, InvalidateLinesCutsToTheVisibleRows) {
  Load(std::vector<std::string>(100, "x"));
  view.m_nTopLine = 10;
  view.InvalidateLines(30, 5);
  ASSERT_EQ(1u, host.invalidated.size());
  EXPECT_EQ((RECT{0, 3, 800, 3 + 21 * 26}), host.invalidated[0]);
  view.InvalidateLines(0, 9);
  view.InvalidateLines(33, 90);
  EXPECT_EQ(1u, host.invalidated.size());
}

TEST_F(Scrolling, UnwrappingKeepsCaretAndSelection) {
  Load({"abcdefgh", "ij"});
  // Line 0 laid out as two segments of 4, as a wrap would.
  DocProbe::SetWrap(doc, WRAP_COLUMNS, 4);
  doc.Line(0).nLength = 4;
  doc.Line(0).nLogical = 0;
  doc.Line(0).flags &= ~std::uint32_t(ELF_HAS_EOL);
  EditLine* seg = doc.InsertLineSlots(1, 1);
  seg->flags = ELF_CONTINUATION | ELF_HAS_EOL;
  seg->nLogical = -1;
  seg->nStartCol = 4;
  seg->nLength = 4;
  seg->nSpan = 1;
  seg->pText = doc.Line(0).pText + 4;
  seg->pBlock = nullptr;
  doc.Line(2).nLogical = 1;
  DocProbe::SetLogicalLineCount(doc, 2);
  view.m_caret = TextPos{2, 1};  // "g"
  view.SetSelection(1, 0);       // from "b"
  EXPECT_EQ(0, view.SetWrapMode(WRAP_COLUMNS, 0));
  EXPECT_EQ(1, view.SetWrapMode(WRAP_NONE, 0));
  EXPECT_EQ(2, doc.LineCount());
  EXPECT_EQ(WRAP_NONE, doc.GetWrapMode());
  EXPECT_EQ((TextPos{6, 0}), view.m_caret);
  EXPECT_EQ(0, view.m_nSelFirstLine);
  EXPECT_EQ((std::pair{1, 6}), (std::pair{Line(0).nSelStart, Line(0).nSelEnd}));
  EXPECT_EQ(0, view.SetWrapMode(WRAP_NONE, 0));
}

}  // namespace
