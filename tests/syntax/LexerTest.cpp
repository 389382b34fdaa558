#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "SyntaxFixtures.h"
#include "syntax/Lexer.h"

using syntaxtest::LineArray;

namespace {

struct LexRun {
  char kind;  // 'T' token, 'S' span, 'B' blank
  int offset;
  int length;
  int color;  // -1 for blanks
  int col;    // column counter while the receiver ran
  friend bool operator==(const LexRun&, const LexRun&) = default;
  friend std::ostream& operator<<(std::ostream& os, const LexRun& r) {
    return os << r.kind << "(" << r.offset << "," << r.length << ",c" << r.color << ",col"
              << r.col << ")";
  }
};

class Recorder : public ILexPainter {
 public:
  explicit Recorder(const char* base) : m_base(base) {}
  bool OnToken(const char* t, int n, int color) override { return Add('T', t, n, color); }
  bool OnSpan(const char* t, int n, int color) override { return Add('S', t, n, color); }
  bool OnBlank(const char* b) override { return Add('B', b, 1, -1); }

  std::vector<LexRun> runs;
  std::vector<std::string> texts;
  int* col = nullptr;
  int stopAfter = -1;  // calls after which the painter reports its right edge passed

 private:
  bool Add(char kind, const char* t, int n, int color) {
    runs.push_back({kind, int(t - m_base), n, color, col ? *col : 0});
    texts.emplace_back(t, std::size_t(n));
    return stopAfter < 0 || int(runs.size()) < stopAfter;
  }
  const char* m_base;
};

// Runs of one display line as text: "word:color", "{span}:color", "_" for a blank.
std::string Describe(const CLineLexer& lexer, const EditLine& line, bool colorNumbers = true) {
  Recorder rec(line.pText);
  int col = line.nStartCol;
  lexer.LexLine(line, col, rec, colorNumbers);
  std::string out;
  for (std::size_t i = 0; i < rec.runs.size(); ++i) {
    if (!out.empty()) out += ' ';
    const LexRun& r = rec.runs[i];
    if (r.kind == 'B') out += '_';
    else if (r.kind == 'S') out += "{" + rec.texts[i] + "}:" + std::to_string(r.color);
    else out += rec.texts[i] + ":" + std::to_string(r.color);
  }
  return out;
}

// The state pass over the whole array, from nothing known.
void ComputeAllStates(const CLineLexer& lexer, LineArray& lines) {
  int valid = -1;
  lexer.UpdateLexStates(lines.size() - 1, lines.size() - 1, -1, valid, lines.data());
}

std::uint32_t State(LineArray& lines, int i) { return lines[i].flags & LEX_STATE_MASK; }

class ScenarioLexer : public ::testing::Test {
 protected:
  std::unique_ptr<CMyEditTypeInfo> scheme = syntaxtest::MakeScenarioScheme();
  CLineLexer lexer{scheme.get()};
};

TEST_F(ScenarioLexer, WorkedExampleGivesExactReceiverSequence) {
  LineArray lines;
  lines.Add("&HEAD CHID='room1', TITLE='Test' / note");
  Recorder rec(lines[0].pText);
  int col = 0;
  rec.col = &col;
  lexer.LexLine(lines[0], col, rec);
  const std::vector<LexRun> expected = {
      {'T', 0, 5, 20, 0},   {'B', 5, 1, -1, 5},   {'T', 6, 4, 21, 6},   {'T', 10, 1, 22, 10},
      {'T', 11, 7, 2, 11},  {'T', 18, 1, 2, 18},  {'B', 19, 1, -1, 19}, {'T', 20, 5, 21, 20},
      {'T', 25, 1, 22, 25}, {'T', 26, 6, 2, 26},  {'B', 32, 1, -1, 32}, {'S', 33, 6, 14, 33},
  };
  EXPECT_EQ(rec.runs, expected);
  EXPECT_EQ(col, 39);
  EXPECT_EQ(lexer.ComputeLineEndState(lines[0].pText, lines[0].nLength, lines[0].flags), 0u);
}

struct LineCase {
  std::string text;
  std::string runs;
};

TEST_F(ScenarioLexer, TokensNumbersAndKeywords) {
  const LineCase cases[] = {
      {"123", "123:18"},
      {"0x", "0x:18"},
      {"0X", "0X:18"},
      {"0X1f", "0X1f:18"},
      {"0xg", "0xg:2"},
      {"1.5", "1.5:2"},            // the dot is no delimiter here: one word, not a number
      {"12a", "12a:2"},
      {"-5", "-:2 5:18"},          // the minus sign is a delimiter of its own
      {"&head chid", "&:2 head:2 _ chid:2"},  // keywords are case-sensitive
      {"X=.TRUE.", "X:2 =:22 .TRUE.:22"},
      {"a==b", "a:2 =:22 =:22 b:2"},
      {"MASS_FLUX(I)", "MASS_FLUX:2 (:2 I:2 ):2"},
      {"A=1 /x", "A:2 =:22 1:18 _ {/x}:14"},  // a slash is a comment, never the operator
      {"A=\"x y\"B", "A:2 =:22 {\"x y\"}:12 B:2"},
      {"\xD6\xD0\xCE\xC4 abc", "\xD6\xD0\xCE\xC4:2 _ abc:2"},
      {"&OBST XB=1,2 /", "&OBST:20 _ XB:21 =:22 1:18 ,:2 2:18 _ {/}:14"},
      {"  ", "_ _"},
  };
  for (const auto& c : cases) {
    LineArray lines;
    lines.Add(c.text);
    EXPECT_EQ(Describe(lexer, lines[0]), c.runs) << c.text;
  }
}

TEST_F(ScenarioLexer, AdjacentDelimitersAreTriedAsOneKeywordFirst) {
  scheme->AddKeyword(22, "<>");
  CLineLexer withPair(scheme.get());
  LineArray lines;
  lines.Add("a<>b<c");
  EXPECT_EQ(Describe(withPair, lines[0]), "a:2 <>:22 b:2 <:2 c:2");
}

// Lookups are skipped for words whose first byte begins no coloured keyword; keywords
// that begin with a digit, a quote or a delimiter pair must still be found, and a keyword
// without a class must not colour.
TEST(LexerKeywords, KeywordsMayBeginWithAnyByte) {
  CMyEditTypeInfo scheme;
  scheme.SetDelimiters("=-");
  const int k = scheme.AddKeywordClass(ColorEntry{0, 1, "k"});
  for (const char* w : {"123", "'x'", "-5", "=-"}) scheme.AddKeyword(k, w);
  scheme.AddKeyword(-1, "abc");
  CLineLexer lexer(&scheme);
  const struct {
    const char* text;
    bool screen;
    const char* runs;
  } cases[] = {
      {"123 'x' abc", false, "123:20 _ 'x':20 _ abc:2"},
      {"123", true, "123:18"},  // on screen the number rule comes first
      {"-5 =-1", true, "-5:20 _ =-:20 1:18"},
  };
  for (const auto& c : cases) {
    LineArray lines;
    lines.Add(c.text);
    EXPECT_EQ(Describe(lexer, lines[0], c.screen), c.runs) << c.text;
  }
}

TEST_F(ScenarioLexer, PrintingDoesNotColourNumbers) {
  LineArray lines;
  lines.Add("IJK=10");
  EXPECT_EQ(Describe(lexer, lines[0], false), "IJK:21 =:22 10:2");
}

TEST_F(ScenarioLexer, LineCommentEndsAtLineBreakButGoesOnInWrappedLine) {
  LineArray lines;
  lines.Add("a / x").Add("b").Add("c / xxyy", {6}).Add("d");
  ComputeAllStates(lexer, lines);
  EXPECT_EQ(State(lines, 1), 0u);
  EXPECT_EQ(Describe(lexer, lines[1]), "b:2");
  EXPECT_EQ(State(lines, 3), LEX_LINECOMMENT1);  // wrapped: "yy" is still comment
  EXPECT_EQ(Describe(lexer, lines[3]), "{yy}:14");
  EXPECT_EQ(State(lines, 4), 0u);
}

TEST_F(ScenarioLexer, UnclosedStringCarriesIntoWrappedLineOnly) {
  LineArray lines;
  lines.Add("A=\"abc").Add("def\" B").Add("A=\"abcdef\" B C", {6}).Add("A=\"abcdef", {6}).Add("x");
  ComputeAllStates(lexer, lines);
  EXPECT_EQ(Describe(lexer, lines[0]), "A:2 =:22 {\"abc}:12");
  EXPECT_EQ(State(lines, 1), 0u);  // a line break ends it
  EXPECT_EQ(Describe(lexer, lines[1]), "def:2 {\" B}:12");
  EXPECT_EQ(State(lines, 3), LEX_STRING1);
  EXPECT_EQ(Describe(lexer, lines[3]), "{def\"}:12 _ B:2 _ C:2");
  EXPECT_EQ(State(lines, 5), LEX_STRING1);
  EXPECT_EQ(State(lines, 6), 0u);  // past the break it does not go
}

TEST_F(ScenarioLexer, PainterPastItsEdgeStopsTheLine) {
  LineArray lines;
  lines.Add("&HEAD CHID='x' / c");
  Recorder rec(lines[0].pText);
  rec.stopAfter = 3;
  int col = 0;
  lexer.LexLine(lines[0], col, rec);
  EXPECT_EQ(rec.texts, (std::vector<std::string>{"&HEAD", " ", "CHID"}));
}

TEST_F(ScenarioLexer, ColumnCounterExpandsTabsFromTheLineStartColumn) {
  scheme->tabWidth = 4;
  CLineLexer lex(scheme.get());
  LineArray lines;
  lines.Add("a\tb  \"\t\"c");
  lines[0].nStartCol = 2;  // as on a wrapped continuation
  Recorder rec(lines[0].pText);
  int col = lines[0].nStartCol;
  rec.col = &col;
  lex.LexLine(lines[0], col, rec);
  std::vector<int> cols;
  for (const LexRun& r : rec.runs) cols.push_back(r.col);
  // a@2, tab@3 -> 4, b@4, blanks @5 @6, string @7 (its tab 8 -> 12), c@13
  EXPECT_EQ(cols, (std::vector<int>{2, 3, 4, 5, 6, 7, 13}));
  EXPECT_EQ(col, 14);
}

TEST_F(ScenarioLexer, EmptyLineYieldsNoRuns) {
  LineArray lines;
  lines.Add("");
  lines[0].flags |= LEX_LINECOMMENT1;
  EXPECT_EQ(Describe(lexer, lines[0]), "");
}

TEST(LexerMarkers, BlockCommentCarriesUntilClosed) {
  CMyEditTypeInfo scheme;
  scheme.SetMarker(MARK_BLOCKCOMMENT1, "/*", "*/");
  CLineLexer lexer(&scheme);
  LineArray lines;
  lines.Add("x /* a").Add("b c").Add("d */ e").Add("p /* q */ r").Add("f");
  ComputeAllStates(lexer, lines);
  EXPECT_EQ(State(lines, 1), LEX_BLOCK1);
  EXPECT_EQ(State(lines, 2), LEX_BLOCK1);
  EXPECT_EQ(State(lines, 3), 0u);
  EXPECT_EQ(State(lines, 4), 0u);
  EXPECT_EQ(Describe(lexer, lines[0]), "x:2 _ {/* a}:16");
  EXPECT_EQ(Describe(lexer, lines[1]), "{b c}:16");
  EXPECT_EQ(Describe(lexer, lines[2]), "{d */}:16 _ e:2");
  EXPECT_EQ(Describe(lexer, lines[3]), "p:2 _ {/* q */}:16 _ r:2");
}

TEST(LexerMarkers, SlotWithoutCloseRunsToLineEndAndStopsAtBreak) {
  CMyEditTypeInfo scheme;
  scheme.SetMarker(MARK_BLOCKCOMMENT1, "#", nullptr);
  CLineLexer lexer(&scheme);
  LineArray lines;
  lines.Add("a # b").Add("c").Add("d # eeff", {6}).Add("g");
  ComputeAllStates(lexer, lines);
  EXPECT_EQ(Describe(lexer, lines[0]), "a:2 _ {# b}:16");
  EXPECT_EQ(State(lines, 1), 0u);
  EXPECT_EQ(State(lines, 3), LEX_BLOCK1);
  EXPECT_EQ(Describe(lexer, lines[3]), "{ff}:16");
  EXPECT_EQ(State(lines, 4), 0u);
}

TEST(LexerMarkers, MarkerCaseRule) {
  CMyEditTypeInfo scheme;
  scheme.SetMarker(MARK_LINECOMMENT1, "rem", nullptr);
  LineArray lines;
  lines.Add("a REM b");
  scheme.keywords.caseSensitiveMarkers = 0;
  EXPECT_EQ(Describe(CLineLexer(&scheme), lines[0]), "a:2 _ {REM b}:14");
  scheme.keywords.caseSensitiveMarkers = 1;
  EXPECT_EQ(Describe(CLineLexer(&scheme), lines[0]), "a:2 _ REM:2 _ b:2");
}

TEST(LexerMarkers, EscapeParity) {
  CMyEditTypeInfo scheme;
  scheme.escapeChar = '\\';
  scheme.SetMarker(MARK_STRING1, "\"", "\"");
  scheme.SetMarker(MARK_LINECOMMENT1, "//", nullptr);
  CLineLexer lexer(&scheme);
  const LineCase cases[] = {
      {R"("a\"b" c)", R"({"a\"b"}:12 _ c:2)"},     // odd: the quote is escaped
      {R"("a\\"b c)", R"({"a\\"}:12 b:2 _ c:2)"},  // even: it closes
      {R"(x\"y)", R"(x\:2 ":2 y:2)"},              // escaped opening is no marker
      {R"(x\\"y")", R"(x\\:2 {"y"}:12)"},
      {"\x95\x5C\"s\"", "\x95\x5C:2 {\"s\"}:12"},  // a trail byte 5C is not an escape
  };
  for (const auto& c : cases) {
    LineArray lines;
    lines.Add(c.text);
    EXPECT_EQ(Describe(lexer, lines[0]), c.runs) << c.text;
  }

  LineArray lines;
  lines.Add(R"(x // c \)").Add("y").Add(R"(x // c \\)").Add("y");
  ComputeAllStates(lexer, lines);
  EXPECT_EQ(State(lines, 1), LEX_LINECOMMENT1);  // odd escapes continue the comment
  EXPECT_EQ(Describe(lexer, lines[1]), "{y}:14");
  EXPECT_EQ(State(lines, 3), 0u);
}

TEST(LexerNumbers, IsNumberToken) {
  EXPECT_TRUE(CLineLexer::IsNumberToken("0", -1));
  EXPECT_TRUE(CLineLexer::IsNumberToken("0xFFx", 4));
  EXPECT_FALSE(CLineLexer::IsNumberToken("0xFFx", -1));
  EXPECT_FALSE(CLineLexer::IsNumberToken("\xB3\xB4", -1));
  EXPECT_FALSE(CLineLexer::IsNumberToken("", -1));
  EXPECT_FALSE(CLineLexer::IsNumberToken(nullptr, 3));
}

// 60 lines under a block-comment scheme, states valid up to line 51.
class StatePass : public ::testing::Test {
 protected:
  void SetUp() override {
    lines = LineArray();
    valid = prevValid = -1;
    for (int i = 0; i < 60; ++i) lines.Add("line " + std::to_string(i));
    lexer.UpdateLexStates(51, 59, -1, valid, lines.data());
    ASSERT_EQ(valid, 50);
  }
  // What the view does to the counters when display line `first` is edited.
  void Edit(int first, const char* text) {
    lines.Add(text);
    lines[first].pText = lines[lines.size() - 1].pText;
    lines[first].nLength = lines[first].nSpan = lines[lines.size() - 1].nLength;
    prevValid = valid;
    if (valid >= first) valid = first - 1;
  }
  static const CMyEditTypeInfo* BlockCommentScheme(CMyEditTypeInfo& s) {
    s.SetMarker(MARK_BLOCKCOMMENT1, "/*", "*/");
    return &s;
  }
  CMyEditTypeInfo scheme;
  CLineLexer lexer{BlockCommentScheme(scheme)};
  LineArray lines;
  int valid = -1;
  int prevValid = -1;
};

TEST_F(StatePass, EditRecomputesFromTheEditedLine) {
  lines[3].flags |= LEX_BLOCK2;  // a line before the edit must not be recomputed
  Edit(10, "/* open");
  EXPECT_EQ(valid, 9);
  EXPECT_EQ(prevValid, 50);
  EXPECT_TRUE(lexer.UpdateLexStates(55, 59, prevValid, valid, lines.data()));
  EXPECT_EQ(valid, 54);
  EXPECT_EQ(State(lines, 3), LEX_BLOCK2);
  EXPECT_EQ(State(lines, 10), 0u);
  for (int k = 11; k <= 55; ++k) EXPECT_EQ(State(lines, k), LEX_BLOCK1) << k;
  EXPECT_EQ(State(lines, 56), 0u);  // not reached yet
}

struct EditCase {
  int line;
  const char* text;
  bool changed;
};

TEST_F(StatePass, ChangeIsReportedOnlyForLinesValidBeforeTheEdit) {
  const EditCase cases[] = {
      {10, "other text", false},  // states unchanged
      {45, "/* open", true},      // lines 46 .. 50 were valid and change
      {52, "/* open", false},     // only lines after 50 change
  };
  for (const auto& c : cases) {
    SetUp();
    Edit(c.line, c.text);
    EXPECT_EQ(lexer.UpdateLexStates(57, 59, prevValid, valid, lines.data()), c.changed)
        << c.line;
    EXPECT_EQ(valid, 56);
    EXPECT_EQ(State(lines, 57), c.line == 10 ? 0u : LEX_BLOCK1);
  }
}

TEST_F(StatePass, ValidZeroRestartsFromTheFirstLineAndNothingToDoIsNoChange) {
  lines[0].flags |= LEX_BLOCK1;
  lines[1].flags |= LEX_BLOCK1;
  valid = 0;
  EXPECT_TRUE(lexer.UpdateLexStates(5, 59, 50, valid, lines.data()));
  EXPECT_EQ(State(lines, 0), 0u);
  EXPECT_EQ(State(lines, 1), 0u);
  EXPECT_EQ(valid, 4);
  EXPECT_FALSE(lexer.UpdateLexStates(3, 59, 50, valid, lines.data()));  // already known
  EXPECT_EQ(valid, 4);
  EXPECT_FALSE(lexer.UpdateLexStates(3, 59, 50, valid, nullptr));
}

}  // namespace

namespace {

TEST(LexerMarkers, FindMarkerCloseSkipsTheOpeningAndAnswersEmptySlots) {
  CMyEditTypeInfo scheme;
  scheme.SetMarker(MARK_STRING1, "'", "'");
  CLineLexer lexer(&scheme);
  const std::string t = "'a' b";
  const char* s = t.data();
  const char* end = s + t.size();
  EXPECT_EQ(lexer.FindMarkerClose(s, s, end, true, MARK_STRING1), s + 3);
  EXPECT_EQ(lexer.FindMarkerClose(s, s, end, false, MARK_STRING1), s + 1);  // its own opening
  EXPECT_EQ(lexer.FindMarkerClose(s, s + 3, end, false, MARK_STRING1), nullptr);
  EXPECT_EQ(lexer.FindMarkerClose(s, s + 2, end, false, MARK_STRING2), s);  // empty slot
  EXPECT_FALSE(CLineLexer(nullptr).MatchMarkerOpen(s, s, end, MARK_STRING1));
}

}  // namespace
