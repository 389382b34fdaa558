#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "SyntaxFixtures.h"
#include "syntax/CharClass.h"

using namespace syntax;
using syntaxtest::LineArray;

namespace {

// GBK bytes: "中" is D6 D0, a double-byte character whose trail byte is itself in the
// lead-byte range; "文" is CE C4; 95 5C has a backslash as its trail byte.
const std::string kZhong = "\xD6\xD0";
const std::string kWen = "\xCE\xC4";

struct StepCase {
  std::string text;
  int from;
  int expected;
};

TEST(CharStep, PrevFindsCharacterStartByLeadRunParity) {
  const StepCase cases[] = {
      {kZhong, 2, 0},                 // trail byte in the lead range
      {kZhong + "a", 3, 2},           // single byte after such a character
      {kZhong + kZhong, 4, 2},        // even run of lead values: last pair
      {"a\xD6", 2, 1},                // lone lead byte at the end is one character
      {kZhong + "\xD6", 3, 2},        // lone lead after a lead-valued trail
      {"\x95\x5C", 2, 0},             // ordinary trail
      {"ab", 0, 0},                   // at the start
      {"ab", 1, 0},
  };
  for (const auto& c : cases) {
    const char* s = c.text.data();
    EXPECT_EQ(GetPrevCharPos(s + c.from, s) - s, c.expected) << "from " << c.from;
  }
}

TEST(CharStep, NextNeverPassesEndAndStepsLeadAsPair) {
  const std::string t = kZhong + "a\xD6";
  const char* s = t.data();
  const char* end = s + t.size();
  EXPECT_EQ(GetNextCharPos(s, end) - s, 2);
  EXPECT_EQ(GetNextCharPos(s + 2, end) - s, 3);
  EXPECT_EQ(GetNextCharPos(s + 3, end), end);  // lone lead at the end: one byte
  EXPECT_EQ(GetNextCharPos(end, end), end);
  EXPECT_EQ(CharLengthAt(s + 3, end), 1);
  EXPECT_EQ(CharCodeAt(s + 3, end), 0xD6);
  EXPECT_EQ(CharCodeAt(s, end), 0xD6 + 256 * 0xD0);
}

// GB18030's four-byte characters (lead, digit, lead, digit) are one character each: "😀"
// is 94 39 FC 36, "²" 81 30 85 35. Steps in both directions must land on the same starts
// as reading the line from its beginning, however the bytes around them look: lead-valued
// trail bytes, digits that are plain digits, and lead-digit pairs that are not four-byte
// characters.
TEST(CharStep, FourByteCharactersAreOneCharacter) {
  const std::string kSmile = "\x94\x39\xFC\x36", kSquared = "\x81\x30\x85\x35";
  struct {
    std::string text;
    std::vector<int> starts;  // every character start, then the end
  } cases[] = {
      {kSmile, {0, 4}},
      {"a" + kSmile + "b", {0, 1, 5, 6}},
      {kZhong + kSmile + kSquared + kZhong, {0, 2, 6, 10, 12}},
      {"1" + kSmile + "2", {0, 1, 5, 6}},
      {kSmile + kSmile, {0, 4, 8}},
      {"\x81\x30\x85", {0, 2, 3}},            // cut short: a pair and a lone lead
      {"\x81\x30\x41\x35", {0, 2, 3, 4}},     // lead, digit, then no lead: a pair
      {"\xD6\x81\x30\x85\x35", {0, 2, 3, 5}},  // D6 81 is a pair: 30 and 85 35 are not one
      {"\x95\x5C" + kSmile + "9", {0, 2, 6, 7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    const char* s = c.text.data();
    const char* end = s + c.text.size();
    std::vector<int> forward{0}, backward{int(c.text.size())};
    for (const char* p = s; p < end;) forward.push_back(int((p = GetNextCharPos(p, end)) - s));
    for (const char* p = end; p > s;) backward.insert(backward.begin(), int((p = GetPrevCharPos(p, s)) - s));
    EXPECT_EQ(forward, c.starts);
    EXPECT_EQ(backward, c.starts);
    for (std::size_t i = 0; i + 1 < c.starts.size(); ++i)
      EXPECT_EQ(CharLengthAt(s + c.starts[i], end), c.starts[i + 1] - c.starts[i]) << i;
  }
  // Never half of one: a prefix, an offset snapped forward, a word step, a run.
  const std::string t = "ab" + kSmile + "c";
  EXPECT_EQ(CountWholeCharBytes(t.data(), 3), 2);
  EXPECT_EQ(CountWholeCharBytes(t.data(), 4), 2);
  EXPECT_EQ(CountWholeCharBytes(t.data(), 5), 2);
  EXPECT_EQ(CountWholeCharBytes(t.data(), 6), 6);
  EXPECT_EQ(CountWholeCharBytes("\x81\x30\x41", 3), 3);  // no lead after the digit: a pair
  // Lead, digit, lead at the cut (the fuzzed line "... 31 E8 30 81"): stepping forward over
  // just these bytes makes a pair and a lone lead, but a digit after them would make one
  // character of four, so both stay out; the line continued shows why.
  const std::string cut = "\xA1\x47" "1\xE8\x30\x81";
  EXPECT_EQ(CountWholeCharBytes(cut.data(), 6), 3);
  const std::string more = cut + "0";
  EXPECT_EQ(GetNextCharPos(more.data() + 3, more.data() + 7), more.data() + 7);
  LineArray lines;
  lines.Add(t);
  for (int off = 3; off <= 6; ++off)
    EXPECT_EQ(SnapToCharBoundary(lines.data(), lines.size(), {off, 0}), (TextPos{6, 0})) << off;
  CMyEditTypeInfo plain;
  const std::string w = "x (" + kSmile + kSquared + ")";
  EXPECT_EQ(FindPrevWordStart(&plain, w.data() + 11, w.data()) - w.data(), 3);
  EXPECT_EQ(FindNextWordStart(&plain, w.data() + 3, w.data() + w.size()) - w.data(), 11);
  EXPECT_EQ(GetWordRunStart(&plain, w.data() + 7, w.data()) - w.data(), 3);
  EXPECT_EQ(CharCodeAt(kSmile.data(), kSmile.data() + 4), 0x94 + 256 * 0x39);
}

// A long stretch of four-byte characters stepped back word by word and character by
// character lands on every character start.
TEST(CharStep, LongFourByteRunStepsBackEvenly) {
  std::string text = "a ";
  for (int i = 0; i < 2000; ++i) text += i % 3 ? "\x94\x39\xFC\x36" : "\xD6\xD0";
  const char* s = text.data();
  std::vector<int> starts;
  for (const char* p = s; p < s + text.size(); p = GetNextCharPos(p, s + text.size()))
    starts.push_back(int(p - s));
  CMyEditTypeInfo plain;
  EXPECT_EQ(FindPrevWordStart(&plain, s + text.size(), s) - s, 2);
  EXPECT_EQ(GetWordRunStart(&plain, s + text.size(), s) - s, 2);
  const char* p = s + text.size();
  for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
    p = GetPrevCharPos(p, s);
    ASSERT_EQ(p - s, *it);
  }
}

TEST(CharStep, WholeCharacterPrefix) {
  const std::string t = "ab" + kZhong;
  EXPECT_EQ(CountWholeCharBytes(t.data(), 3), 2);
  EXPECT_EQ(CountWholeCharBytes(t.data(), 4), 4);
  EXPECT_EQ(CountWholeCharBytes(t.data(), 1), 1);
  EXPECT_EQ(CountWholeCharBytes(t.data(), 0), 0);
  EXPECT_EQ(CountWholeCharBytes(nullptr, 4), 0);
}

TEST(CharStep, SnapMovesTrailOffsetsForwardAndClamps) {
  LineArray lines;
  lines.Add("a" + kZhong + "b").Add("");
  EXPECT_EQ(SnapToCharBoundary(lines.data(), lines.size(), {2, 0}), (TextPos{3, 0}));
  EXPECT_EQ(SnapToCharBoundary(lines.data(), lines.size(), {1, 0}), (TextPos{1, 0}));
  EXPECT_EQ(SnapToCharBoundary(lines.data(), lines.size(), {9, 0}), (TextPos{4, 0}));
  EXPECT_EQ(SnapToCharBoundary(lines.data(), lines.size(), {-3, -1}), (TextPos{0, 0}));
  EXPECT_EQ(SnapToCharBoundary(lines.data(), lines.size(), {5, 7}), (TextPos{0, 1}));
}

// Word walks over long lines mixing one-, two- and four-byte characters, digits, blanks
// and delimiters (one of them double-byte, one a lone lead byte) give the answers of a
// walk that asks GetPrevCharPos afresh at every step.
TEST(CharStep, LongLineWalksMatchStepByStepWalks) {
  CMyEditTypeInfo scheme;
  scheme.SetDelimiters("=,()\xA3\xAC\xD6");
  auto stepwise = [&](const char* p, const char* start, bool runStart) {
    if (runStart) {
      const char* w = p;
      while (w > start) {
        const char* q = GetPrevCharPos(w, start);
        if (IsBlankByte(*q) || IsDelimiterAt(&scheme, q, w)) break;
        w = q;
      }
      return w;
    }
    const char* q = SkipBlanksBackward(p, start);
    if (q <= start) return q;
    q = GetPrevCharPos(q, start);
    const bool delimiterRun = IsDelimiterAt(&scheme, q, p);
    for (;;) {
      if (q <= start) return q;
      q = GetPrevCharPos(q, start);
      if (IsBlankByte(*q) || IsDelimiterAt(&scheme, q, p) != delimiterRun)
        return GetNextCharPos(q, p);
    }
  };
  const char* pieces[] = {"\x94\x39\xFC\x36", "\xD6\xD0", "\xCE\xC4", "\x95\x5C", "\xA3\xAC",
                          "\xD6",             "7",        "x",        " ",        "=",
                          "\x81\x30",         "\xFE"};
  unsigned seed = 12345;
  auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (int round = 0; round < 40; ++round) {
    std::string text;
    const int size = 200 + int(next() % 5000);
    // Mostly Chinese, so the runs of lead-valued bytes are long.
    while (int(text.size()) < size) text += pieces[next() % 4 ? next() % 3 : next() % 12];
    const char* s = text.data();
    for (int k = 0; k < 20; ++k) {
      const char* p = s + next() % (text.size() + 1);
      ASSERT_EQ(FindPrevWordStart(&scheme, p, s) - s, stepwise(p, s, false) - s)
          << "round " << round << " from " << (p - s);
      ASSERT_EQ(GetWordRunStart(&scheme, p, s) - s, stepwise(p, s, true) - s)
          << "round " << round << " from " << (p - s);
    }
  }
}

TEST(Delimiters, CodesCoverLoneLeadAndDoubleByteCharacters) {
  CMyEditTypeInfo scheme;
  // The full-width comma A3 AC is one code; a lead byte before the terminator is a
  // single-byte code of its own.
  scheme.SetDelimiters("=\xA3\xAC\xD6");
  EXPECT_FALSE(IsDelimiterCode(&scheme, 0));
  EXPECT_FALSE(IsDelimiterCode(nullptr, '='));

  const std::string loneLead = "a\xD6";
  EXPECT_TRUE(IsDelimiterAt(&scheme, loneLead.data() + 1, loneLead.data() + 2));
  const std::string pair = "a" + kZhong;
  EXPECT_FALSE(IsDelimiterAt(&scheme, pair.data() + 1, pair.data() + 3));
  const std::string wide = "x\xA3\xACy";
  EXPECT_TRUE(IsDelimiterAt(&scheme, wide.data() + 1, wide.data() + 4));
  EXPECT_FALSE(IsDelimiterAt(&scheme, wide.data() + 4, wide.data() + 4));
}

enum Op { PrevWord, NextWord, RunStart, RunEnd };
struct WordCase {
  bool scenario;  // scenario delimiters, else the default set
  std::string text;
  Op op;
  int from;
  int expected;
};

TEST(WordBoundaries, Table) {
  auto scenario = syntaxtest::MakeScenarioScheme();
  CMyEditTypeInfo plain;
  const WordCase cases[] = {
      {false, "word  ", PrevWord, 6, 0},         // blanks after the word are passed over
      {false, "a((", PrevWord, 3, 1},            // a run of delimiters is one word
      {false, "   x", PrevWord, 2, 0},           // inside leading blanks: line start
      {false, kZhong + kWen + "ab", PrevWord, 6, 0},  // double-byte letters are word characters
      {false, "x " + kZhong, PrevWord, 4, 2},
      {false, "ab(", PrevWord, 3, 2},
      {false, "ab cd", NextWord, 0, 3},          // two words, one blank
      {false, "ab(", NextWord, 0, 2},            // word then parenthesis
      {false, "a   b", NextWord, 1, 4},          // from a blank
      {false, "((x", NextWord, 0, 2},
      {false, "ab", NextWord, 2, 2},             // at the end
      {false, "a\xD6", NextWord, 0, 2},          // lone lead at the end is a word character
      {true, "IJK=10", NextWord, 0, 3},          // name, equals sign, number: three runs
      {true, "IJK=10", NextWord, 3, 4},
      {true, "IJK=10", NextWord, 4, 6},
      {true, "IJK=10", PrevWord, 6, 4},
      {true, "SURF_ID='x'", RunEnd, 0, 7},       // underscore is no delimiter
      {true, "SURF_ID='x'", RunStart, 5, 0},
      {true, "a=bc", RunStart, 4, 2},
      {true, "a= b", RunStart, 2, 2},            // delimiter before p: p itself
      {true, "ab cd", RunEnd, 3, 5},
      {true, "ab cd", RunEnd, 2, 2},             // blank at p: p itself
      {true, kZhong + "x=", RunEnd, 0, 3},
      // Runs of lead-valued bytes broken by a trail byte that is not: the walk back must
      // keep finding character starts as it passes from one run into the next.
      {false, "(" + kZhong + "\x95\x5C" + kWen + kZhong, PrevWord, 9, 1},
      {false, "(" + kZhong + "\x95\x5C" + kWen + kZhong, RunStart, 9, 1},
      {false, "a\x95\xD6" + kZhong + " ", PrevWord, 6, 0},
  };
  for (const auto& c : cases) {
    const CMyEditTypeInfo* s = c.scenario ? scenario.get() : &plain;
    const char* start = c.text.data();
    const char* end = start + c.text.size();
    const char* p = start + c.from;
    const char* r = nullptr;
    switch (c.op) {
      case PrevWord: r = FindPrevWordStart(s, p, start); break;
      case NextWord: r = FindNextWordStart(s, p, end); break;
      case RunStart: r = GetWordRunStart(s, p, start); break;
      case RunEnd: r = GetWordRunEnd(s, p, end); break;
    }
    EXPECT_EQ(r - start, c.expected) << "op " << c.op << " on '" << c.text << "' from " << c.from;
  }
  EXPECT_EQ(FindPrevWordStart(&plain, nullptr, "x"), nullptr);
  EXPECT_EQ(FindNextWordStart(&plain, "x", nullptr), nullptr);
}

struct CaretCase {
  TextPos from;
  bool next;
  bool byWord;
  TextPos expected;
};

TEST(CaretSteps, StepInsideLogicalLinesAndCrossLines) {
  // 0: "abc"; 1-3: one logical line of 25 bytes wrapped 10 + 10 + 5; 4: empty;
  // 5-6: "alpha beta gamma" wrapped after 8 bytes; 7: "x y", the last line.
  LineArray lines;
  lines.Add("abc")
      .Add("0123456789ABCDEFGHIJklmno", {10, 10})
      .Add("")
      .Add("alpha beta gamma", {8})
      .Add("x y", {}, false);
  CMyEditTypeInfo scheme;
  const CaretCase cases[] = {
      {{10, 1}, true, false, {1, 2}},   // end of a segment: next is offset 1 of the next one
      {{1, 2}, false, false, {10, 1}},  // back onto the wrap point: end of the earlier segment
      {{0, 1}, false, false, {3, 0}},   // logical line start: end of the line above
      {{3, 0}, true, false, {0, 1}},    // line end: start of the line below
      {{5, 3}, true, false, {0, 4}},
      {{0, 4}, false, false, {5, 3}},   // empty line crosses both ways
      {{0, 4}, true, false, {0, 5}},
      {{0, 0}, false, false, {0, 0}},   // document start
      {{3, 7}, true, false, {3, 7}},    // document end
      {{0, 0}, false, true, {0, 0}},
      {{3, 7}, true, true, {3, 7}},
      {{0, 7}, true, true, {2, 7}},
      {{3, 7}, false, true, {2, 7}},
      {{6, 5}, true, true, {3, 6}},     // word step across a wrap point
      {{3, 6}, false, true, {6, 5}},
      {{0, 5}, false, true, {0, 4}},    // Ctrl+Left at a line start: end of the line above
  };
  for (const auto& c : cases) {
    TextPos r = c.next ? GetNextCaretPos(&scheme, lines.data(), lines.size(), c.from, c.byWord)
                       : GetPrevCaretPos(&scheme, lines.data(), lines.size(), c.from, c.byWord);
    EXPECT_EQ(r, c.expected) << (c.next ? "next" : "prev") << (c.byWord ? " word" : "")
                             << " from (" << c.from.nOffset << ", " << c.from.nLine << ") got ("
                             << r.nOffset << ", " << r.nLine << ")";
  }
}

}  // namespace
