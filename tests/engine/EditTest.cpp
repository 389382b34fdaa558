/*
 * Edits small documents through InsertText and DeleteText, then checks the resulting lines, the
 * byte length, the line flags and the position handed back. The position argument is both input
 * and output: an insertion leaves it behind the new text, a deletion at the start of the gap. Most
 * tests pass no view. The EditView ones pass a FakeView, which logs the calls the document makes,
 * so that repaint range and caret placement can be checked without a window. The last test also
 * steps through GB18030 text with the caret functions and undoes each deletion.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EditDoc.h"
#include "EditTestUtil.h"
#include "base/TypeInfo.h"
#include "syntax/CharClass.h"

using namespace edittest;
using Lines_t = std::vector<std::string>;

namespace {

struct InsertCase {
  // Doubles as the suffix of the generated test's name, so it must be unique in the table and hold
  // only letters, digits and underscores.
  const char* name;
  std::string before;  // CR LF separated
  TextPos at;
  std::string text;
  Lines_t after;
  TextPos pos;  // where the caret ends
};

class InsertTable : public ::testing::TestWithParam<InsertCase> {};

TEST_P(InsertTable, SplitsOnlyAtCrLf) {
  const InsertCase& c = GetParam();
  CLumEditDoc doc;
  Fill(doc, c.before);
  int length = doc.GetDocLength();
  TextPos p = c.at;
  doc.InsertText(p, c.text.data(), int(c.text.size()), nullptr);
  EXPECT_EQ(Lines(doc), c.after);
  EXPECT_EQ(p, c.pos);
  EXPECT_EQ(doc.LogicalLineCount(), int(c.after.size()));
  // The sum also holds for a CR or LF that stays in its line: "\r\r\n" adds one byte of text and a
  // two-byte break, three in all, just as many as were passed in.
  EXPECT_EQ(doc.GetDocLength(), length + int(c.text.size()));  // CR LF style: 2 bytes a break
  EXPECT_TRUE(doc.IsModified());
  // A break is a flag on the line it ends, so each line but the last must carry it.
  for (int i = 0; i + 1 < doc.LineCount(); ++i) EXPECT_TRUE(doc.Line(i).flags & ELF_HAS_EOL);
  EXPECT_FALSE(doc.Line(doc.LineCount() - 1).flags & ELF_HAS_EOL);
}

// Failure messages name the case rather than dumping its bytes.
void PrintTo(const InsertCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(
    Edit, InsertTable,
    ::testing::Values(
        InsertCase{"LoneLfAndCrStayInLine", "ab", {1, 0}, "x\ny\rz", {"ax\ny\rzb"}, {6, 0}},
        InsertCase{"CrLfAtLineEnd", "abc\r\ndef", {3, 0}, "\r\n", {"abc", "", "def"}, {0, 1}},
        InsertCase{"TextEndingInCrLfAtLineStart", "abc\r\ndef", {0, 1}, "xy\r\n",
                   {"abc", "xy", "def"}, {0, 2}},
        InsertCase{"ManyLinesMidLine", "abcd", {2, 0}, "1\r\n\r\n2\r\n3",
                   {"ab1", "", "2", "3cd"}, {1, 3}},
        InsertCase{"CrBeforeCrLf", "ab", {1, 0}, "\r\r\n", {"a\r", "b"}, {0, 1}},
        InsertCase{"TrailingCrDoesNotSplit", "ab", {2, 0}, "x\r", {"abx\r"}, {4, 0}},
        InsertCase{"DoubleByteText", "a", {1, 0}, "\xd6\xd0\r\n\xce\xc4",
                   {"a\xd6\xd0", "\xce\xc4"}, {2, 1}},
        InsertCase{"IntoEmptyDocument", "", {0, 0}, "\r\n", {"", ""}, {0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Edit, LfStyleDocumentCountsOneBytePerBreak) {
  CLumEditDoc doc;
  Fill(doc, "ab");
  doc.SetEolType(EOL_LF);
  ASSERT_EQ(doc.GetDocLength(), 2);
  TextPos p{2, 0};
  doc.InsertText(p, "\r\n", 2, nullptr);
  // The text passed in still separates lines with CR LF, but the break counts by the document's
  // style: 2 + 1 = 3.
  EXPECT_EQ(doc.GetDocLength(), 3);
  p = TextPos{0, 1};
  doc.InsertText(p, "x\r\ny\r\nz", 7, nullptr);
  // Seven bytes go in and five are counted: three letters and two breaks of one byte each.
  EXPECT_EQ(doc.GetDocLength(), 3 + 5);
  // Joining two lines takes one break of the document's size away.
  TextPos from{0, 1};
  // Takes out "x" and the break behind it, so the length drops from 8 to 6.
  doc.DeleteText(from, TextPos{0, 2}, nullptr);
  EXPECT_EQ(Lines(doc), (Lines_t{"ab", "y", "z"}));
  EXPECT_EQ(doc.GetDocLength(), 2 + 1 + 1 + 1 + 1);
}

TEST(Edit, JoiningLinesKeepsOnlyTheUpperLinesLexerState) {
  CLumEditDoc doc;
  Fill(doc, "ab\r\ncd\r\nef");
  // The bits are or-ed in because the same word holds ELF_HAS_EOL, which the join depends on.
  doc.Line(0).flags |= 0x01000000;
  doc.Line(1).flags |= 0x02000000;
  doc.Line(2).flags |= 0x04000000;
  TextPos from{2, 0};
  doc.DeleteText(from, TextPos{0, 1}, nullptr);
  ASSERT_EQ(Lines(doc), (Lines_t{"abcd", "ef"}));
  EXPECT_EQ(doc.Line(0).flags & ELF_LEX_MASK, 0x01000000u);
  EXPECT_EQ(doc.Line(1).flags & ELF_LEX_MASK, 0x04000000u);
  EXPECT_EQ(from, (TextPos{2, 0}));
}

TEST(Edit, SplittingALineGivesItsLexerStateToTheFirstPart) {
  CLumEditDoc doc;
  Fill(doc, "abcd");
  doc.Line(0).flags |= 0x01000000;
  TextPos p{2, 0};
  doc.InsertText(p, "\r\n", 2, nullptr);
  EXPECT_EQ(doc.Line(0).flags & ELF_LEX_MASK, 0x01000000u);
  EXPECT_EQ(doc.Line(1).flags & ELF_LEX_MASK, 0u);
}

TEST(Edit, DeletingTheLastLinesTextLeavesAnEmptyLastLine) {
  CLumEditDoc doc;
  Fill(doc, "ab\r\ncd");
  TextPos from{0, 1};
  doc.DeleteText(from, TextPos{2, 1}, nullptr);
  EXPECT_EQ(Lines(doc), (Lines_t{"ab", ""}));
  EXPECT_FALSE(doc.Line(1).flags & ELF_HAS_EOL);
  // An empty line holds no text pointer at all, so code reading a line must check the length or
  // the pointer first.
  EXPECT_EQ(doc.Line(1).pText, nullptr);
  EXPECT_EQ(doc.GetDocLength(), 4);
  // And the break before it: the document ends at the first line again.
  from = TextPos{2, 0};
  doc.DeleteText(from, TextPos{0, 1}, nullptr);
  EXPECT_EQ(Lines(doc), (Lines_t{"ab"}));
  EXPECT_FALSE(doc.Line(0).flags & ELF_HAS_EOL);
  EXPECT_EQ(doc.GetDocLength(), 2);
  EXPECT_EQ(doc.LogicalLineCount(), 1);
}

TEST(Edit, DeleteAcrossManyLinesCountsEveryBreak) {
  CLumEditDoc doc;
  Fill(doc, "abc\r\n\r\nxyz\r\n12\r\nend");
  const int before = doc.GetDocLength();
  TextPos from{1, 0};
  doc.DeleteText(from, TextPos{1, 3}, nullptr);
  EXPECT_EQ(Lines(doc), (Lines_t{"a2", "end"}));
  // The terms in order: "bc", its break, the empty line, its break, "xyz", its break, and the "1"
  // of "12". That is 12 of 19 bytes, leaving 7 for "a2", a break and "end".
  EXPECT_EQ(doc.GetDocLength(), before - (2 + 2 + 0 + 2 + 3 + 2 + 1));
  EXPECT_EQ(doc.LogicalLineCount(), 2);
}

TEST(Edit, EveryEditSetsTheModifiedFlagWithoutAView) {
  CLumEditDoc doc;
  Fill(doc, "ab");
  TextPos from{1, 0};
  doc.DeleteText(from, TextPos{1, 0}, nullptr);  // removes nothing
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(doc.GetDocLength(), 2);
}

TEST(Edit, TypingAtTheEndOfTheNewestLineGrowsItInPlace) {
  CLumEditDoc doc;
  Fill(doc, "first\r\nsecond");
  TextPos p = End(doc);
  doc.InsertText(p, "x", 1, nullptr);
  // Taken after the first insertion, which may still move the line's text to a new place. From
  // here on the address has to stay the same.
  const char* text = doc.Line(1).pText;
  for (int i = 0; i < 100; ++i) doc.InsertText(p, "y", 1, nullptr);
  EXPECT_EQ(doc.Line(1).pText, text);
  EXPECT_EQ(Line(doc, 1), "secondx" + std::string(100, 'y'));
}

// A view that records what the document asks of it. Every character is 10 pixels wide.
class FakeView : public IEditView {
 public:
  TextPos caret{};
  int caretX = 0;
  int caretCol = 0;
  struct Update { int kind, first, last; };
  std::vector<Update> updates;
  std::vector<int> measured;  // lengths handed to MeasureTabbedText
  // These start at -1 so that a caret placed at x 0 can be told from one that was never placed.
  int placedX = -1, placedColumn = -1, placedPreferred = -1;
  int shownLine = -1, shownX = -1;

  void UpdateViews(int kind, int first, int last) override { updates.push_back({kind, first, last}); }
  TextPos GetCaret() const override { return caret; }
  void SetCaret(TextPos p) override { caret = p; }
  int GetCaretX() const override { return caretX; }
  void SetCaretX(int x) override { caretX = x; }
  int GetCaretCol() const override { return caretCol; }
  // Logs the length of each run, so a test can tell whether the document measured just the new
  // text, a whole line or nothing.
  int MeasureTabbedText(const char*, int len, int) override {
    measured.push_back(len);
    return len * 10;
  }
  int TextPosToX(TextPos p) override { return p.nOffset * 10; }
  int ScrollToShow(int line, int x) override {
    shownLine = line, shownX = x;
    return 0;
  }
  void PlaceCaret(int x, int column, int preferred) override {
    placedX = x, placedColumn = column, placedPreferred = preferred;
    caretX = x;
  }
};

TEST(EditView, TypingAtTheCaretMeasuresOnlyTheTypedRun) {
  CLumEditDoc doc;
  Fill(doc, "abc\r\ndef");
  FakeView view;
  view.caret = TextPos{3, 0};
  view.caretX = 1000;  // deliberately not 3 * 10: the old x is taken as it is
  TextPos p = view.caret;
  doc.InsertText(p, "xy", 2, &view);
  EXPECT_EQ(p, (TextPos{5, 0}));
  EXPECT_EQ(view.caret, p);
  EXPECT_EQ(view.measured, std::vector<int>{2});
  // 1000 + 2 * 10. Measuring the line from its start would have given 50.
  EXPECT_EQ(view.placedX, 1020);
  EXPECT_EQ(view.placedPreferred, 1);
  ASSERT_EQ(view.updates.size(), 1u);
  EXPECT_EQ(view.updates[0].kind, 4);
  EXPECT_EQ(view.updates[0].first, 0);
  EXPECT_EQ(view.updates[0].last, 0);
}

TEST(EditView, EnterSendsALineCountChangeToTheEnd) {
  CLumEditDoc doc;
  Fill(doc, "abc\r\ndef");
  FakeView view;
  view.caret = TextPos{3, 1};
  TextPos p = view.caret;
  doc.InsertText(p, "\r\n", 2, &view);
  ASSERT_EQ(view.updates.size(), 1u);
  // Kind 8 with last -1 reaches from the split line to the end of the document, since the lines
  // below have moved. An edit that stays within one line sends kind 4 with that line as both first
  // and last.
  EXPECT_EQ(view.updates[0].kind, 8);
  EXPECT_EQ(view.updates[0].first, 1);
  EXPECT_EQ(view.updates[0].last, -1);
  EXPECT_TRUE(view.measured.empty());
  EXPECT_EQ(view.caret, (TextPos{0, 2}));
  EXPECT_EQ(view.placedX, 0);
}

TEST(EditView, InsertingAwayFromTheCaretPlacesItByPosition) {
  CLumEditDoc doc;
  Fill(doc, "abc");
  FakeView view;
  view.caret = TextPos{0, 0};
  TextPos p{2, 0};
  doc.InsertText(p, "xy", 2, &view);
  EXPECT_TRUE(view.measured.empty());
  // The caret was not at the insertion point, so its old x is no base to add to. The x comes from
  // TextPosToX for offset 4 instead; adding the run's width to the old x would have given 20.
  EXPECT_EQ(view.placedX, 40);
  EXPECT_EQ(view.caret, (TextPos{4, 0}));
}

TEST(EditView, BackspaceMovesTheCaretAndItsPreferredX) {
  CLumEditDoc doc;
  Fill(doc, "abc\r\ndef");
  FakeView view;
  // The caret stands at the end of the removed range, which is what makes this a backspace. In a
  // forward delete it stands at the start.
  view.caret = TextPos{0, 1};
  view.caretX = 0;
  TextPos from{3, 0};
  doc.DeleteText(from, TextPos{0, 1}, &view);
  EXPECT_EQ(from, (TextPos{3, 0}));
  EXPECT_EQ(view.caretX, 30);
  EXPECT_EQ(view.placedPreferred, 1);
  ASSERT_EQ(view.updates.size(), 1u);
  EXPECT_EQ(view.updates[0].kind, 8);
  EXPECT_EQ(view.updates[0].last, -1);
}

TEST(EditView, ForwardDeleteKeepsTheCaretsXAndPreferredX) {
  CLumEditDoc doc;
  Fill(doc, "abcdef");
  FakeView view;
  view.caret = TextPos{2, 0};
  view.caretX = 777;
  TextPos from{2, 0};
  doc.DeleteText(from, TextPos{4, 0}, &view);
  EXPECT_EQ(Line(doc, 0), "abef");
  // Working the x out again from offset 2 would give 20, so 777 shows that the old value was kept.
  EXPECT_EQ(view.placedX, 777);
  EXPECT_EQ(view.placedPreferred, 0);
  EXPECT_EQ(view.shownX, 777);
  ASSERT_EQ(view.updates.size(), 1u);
  EXPECT_EQ(view.updates[0].kind, 4);
  EXPECT_EQ(view.updates[0].last, 0);
}

}  // namespace

namespace {

int CountBlocks(const CLumEditDoc& doc) {
  int n = 0;
  for (TextBlock* b = doc.TextBlocks(); b; b = b->pNext) ++n;
  return n;
}

TEST(Edit, DeletingManyLinesFreesTheBlocksItEmpties) {
  CLumEditDoc doc;
  std::string text;
  for (int i = 0; i < 5000; ++i) text += std::string(58, char('a' + i % 26)) + "\r\n";
  Fill(doc, text);
  const int blocks = CountBlocks(doc);
  // Makes sure the text really spreads over several blocks; otherwise the bound after the deletion
  // would prove nothing.
  ASSERT_GE(blocks, 4);
  TextPos from{10, 100};
  doc.DeleteText(from, TextPos{20, 4900}, nullptr);
  EXPECT_LE(CountBlocks(doc), 2);
  EXPECT_EQ(doc.IsCompactionHeld(), 0);
  EXPECT_EQ(doc.LineCount(), 5001 - 4800);
  EXPECT_EQ(Line(doc, 100), std::string(10, char('a' + 100 % 26)) + std::string(38, char('a' + 4900 % 26)));
  EXPECT_EQ(doc.GetDocLength(), int(text.size()) - (48 + 2 + 4799 * 60 + 20));
}

}  // namespace

// Backspace, Delete and a selection removed next to and over GB18030's four-byte characters
// (😀 94 39 FC 36, ² 81 30 85 35) take whole characters, as the caret steps do, and undo
// brings back the very bytes.
TEST(Edit, FourByteCharactersGoWholeAndComeBackWhole) {
  // The second byte of the smile is 0x39, the same as the plain "9" placed right before the last
  // smile. Stepping that judges a digit by its value alone would stop in the wrong place.
  const std::string smile = "\x94\x39\xFC\x36", squared = "\x81\x30\x85\x35", zhong = "\xD6\xD0";
  const std::string text = "m" + squared + smile + zhong + "9" + smile;
  CLumEditDoc doc;
  Fill(doc, text);
  CMyEditTypeInfo scheme;
  auto step = [&](TextPos p, bool next) {
    return next ? syntax::GetNextCaretPos(&scheme, doc.Records(), doc.LineCount(), p, false)
                : syntax::GetPrevCaretPos(&scheme, doc.Records(), doc.LineCount(), p, false);
  };
  // Every caret stop, forward and back.
  std::vector<int> forward{0}, backward{int(text.size())};
  for (TextPos p{0, 0}; p.nOffset < int(text.size());) forward.push_back((p = step(p, true)).nOffset);
  // Each stop goes in at the front, so the list ends up ascending and compares with the same stops
  // as the forward walk.
  for (TextPos p{int(text.size()), 0}; p.nOffset > 0;)
    backward.insert(backward.begin(), (p = step(p, false)).nOffset);
  // Widths 1, 4, 4, 2, 1 and 4 added up.
  const std::vector<int> stops{0, 1, 5, 9, 11, 12, 16};
  EXPECT_EQ(forward, stops);
  EXPECT_EQ(backward, stops);

  struct {
    int from, to;  // the caret, and where the other end of the removal is found
    bool backspace;
    std::string left;
  } cases[] = {
      {9, 0, true, "m" + squared + zhong + "9" + smile},         // Backspace after 😀
      {5, 0, false, "m" + squared + zhong + "9" + smile},        // Delete before it
      {16, 0, true, "m" + squared + smile + zhong + "9"},        // Backspace at the end
      {1, 0, false, "m" + smile + zhong + "9" + smile},          // Delete before ²
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    TextPos caret{c.from, 0};
    TextPos other = step(caret, !c.backspace);
    // Puts the lower position first: Backspace at 9 steps back to 5 and erases 5 to 9, Delete at 5
    // steps on to 9 and erases the same range.
    TextPos a = c.backspace ? other : caret, b = c.backspace ? caret : other;
    Erase(doc, a, b);
    EXPECT_EQ(Line(doc, 0), c.left);
    TextPos out;
    // Also restores the text for the next case, whose offsets refer to the full line.
    ASSERT_TRUE(doc.UndoStep(out));
    EXPECT_EQ(Line(doc, 0), text);
  }
  // A selection from inside one four-byte character to inside another, snapped to whole
  // characters as the caret's edges are, removes both whole.
  TextPos a = syntax::SnapToCharBoundary(doc.Records(), doc.LineCount(), TextPos{3, 0});
  TextPos b = syntax::SnapToCharBoundary(doc.Records(), doc.LineCount(), TextPos{14, 0});
  // Both edges move forward to the end of the character they fall in: 3 lies within bytes 1 to 4,
  // 14 within 12 to 15.
  EXPECT_EQ(a.nOffset, 5);
  EXPECT_EQ(b.nOffset, 16);
  Erase(doc, a, b);
  // The range is 5 to 16, so the character that offset 3 fell in stays and everything behind it
  // goes.
  EXPECT_EQ(Line(doc, 0), "m" + squared);
  TextPos out;
  ASSERT_TRUE(doc.UndoStep(out));
  EXPECT_EQ(Line(doc, 0), text);
}
