// Display and logical positions, and text read out of the store.
#include <gtest/gtest.h>

#include <string>

#include "EditDocTestUtil.h"
#include "engine/EditDoc.h"

using doctest_util::Fill;
using doctest_util::Wrap;

namespace {

// Logical lines "first", a 25-byte line shown as 10 + 10 + 5 bytes, and "last":
// display lines 0 | 1 2 3 | 4.
struct WrappedDoc : ::testing::Test {
  CLumEditDoc doc;
  // The expected positions in the tests rest on this layout, 1 + 3 + 1 display lines for 3 logical
  // ones. A failed assertion here keeps the test body from running.
  void SetUp() override {
    Fill(doc, {"first", "0123456789abcdefghijKLMNO", "last"});
    Wrap(doc, 1, {10, 10, 5});
    ASSERT_EQ(doc.LineCount(), 5);
    ASSERT_EQ(doc.LogicalLineCount(), 3);
  }
};

}  // namespace

TEST_F(WrappedDoc, LogicalOffsetsLandOnTheirSegments) {
  struct Case { TextPos logical; TextPos display; };
  for (Case c : {Case{{0, 1}, {0, 1}},     // start of the head
                 Case{{10, 1}, {10, 1}},   // a segment's end stays on that segment
                 Case{{11, 1}, {1, 2}},
                 Case{{20, 1}, {10, 2}},
                 Case{{25, 1}, {5, 3}},
                 Case{{2, 2}, {2, 4}},
                 Case{{3, 0}, {3, 0}}}) {
    TextPos p = c.logical;
    doc.NormalizePos(p);
    EXPECT_EQ(p, c.display) << c.logical.nOffset << "," << c.logical.nLine;
    // And back.
    doc.ToLogicalPos(p);
    EXPECT_EQ(p, c.logical);
  }
  // Going back adds the lengths of the earlier segments: 10 + 10 + 3 = 23.
  TextPos p{3, 3};
  doc.ToLogicalPos(p);
  EXPECT_EQ(p, (TextPos{23, 1}));
}

TEST_F(WrappedDoc, HeadsAndCountsOfDisplayLines) {
  EXPECT_EQ(doc.GetHeadLine(3), 1);
  EXPECT_EQ(doc.GetHeadLine(4), 4);
  EXPECT_EQ(doc.GetPrevHead(3), 0);
  EXPECT_EQ(doc.GetPrevHead(4), 1);
  EXPECT_EQ(doc.GetPrevHead(0), -1);
  EXPECT_EQ(doc.GetNextHead(1), 4);
  EXPECT_EQ(doc.GetNextHead(4), -1);
  // Asking from a middle segment still counts the whole logical line.
  EXPECT_EQ(doc.CountDisplayLines(2), 3);
  EXPECT_EQ(doc.CountDisplayLines(4), 1);
  // ToHeadLine keeps display numbering and adds the skipped segment, 10 + 4 = 14.
  // DisplayToLogicalLine below changes the line number, 4 to 2, and leaves the offset.
  TextPos p{4, 2};
  doc.ToHeadLine(p);
  EXPECT_EQ(p, (TextPos{14, 1}));
  p = TextPos{4, 4};
  doc.DisplayToLogicalLine(p);
  EXPECT_EQ(p, (TextPos{4, 2}));
}

TEST_F(WrappedDoc, ValidityAndClampingUseLogicalLengths) {
  // The offset just after the last byte is valid, so 25 passes and 26 does not.
  EXPECT_TRUE(doc.IsValidLogicalPos(1, 25));
  EXPECT_FALSE(doc.IsValidLogicalPos(1, 26));
  EXPECT_FALSE(doc.IsValidLogicalPos(3, 0));
  EXPECT_FALSE(doc.IsValidLogicalPos(0, -1));
  EXPECT_EQ(doc.ClampLogicalLine(-4), 0);
  EXPECT_EQ(doc.ClampLogicalLine(9), 2);
  EXPECT_EQ(doc.ClampLogicalOffset(1, 99), 25);
  EXPECT_EQ(doc.ClampLine(99), 4);
  // ClampOffset takes a display line and stops at that segment's 10 bytes, whereas
  // ClampLogicalOffset above allows all 25.
  EXPECT_EQ(doc.ClampOffset(2, 99), 10);
  EXPECT_EQ(doc.ClampOffset(2, -3), 0);

  TextPos far{99, 7};
  doc.NormalizePos(far);
  EXPECT_EQ(far, (TextPos{4, 4}));
  TextPos negative{-5, 1};
  doc.NormalizePos(negative);
  EXPECT_EQ(negative, (TextPos{0, 1}));

  // Unlike NormalizePos, LogicalToDisplay does not clamp a bad line: the position goes to the
  // start of the document.
  TextPos invalid{3, 17};
  doc.LogicalToDisplay(invalid);
  EXPECT_EQ(invalid, (TextPos{0, 0}));
}

TEST_F(WrappedDoc, BrokenNumberingCannotTrapLogicalToDisplay) {
  // Every way numbering can break: all equal, reversed, far out of range.
  for (int variant = 0; variant < 3; ++variant) {
    // These are the three head lines. The variants number them 0, 0, 0, then 4, 3, 0, then 1000,
    // 1001, 1004.
    for (int i : {0, 1, 4}) {
      int n = variant == 0 ? 0 : variant == 1 ? 4 - i : 1000 + i;
      doc.Line(i).nLogical = n;
    }
    for (int l = 0; l < 3; ++l) {
      TextPos p{0, l};
      doc.LogicalToDisplay(p);
      // With broken numbers no particular line can be expected; the call must return and land on
      // an existing head.
      EXPECT_GE(p.nLine, 0);
      EXPECT_LT(p.nLine, doc.LineCount());
      EXPECT_EQ(doc.Line(p.nLine).flags & ELF_CONTINUATION, 0u);
    }
  }
}

TEST_F(WrappedDoc, CharIndexCountsBreaksButNotSegmentEnds) {
  // "first" + break = 6; the wrapped line's segments join without a break.
  EXPECT_EQ(doc.GetCharIndex({0, 1}), 6);
  // 6 for "first" and its break, 10 for the first segment, 1 into the second. A break counts as
  // one position even though CR LF is two bytes.
  EXPECT_EQ(doc.GetCharIndex({1, 2}), 17);
  EXPECT_EQ(doc.GetCharIndex({0, 4}), 6 + 25 + 1);
  TextPos p;
  doc.GetPosFromCharIndex(17, p);
  EXPECT_EQ(p, (TextPos{1, 2}));
  doc.GetPosFromCharIndex(16, p);  // a segment's end, not the next one's start
  EXPECT_EQ(p, (TextPos{10, 1}));
}

TEST(Positions, CharIndexAndItsInverse) {
  CLumEditDoc doc;
  Fill(doc, {"ab", "cde", "fg"});
  // 2 + 1 for "ab" and its break, 3 + 1 for "cde" and its break.
  EXPECT_EQ(doc.GetCharIndex({0, 2}), 7);
  EXPECT_EQ(doc.GetCharIndex({3, 1}), 6);
  EXPECT_EQ(doc.GetCharIndex({4, 1}), 0);   // beyond the line
  EXPECT_EQ(doc.GetCharIndex({-1, 1}), 0);
  struct Case { int index; TextPos pos; };
  // The inverse clamps: 1000 gives the end of the text and -5 its start. An index on a break, such
  // as 2, is the end of its line.
  for (Case c : {Case{0, {0, 0}}, Case{2, {2, 0}}, Case{3, {0, 1}}, Case{7, {0, 2}},
                 Case{9, {2, 2}}, Case{1000, {2, 2}}, Case{-5, {0, 0}}}) {
    TextPos p;
    doc.GetPosFromCharIndex(c.index, p);
    EXPECT_EQ(p, c.pos) << c.index;
  }
}

TEST(Positions, UnwrappedDocumentsMapLinesOneToOne) {
  CLumEditDoc doc;
  Fill(doc, {"ab", "cde"});
  TextPos p{3, 1};
  doc.NormalizePos(p);
  EXPECT_EQ(p, (TextPos{3, 1}));
  doc.ToLogicalPos(p);
  EXPECT_EQ(p, (TextPos{3, 1}));
  EXPECT_EQ(doc.CountDisplayLines(1), 1);
}

TEST(TextAccess, BreakTextsAndSizes) {
  EXPECT_EQ(CLumEditDoc::GetEolSize(0), 2);
  EXPECT_EQ(CLumEditDoc::GetEolSize(1), 1);
  EXPECT_EQ(CLumEditDoc::GetEolSize(2), 1);
  // A type outside 0 to 2 falls back to CR LF; the text functions below do the same.
  EXPECT_EQ(CLumEditDoc::GetEolSize(7), 2);
  EXPECT_STREQ(CLumEditDoc::GetEolText(0), "\r\n");
  EXPECT_STREQ(CLumEditDoc::GetEolText(1), "\n");
  EXPECT_STREQ(CLumEditDoc::GetEolText(2), "\r");
  EXPECT_STREQ(CLumEditDoc::GetEolText(5), "\r\n");
  // Wrapped in a string so that the characters are compared and not the pointers.
  EXPECT_EQ(std::u16string(CLumEditDoc::GetEolTextW(2)), u"\r");
  EXPECT_EQ(std::u16string(CLumEditDoc::GetEolTextW(-1)), u"\r\n");
}

TEST(TextAccess, CopyTextNeverWritesHalfABreakNorJoinsLines) {
  CLumEditDoc doc;
  Fill(doc, {"ab", "cd"});
  struct Case { int cap; int eol; TextPos to; std::string want; };
  for (const Case& c : {
           // Capacity 5 takes 2 + 2 bytes and one more, the "c". At capacity 3 the two-byte break
           // does not fit after "ab", and copying stops there instead of going on with "cd".
           Case{6, 0, {2, 1}, "ab\r\ncd"},
           Case{5, 0, {2, 1}, "ab\r\nc"},
           Case{4, 0, {2, 1}, "ab\r\n"},
           Case{3, 0, {2, 1}, "ab"},   // one byte short of text and break: no half break
           Case{3, 0, {0, 1}, "ab"},
           Case{1, 0, {2, 1}, "a"},
           Case{3, 1, {2, 1}, "ab\n"},
           Case{9, 2, {2, 1}, "ab\rcd"},
       }) {
    char buf[16] = {};
    int n = doc.CopyText({0, 0}, c.to, buf, c.cap, c.eol);
    EXPECT_EQ(std::string(buf, std::size_t(n)), c.want) << "cap " << c.cap;
    // Once the buffer is large enough, both functions must agree, so a caller can size it with
    // GetTextLength.
    if (c.cap >= doc.GetTextLength({0, 0}, c.to, c.eol)) {
      EXPECT_EQ(n, doc.GetTextLength({0, 0}, c.to, c.eol));
    }
  }
  char buf[8];
  EXPECT_EQ(doc.CopyText({1, 1}, {2, 1}, buf, 8, 0), 1);
  EXPECT_EQ(buf[0], 'd');
}

TEST_F(WrappedDoc, TextAcrossSegmentsHasNoBreakBetweenThem) {
  // Two bytes remain on segment 1 after offset 8, and two more come from segment 2.
  EXPECT_EQ(doc.GetTextLength({8, 1}, {2, 2}, 0), 4);
  EXPECT_EQ(doc.GetTextLength({3, 0}, {1, 4}, 0), 2 + 2 + 25 + 2 + 1);
  EXPECT_EQ(doc.GetTextLength({3, 0}, {1, 4}, 1), 2 + 1 + 25 + 1 + 1);
  char buf[64];
  int n = doc.CopyText({3, 0}, {1, 4}, buf, sizeof buf, 1);
  EXPECT_EQ(std::string(buf, std::size_t(n)), "st\n0123456789abcdefghijKLMNO\nl");
}

TEST(TextAccess, GetLineTextNeverSplitsADoubleByteCharacter) {
  CLumEditDoc doc;
  const std::string zhong = "\xD6\xD0";  // one double-byte character
  Fill(doc, {"ab" + zhong, "x"});
  char buf[8];
  // One byte is kept for the terminator, so 3 remain: "ab" and half a character. The half is
  // dropped and 2 is returned.
  EXPECT_EQ(doc.GetLineText(0, buf, 4), 2);
  EXPECT_STREQ(buf, "ab");
  EXPECT_EQ(doc.GetLineText(0, buf, 5), 4);
  EXPECT_EQ(std::string(buf), "ab" + zhong);
  EXPECT_EQ(doc.GetLineText(0, buf, 1), 0);
  EXPECT_STREQ(buf, "");
  buf[0] = 'z';
  EXPECT_EQ(doc.GetLineText(5, buf, 8), 0);  // invalid line: empty string
  EXPECT_STREQ(buf, "");
  buf[0] = 'z';
  EXPECT_EQ(doc.GetLineText(0, buf, 0), 0);  // no room: nothing written
  EXPECT_EQ(buf[0], 'z');
  EXPECT_EQ(doc.GetLineText(0, nullptr, 8), 0);
}

TEST_F(WrappedDoc, GetLineTextReadsTheWholeLogicalLine) {
  char buf[64];
  EXPECT_EQ(doc.GetLineText(1, buf, sizeof buf), 25);
  EXPECT_STREQ(buf, "0123456789abcdefghijKLMNO");
  EXPECT_EQ(doc.GetLineText(2, buf, sizeof buf), 4);
  EXPECT_STREQ(buf, "last");
}
