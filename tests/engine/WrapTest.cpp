// Word wrap: cutting logical lines into display lines by columns and by pixels, laying the
// whole document out and back, and the progress a long layout reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EditDocTestUtil.h"
#include "base/Pools.h"
#include "engine/EditDoc.h"
#include "engine/WrapLayout.h"
#include "support/RecordingDC.h"

using doctest_util::Fill;
using doctest_util::LineText;

namespace {

const std::string kZhong = "\xD6\xD0", kWen = "\xCE\xC4", kA = "\xB0\xA1";

struct Segments {
  std::vector<std::string> text;
  std::vector<int> startCol;
};

// One logical line laid out alone; the records as their text and start columns.
Segments LayOut(const std::string& line, int mode, int width, int tabSize) {
  char* bytes = const_cast<char*>(line.data());
  EditLine head{ELF_HAS_EOL, 0, 0, int(line.size()), int(line.size()), -1, -1,
                line.empty() ? nullptr : bytes, nullptr};
  RecordingDC dc;
  WrapContext ctx;
  ctx.hdc = &dc;
  ctx.nWideCharWidth = RecordingDC::kWideWidth;
  ctx.nTabGlyphWidth = RecordingDC::kTabWidth;
  ctx.nSpaceWidth = RecordingDC::kCharWidth;
  ctx.nTabSize = tabSize;
  ctx.nWidth = width;
  ByteBuffer buf;
  ScopedBuffer guard(buf);
  const int n = LayoutOneLine(buf, &head, mode, ctx);
  const auto* r = reinterpret_cast<const EditLine*>(buf.pData);
  Segments s;
  int offset = 0;
  for (int i = 0; i < n; ++i) {
    // Every record but the first continues the line and points into its bytes.
    EXPECT_EQ(bool(r[i].flags & ELF_CONTINUATION), i > 0) << i;
    EXPECT_EQ(bool(r[i].flags & ELF_HAS_EOL), i == n - 1) << i;
    EXPECT_EQ(r[i].nSpan, i == 0 ? int(line.size()) : i);
    if (r[i].nLength > 0) {
      EXPECT_EQ(r[i].pText, bytes + offset) << i;
    }
    s.text.emplace_back(line, std::size_t(offset), std::size_t(r[i].nLength));
    s.startCol.push_back(r[i].nStartCol);
    offset += r[i].nLength;
  }
  EXPECT_EQ(offset, int(line.size()));
  return s;
}

struct WrapCase {
  const char* name;
  std::string line;
  int mode;
  int width;  // columns, or pixels with 8-pixel bytes, 16-pixel double-byte characters
  int tabSize;
  std::vector<std::string> text;
  std::vector<int> startCol;
};

class WrapLineTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapLineTest, CutsTheLineIntoTheseSegments) {
  const WrapCase& c = GetParam();
  Segments s = LayOut(c.line, c.mode, c.width, c.tabSize);
  EXPECT_EQ(s.text, c.text);
  EXPECT_EQ(s.startCol, c.startCol);
}

// Failure messages name the case rather than dumping its bytes.
void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(
    Columns, WrapLineTest,
    ::testing::Values(
        // The scan stops inside the six-letter word and the break moves back behind the
        // space before it.
        WrapCase{"BreaksAfterTheSpace", "abcd efghij kl", WRAP_COLUMNS, 10, 8,
                 {"abcd ", "efghij kl"}, {0, 5}},
        WrapCase{"LongWordIsCutAtTheWidth", "abcdefghijklmnopqrstuvwxy", WRAP_COLUMNS, 10, 8,
                 {"abcdefghij", "klmnopqrst", "uvwxy"}, {0, 10, 20}},
        // Two characters would need 4 columns; the last segment reaches the line's end,
        // which finishes it although it is wider than 3.
        WrapCase{"DoubleByteAtWidthThree", kZhong + kWen + kA, WRAP_COLUMNS, 3, 8,
                 {kZhong, kWen + kA}, {0, 2}},
        // The TAB spans columns 1 to 4, so the next segment starts at column 4.
        WrapCase{"TabStopsCountFromTheLineStart", "a\tbcdefghijk", WRAP_COLUMNS, 10, 4,
                 {"a\t", "bcdefghijk"}, {0, 4}},
        WrapCase{"ShortLineIsNotScanned", "ab\tc", WRAP_COLUMNS, 32, 8, {"ab\tc"}, {0}},
        WrapCase{"OneColumnStillAdvances", "abc", WRAP_COLUMNS, 1, 8, {"a", "b", "c"},
                 {0, 1, 2}},
        WrapCase{"EmptyLine", "", WRAP_COLUMNS, 10, 8, {""}, {0}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Pixels, WrapLineTest,
    ::testing::Values(
        // 81 pixels leave 80, ten letters.
        WrapCase{"BreaksAfterTheSpace", "abcd efghij kl", WRAP_WINDOW, 81, 8,
                 {"abcd ", "efghij kl"}, {0, 5}},
        WrapCase{"LongWordIsCut", "abcdefghijklmnopqrstuvwxy", WRAP_WINDOW, 81, 8,
                 {"abcdefghij", "klmnopqrst", "uvwxy"}, {0, 10, 20}},
        WrapCase{"DoubleByteNeverSplit", kZhong + kWen + kA + kZhong + kWen, WRAP_WINDOW, 50, 8,
                 {kZhong + kWen + kA, kZhong + kWen}, {0, 6}},
        WrapCase{"OddWidthAfterALetter", "a" + kZhong + kWen, WRAP_WINDOW, 40, 8,
                 {"a" + kZhong, kWen}, {0, 3}},
        // The break falls on a lead byte: no search back for the space.
        WrapCase{"NoBackOffOnALeadByte", "ab " + kZhong + kWen + kA, WRAP_WINDOW, 57, 8,
                 {"ab " + kZhong + kWen, kA}, {0, 7}},
        // "a\tb" is 8 + 3 * 8 + 8 = 40 pixels with tab size 4, although the font measures
        // the TAB as 32.
        WrapCase{"TabWidthFits", "a\tb", WRAP_WINDOW, 41, 4, {"a\tb"}, {0}},
        WrapCase{"TabWidthOverflows", "a\tb", WRAP_WINDOW, 40, 4, {"a\t", "b"}, {0, 4}},
        WrapCase{"NarrowestWindowOneCharacterALine", "ab" + kZhong, WRAP_WINDOW, 1, 8,
                 {"a", "b", kZhong}, {0, 1, 2}},
        WrapCase{"EmptyLine", "", WRAP_WINDOW, 100, 8, {""}, {0}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The whole document ----------------------------------------------------------------

class ProgressDoc : public CLumEditDoc {
 public:
  std::vector<int> progress;
  int stopAt = 0;  // the report answered "stop"; 0 never
  int OnEngineNotify(int code, int value) override {
    if (code == EN_PROGRESS) progress.push_back(value);
    return code == EN_PROGRESS && value == stopAt ? 1 : 0;
  }
};

WrapContext Columns(int cols) {
  WrapContext ctx;
  ctx.nTabSize = 8;
  ctx.nWidth = cols;
  return ctx;
}

TEST(WrapDocument, WrapAndUnwrapGiveBackTheLoadedRecords) {
  CLumEditDoc doc;
  Fill(doc, {"abcd efghij kl", "", "abcdefghijklmnopqrstuvwxy", "short", kZhong + kWen + kA});
  std::vector<EditLine> loaded = AllRecords(doc);

  WrapContext ctx = Columns(10);
  ASSERT_TRUE(doc.WrapAll(WRAP_COLUMNS, ctx));
  EXPECT_EQ(doc.GetWrapMode(), WRAP_COLUMNS);
  EXPECT_EQ(doc.GetWrapWidth(), 10);
  EXPECT_EQ(doc.LogicalLineCount(), 5);
  std::vector<std::string> shown;
  for (int i = 0; i < doc.LineCount(); ++i) shown.push_back(LineText(doc, i));
  EXPECT_EQ(shown, (std::vector<std::string>{"abcd ", "efghij kl", "", "abcdefghij", "klmnopqrst",
                                             "uvwxy", "short", kZhong + kWen + kA}));
  // Heads numbered in order; the break on the last record of each line, none at the end.
  std::vector<int> logical;
  for (int i = 0; i < doc.LineCount(); ++i)
    if (!(doc.Line(i).flags & ELF_CONTINUATION)) logical.push_back(doc.Line(i).nLogical);
  EXPECT_EQ(logical, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_FALSE(doc.Line(0).flags & ELF_HAS_EOL);
  EXPECT_TRUE(doc.Line(1).flags & ELF_HAS_EOL);
  EXPECT_FALSE(doc.Line(doc.LineCount() - 1).flags & ELF_HAS_EOL);

  // Positions convert through the layout.
  TextPos p{11, 2};
  doc.NormalizePos(p);
  EXPECT_EQ(p, (TextPos{1, 4}));
  doc.ToLogicalPos(p);
  EXPECT_EQ(p, (TextPos{11, 2}));

  // Wrapping again at another width starts from the heads, whatever the current layout.
  WrapContext wider = Columns(20);
  ASSERT_TRUE(doc.WrapAll(WRAP_COLUMNS, wider));
  EXPECT_EQ(doc.LineCount(), 6);

  doc.UnwrapAll();
  EXPECT_EQ(doc.GetWrapMode(), WRAP_NONE);
  EXPECT_EQ(doc.GetWrapWidth(), 0);
  ASSERT_EQ(doc.LineCount(), int(loaded.size()));
  EXPECT_EQ(doc.LogicalLineCount(), doc.LineCount());
  for (int i = 0; i < doc.LineCount(); ++i) {
    const EditLine& a = doc.Line(i);
    const EditLine& b = loaded[std::size_t(i)];
    EXPECT_EQ(a.flags, b.flags) << i;
    EXPECT_EQ(a.nLogical, -1) << i;
    EXPECT_EQ(a.nStartCol, 0) << i;
    EXPECT_EQ(a.nLength, b.nLength) << i;
    EXPECT_EQ(a.nSpan, b.nSpan) << i;
    EXPECT_EQ(a.pText, b.pText) << i;
    EXPECT_EQ(a.pBlock, b.pBlock) << i;
    EXPECT_EQ(a.nSelStart, -1) << i;
  }
}

TEST(WrapDocument, ProgressEveryHundredthOfTheLinesOnlyForLargeDocuments) {
  std::vector<int> expected;
  for (int p = 1; p <= 84; ++p) expected.push_back(p);  // every 3 of 250 lines
  expected.push_back(100);
  for (int bytes : {300, 100}) {
    SCOPED_TRACE(bytes);
    ProgressDoc doc;
    Fill(doc, std::vector<std::string>(250, std::string(std::size_t(bytes), 'x')));
    const bool large = doc.GetDocLength() >= 65536;
    WrapContext ctx = Columns(120);
    doc.WrapAll(WRAP_COLUMNS, ctx);
    EXPECT_EQ(doc.progress, large ? expected : std::vector<int>{});
    doc.progress.clear();
    doc.UnwrapAll();
    EXPECT_EQ(doc.progress, large ? expected : std::vector<int>{});
  }
}

TEST(WrapDocument, SeveralLinesReportWhereTheNamedOneLands) {
  CLumEditDoc doc;
  Fill(doc, {"abcdefghijklmnopqrstuvwxy", "ab", "abcdefghijkl"});
  WrapContext ctx = Columns(10);
  ByteBuffer buf;
  ScopedBuffer guard(buf);
  int index = 2;
  EXPECT_EQ(LayoutLines(buf, doc.Records(), 3, index, WRAP_COLUMNS, ctx), 6);
  EXPECT_EQ(index, 4);
  index = 2;
  EXPECT_EQ(LayoutLines(buf, doc.Records(), 3, index, WRAP_NONE, ctx), 3);
  EXPECT_EQ(index, 2);
}

}  // namespace

// Stopped part way (Escape in the window), and in either starting layout, the document is
// left exactly as it was and the receiver still hears the end.
TEST(WrapDocument, StoppedLayoutLeavesTheDocumentAsItWas) {
  for (bool wrappedBefore : {false, true}) {
    SCOPED_TRACE(wrappedBefore);
    ProgressDoc doc;
    Fill(doc, std::vector<std::string>(250, std::string(300, 'x')));
    if (wrappedBefore) {
      WrapContext first = Columns(200);
      ASSERT_TRUE(doc.WrapAll(WRAP_COLUMNS, first));
    }
    std::vector<EditLine> before = AllRecords(doc);
    const int mode = doc.GetWrapMode(), width = doc.GetWrapWidth();
    doc.progress.clear();
    doc.stopAt = 7;
    WrapContext ctx = Columns(120);
    EXPECT_FALSE(doc.WrapAll(WRAP_COLUMNS, ctx));
    EXPECT_EQ(doc.progress, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 100}));
    EXPECT_EQ(doc.GetWrapMode(), mode);
    EXPECT_EQ(doc.GetWrapWidth(), width);
    ASSERT_EQ(doc.LineCount(), int(before.size()));
    for (int i = 0; i < doc.LineCount(); ++i) {
      const EditLine& a = doc.Line(i);
      const EditLine& b = before[std::size_t(i)];
      ASSERT_EQ(a.flags, b.flags) << i;
      ASSERT_EQ(a.nLogical, b.nLogical) << i;
      ASSERT_EQ(a.nLength, b.nLength) << i;
      ASSERT_EQ(a.pText, b.pText) << i;
    }
  }
}
