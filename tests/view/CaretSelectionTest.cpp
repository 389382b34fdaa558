// Positions to pixels and back, the caret on screen, and the selection's ranges, counts
// and text.
#include <gtest/gtest.h>

#include <string>

#include "support/ViewFixture.h"

namespace {

using Mapping = ViewFixture;

// "\xD6\xD0" is one double-byte character (16 pixels, 2 columns).
TEST_F(Mapping, PositionToX) {
  Load({"ab\tc", "a\xD6\xD0" "b", "abcdef\tx"});
  // The third line wrapped after 6 bytes: its second segment starts at column 6.
  doc.Line(2).nLength = 6;
  doc.InsertLine(3, nullptr, 0, 0);
  doc.Line(2).flags &= ~std::uint32_t(ELF_HAS_EOL);
  EditLine& seg = doc.Line(3);
  seg.flags = ELF_CONTINUATION;
  seg.nStartCol = 6;
  seg.nLength = 2;
  seg.pText = doc.Line(2).pText + 6;
  struct Case {
    int line, offset, x, snapped;
  };
  for (Case c : {Case{0, 2, 16, 2},
                 Case{0, 3, 64, 3},   // the tab reaches column 8: 6 spaces wide
                 Case{0, 4, 72, 4},
                 Case{0, 9, 72, 4},   // past the end: clamped
                 Case{1, 2, 24, 3},   // on the trail byte: moved to the character's end
                 Case{1, 4, 32, 4},
                 Case{3, 1, 16, 1}}) {  // the segment's tab reaches column 8: 2 spaces
    SCOPED_TRACE(testing::Message() << c.line << ":" << c.offset);
    TextPos p{c.offset, c.line};
    EXPECT_EQ(c.x, view.TextPosToX(&p));
    EXPECT_EQ(c.snapped, p.nOffset);
  }
  // Logical positions to client points, clamped into the text and off trail bytes.
  struct Point {
    int offset, line;
    POINT at;
  };
  for (Point c : {Point{3, 0, {75 + 64, 3}}, Point{2, 1, {75 + 24, 3 + 26}},
                  Point{99, 0, {75 + 72, 3}}, Point{0, 99, {75, 3 + 2 * 26}}}) {
    SCOPED_TRACE(testing::Message() << c.line << ":" << c.offset);
    EXPECT_EQ(c.at, view.LogicalPosToClientPoint(c.offset, c.line));
  }
  EXPECT_EQ(8, CLumEditView::ColumnAt("ab\t", "ab\t" + 3, 8, 0));
  EXPECT_EQ(8, CLumEditView::ColumnAt("\t", "\t" + 1, 8, 6));
  EXPECT_EQ(3, CLumEditView::ColumnAt("a\xD6\xD0", "a\xD6\xD0" + 3, 8, 0));
}

TEST_F(Mapping, ClickSnapsToTheNearerEdgeAtHalfWidth) {
  Load({"abc", "\xD6\xD0z", "a\tb", std::string(1000, 'x')});
  struct Case {
    int line, x, offset, snappedX;
  };
  for (Case c : {Case{0, 0, 0, 0}, Case{0, -5, 0, 0},
                 Case{0, 3, 0, 0},     // 5 from the right edge of an 8-pixel character
                 Case{0, 4, 1, 8},     // 4 from it: half the width, rounded down
                 Case{0, 8, 1, 8},     // on a boundary
                 Case{0, 100, 3, 24},  // beyond the end
                 Case{1, 7, 0, 0}, Case{1, 8, 2, 16},
                 Case{2, 35, 1, 8},    // the tab is 56 wide, from 8 to 64
                 Case{2, 36, 2, 64},
                 Case{3, 4004, 501, 4008}}) {  // found through coarse chunks
    SCOPED_TRACE(testing::Message() << c.line << " at " << c.x);
    int x = c.x;
    EXPECT_EQ(c.offset, view.XToOffset(c.line, x));
    EXPECT_EQ(c.snappedX, x);
  }
}

// A long line is measured from the nearest known piece edge: positions far into it, the
// caret's column and clicks come out as measured from the start, and an edit of the line
// is seen at once.
TEST_F(Mapping, FarIntoALongLineAsFromItsStart) {
  // Tabs make every x depend on the column carried over an edge; double-byte characters
  // fall across some of the 4096-byte edges.
  std::string text;
  while (text.size() < 70000) text += "ab\tc\xD6\xD0" "de\t\xD6\xD0xyz";
  Load({"short", text});
  auto fromStart = [&](int offset) {
    int col = 0;
    return view.MeasureTabbedText(Line(1).pText, offset, &col, nullptr);
  };
  for (int pass = 0; pass < 2; ++pass) {
    for (int offset : {4095, 4096, 4097, 8193, 16384, 40001, 40002, 69999, int(text.size())}) {
      SCOPED_TRACE(testing::Message() << pass << " at " << offset);
      TextPos p{offset, 1};
      const int x = view.TextPosToX(&p);
      EXPECT_EQ(fromStart(p.nOffset), x);
      EXPECT_TRUE(p.nOffset == offset || p.nOffset == offset + 1);  // off a trail byte
      int back = x;
      EXPECT_EQ(p.nOffset, view.XToOffset(1, back));
      EXPECT_EQ(x, back);
      view.MoveCaretTo(p.nOffset, 1);
      EXPECT_EQ(CLumEditView::ColumnAt(Line(1).pText, Line(1).pText + p.nOffset, 8, 0),
                view.m_nCaretCol);
    }
    // Its first letter overtyped with a tab: same length, everything after it moves.
    TextPos at{0, 1};
    view.ReplaceRange(at, TextPos{1, 1}, "\t", 1, true);
    ASSERT_EQ(int(text.size()), Line(1).nLength);
  }
}

TEST_F(Mapping, CaretShowsInsideTheTextAreaOnly) {
  Load({"abc", "def"});
  host.focus = true;
  view.OnSetFocus();
  EXPECT_TRUE(host.caret.Visible());
  EXPECT_EQ(2, host.caret.width);
  EXPECT_EQ(16, host.caret.height);
  view.MoveCaretTo(2, 1);
  // Text left 75, top 3; the caret stands half the gap below the line's top.
  EXPECT_EQ((POINT{75 + 16, 3 + 26 + 5}), host.caret.pos);
  EXPECT_EQ(2, view.m_nCaretCol);
  view.m_nScrollCol = 10;  // the caret is now left of the text area
  view.PlaceCaret(view.m_nCaretX, PC_KEEP, PC_KEEP);
  EXPECT_EQ((POINT{-2, -16}), host.caret.pos);
  EXPECT_TRUE(host.caret.exists);
  view.OnKillFocus();
  EXPECT_FALSE(host.caret.exists);
}

using Selection = ViewFixture;

TEST_F(Selection, CountsAndTextAcrossLines) {
  struct Case {
    int eolType, bytes;
  };
  for (Case c : {Case{EOL_CRLF, 9}, Case{EOL_LF, 7}}) {
    SCOPED_TRACE(c.eolType);
    doc.DeleteContents();
    Load({"abc", std::string("d\0", 2), "fg"}, c.eolType);
    view.m_caret = TextPos{1, 2};
    view.SetSelection(1, 0);
    EXPECT_EQ(0, view.m_nSelFirstLine);
    EXPECT_EQ(2, view.m_nSelLastLine);
    EXPECT_EQ(c.bytes, view.m_nSelBytes);
    EXPECT_EQ((std::pair{1, 4}), (std::pair{Line(0).nSelStart, Line(0).nSelEnd}));
    EXPECT_EQ((std::pair{0, 3}), (std::pair{Line(1).nSelStart, Line(1).nSelEnd}));
    EXPECT_EQ((std::pair{0, 1}), (std::pair{Line(2).nSelStart, Line(2).nSelEnd}));
    // Copied with CR LF whatever the document's breaks; the zero byte comes out as a space.
    EXPECT_EQ(9, view.GetSelectedByteCount(EOL_CRLF, false));
    char buf[64];
    EXPECT_EQ(9, view.GetSelectedText(EOL_CRLF, buf, sizeof buf));
    EXPECT_EQ("bc\r\nd \r\nf", std::string(buf));
    // A buffer too small stops before a break that does not fit.
    EXPECT_EQ(2, view.GetSelectedText(EOL_CRLF, buf, 4));
    EXPECT_EQ("bc", std::string(buf));
    TextPos a;
    view.GetAnchor(&a);
    EXPECT_EQ((TextPos{1, 0}), a);
  }
}

TEST_F(Selection, EdgeSpans) {
  Load({"abc", "de"});
  view.m_caret = TextPos{0, 1};
  view.SetSelection(1, 0);  // from inside line 0 to the start of line 1
  EXPECT_EQ(1, view.m_nSelLastLine);
  EXPECT_EQ((std::pair{0, 0}), (std::pair{Line(1).nSelStart, Line(1).nSelEnd}));
  EXPECT_EQ(2 + 2, view.m_nSelBytes);
  // A click at the end of a multi-line selection is outside it (line 1, x 0 → offset 0).
  EXPECT_FALSE(view.IsPointInSelection(75, 3 + 26 + 1));
  EXPECT_TRUE(view.IsPointInSelection(75 + 8, 3 + 1));

  view.m_caret = TextPos{2, 0};
  view.SetSelection(2, 0);
  EXPECT_EQ(-1, view.m_nSelFirstLine);
  EXPECT_EQ(0, view.m_nSelBytes);

  view.SetSelection(0, 0);  // one line, 0..2: its end is inside
  EXPECT_TRUE(view.IsPointInSelection(75 + 16, 3 + 1));
  EXPECT_FALSE(view.IsPointInSelection(75 + 24, 3 + 1));
  TextPos s, e;
  EXPECT_TRUE(view.GetSelectionBounds(&s, &e));
  EXPECT_EQ((TextPos{0, 0}), s);
  EXPECT_EQ((TextPos{2, 0}), e);
  view.ClearSelection();
  EXPECT_FALSE(view.GetSelectionBounds(&s, &e));
  EXPECT_EQ((TextPos{-1, -1}), s);
}

TEST_F(Selection, ColumnBlockCopiesEachLineWithABreak) {
  Load({"abcdef", "a", "abcdef"});
  view.SetColumnSelection(RECT{40, 2 * 26 + 3, 16, 1});  // corners in any order
  EXPECT_EQ(SelMode::Column, view.m_nSelMode);
  EXPECT_EQ(6, view.m_nSelBytes);
  EXPECT_EQ((RECT{16, 1, 40, 55}), view.m_rcColumnBlock);
  EXPECT_EQ((std::pair{1, 1}), (std::pair{Line(1).nSelStart, Line(1).nSelEnd}));
  EXPECT_EQ(12, view.GetSelectedByteCount(EOL_CRLF, true));
  EXPECT_EQ(6, view.GetSelectedByteCount(EOL_CRLF, false));
  char buf[64];
  EXPECT_EQ(12, view.GetSelectedText(EOL_CRLF, buf, sizeof buf));
  EXPECT_EQ("cde\r\n\r\ncde\r\n", std::string(buf));
  // Beyond the short line's end, the block still counts as selected.
  EXPECT_TRUE(view.IsPointInSelection(75 + 30, 3 + 26 + 1));
  EXPECT_FALSE(view.IsPointInSelection(75 + 41, 3 + 26 + 1));
  // A stream selection ends the block and repaints everything.
  host.ClearRecords();
  view.m_caret = TextPos{1, 0};
  view.SetSelection(0, 0);
  EXPECT_EQ(SelMode::Stream, view.m_nSelMode);
  ASSERT_FALSE(host.invalidated.empty());
  EXPECT_EQ(host.client, host.invalidated.back());
}

TEST_F(Selection, DeletingAndCollapsing) {
  Load({"abcdef", "ab", "abcdef"});
  view.SetColumnSelection(RECT{8, 1, 24, 2 * 26 + 1});
  doc.BeginUndoGroup(2);
  view.DeleteSelection();
  doc.EndUndoGroup();
  EXPECT_EQ("adef", std::string(Line(0).pText, 4));
  EXPECT_EQ("a", std::string(Line(1).pText, 1));
  EXPECT_EQ("adef", std::string(Line(2).pText, 4));
  EXPECT_EQ(-1, view.m_nSelFirstLine);

  view.SelectRange(0, 1, 2, 2);
  EXPECT_EQ((TextPos{2, 2}), view.m_caret);
  view.CollapseSelection(VK_LEFT);
  EXPECT_EQ((TextPos{1, 0}), view.m_caret);
  EXPECT_EQ(-1, view.m_nSelFirstLine);
  view.SelectRange(0, 0, -1, 0);  // everything
  EXPECT_EQ(0, view.m_nSelFirstLine);
  EXPECT_EQ((TextPos{4, 2}), view.m_caret);
}

TEST_F(Selection, RepaintsOnlyTheChangedSpan) {
  std::vector<std::string> lines(10, "text");
  Load(lines);
  view.m_caret = TextPos{0, 5};
  view.SetSelection(0, 2);  // lines 2..5
  host.ClearRecords();
  view.m_caret = TextPos{0, 7};
  view.SetSelection(0, 2);  // only the far end moved: 5..7
  ASSERT_EQ(1u, host.invalidated.size());
  EXPECT_EQ((RECT{0, 3 + 5 * 26, 800, 3 + 8 * 26}), host.invalidated[0]);
}

TEST_F(Selection, PrimitivesRecordUndo) {
  Load({"abc"});
  doc.BeginUndoGroup(1);
  TextPos p{1, 0};
  view.InsertAt(p, "XY", 2, true);
  EXPECT_EQ((TextPos{3, 0}), p);
  EXPECT_EQ((TextPos{3, 0}), view.m_caret);
  TextPos from{0, 0};
  view.ReplaceRange(from, TextPos{1, 0}, "Z", 1, true);
  doc.EndUndoGroup();
  EXPECT_EQ("ZXYbc", std::string(Line(0).pText, 5));
  TextPos out;
  doc.UndoStep(out);
  EXPECT_EQ("abc", std::string(Line(0).pText, 3));
}

}  // namespace
