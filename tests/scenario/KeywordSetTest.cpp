#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "scenario/FdsKeywords.h"
#include "scenario/ScenarioScheme.h"
#include "syntax/Lexer.h"
#include "base/TypeInfo.h"

namespace {

int ClassOf(const CMyEditTypeInfo& s, const char* word) {
  const KeywordEntry* e = s.FindKeyword(word, -1);
  return e ? e->classIndex : -99;
}

TEST(FdsKeywordTables, ListsAreCompleteWithTheFourRepeatsOnly) {
  std::map<std::string, int> seen;
  for (const char* name : fds::kParameterNames) {
    ASSERT_NE(name, nullptr);
    ASSERT_GT(std::strlen(name), 0u);
    ++seen[name];
  }
  std::map<std::string, int> repeated;
  for (const auto& [name, n] : seen)
    if (n > 1) repeated[name] = n;
  EXPECT_EQ(repeated, (std::map<std::string, int>{{"CONDUCTIVITY", 2},
                                                   {"INITIAL_TEMPERATURE", 2},
                                                   {"IOR", 2},
                                                   {"SURF_ID6", 2}}));
  EXPECT_EQ(seen.size(), 354u);
  for (const char* name : fds::kGroupNames) {
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name[0], '&');
    EXPECT_EQ(std::strlen(name), 5u);
  }
  // First and last of each list, as registration order starts and ends with them.
  EXPECT_STREQ(fds::kGroupNames[0], "&BNDF");
  EXPECT_STREQ(fds::kGroupNames[29], "&ZONE");
  EXPECT_STREQ(fds::kParameterNames[0], "CELL_CENTERED");
  EXPECT_STREQ(fds::kParameterNames[357], "LEAK_AREA");
  EXPECT_STREQ(fds::kOperators[0], "=");
  EXPECT_STREQ(fds::kOperators[3], ".FALSE.");
}

TEST(FdsKeywordSet, RegistersThreeClassesAndColoursByClass) {
  CMyEditTypeInfo scheme;
  fds::RegisterKeywordSet(scheme);

  EXPECT_EQ(scheme.colorTable[20].name, "keyword");
  EXPECT_EQ(scheme.colorTable[20].color, 0x40009Cu);
  EXPECT_EQ(scheme.colorTable[21].name, "cmd");
  EXPECT_EQ(scheme.colorTable[21].color, 0xFF4000u);
  EXPECT_EQ(scheme.colorTable[22].name, "operator");
  EXPECT_EQ(scheme.colorTable[22].color, 0x0000FFu);
  EXPECT_NE(scheme.colorTable[23].free, 0);

  const std::pair<const char*, int> cases[] = {
      {"&MESH", 20}, {"&ZONE", 20}, {"IJK", 21}, {"MASS_FLUX(I)", 21},
      {"MASS_FLUX_TOTAL", 21}, {"LEAK_AREA", 21}, {"=", 22}, {"/", 22},
      {".TRUE.", 22}, {".FALSE.", 22},
      // Lookup is exact: lower-case and mixed-case names are not keywords.
      {"&mesh", -99}, {"ijk", -99}, {".true.", -99}, {"Ijk", -99}, {"MESH", -99},
  };
  for (const auto& [word, cls] : cases) EXPECT_EQ(ClassOf(scheme, word), cls) << word;

  // 30 + 358 + 4 names, of which four parameter names repeat: no second entries.
  EXPECT_EQ(scheme.keywords.count, 30 + 354 + 4);
  int iorEntries = 0;
  for (const KeywordEntry* e = scheme.keywords.buckets[CMyEditTypeInfo::KeywordHash("IOR", 3)]; e;
       e = e->next)
    if (e->length == 3 && std::memcmp(e->Text(), "IOR", 3) == 0) ++iorEntries;
  EXPECT_EQ(iorEntries, 1);
}

TEST(FdsKeywordSet, MarkersDelimitersAndColours) {
  CMyEditTypeInfo scheme;
  fds::RegisterKeywordSet(scheme);

  const char delims[] = "+-=*/~!%^&|()<>,;:";
  for (int i = 0; i < 18; ++i) EXPECT_EQ(scheme.delimiters[i], WORD(BYTE(delims[i]))) << i;
  EXPECT_EQ(scheme.delimiters[18], 0);

  ASSERT_NE(scheme.markers[0], nullptr);
  EXPECT_STREQ(scheme.markers[0]->openText, "/");
  EXPECT_EQ(scheme.markers[0]->closeText, nullptr);
  EXPECT_EQ(scheme.markers[1], nullptr);
  EXPECT_EQ(scheme.markers[2], nullptr);
  EXPECT_EQ(scheme.markers[3], nullptr);
  // Double-quoted and single-quoted text.
  for (auto [slot, quote] : {std::pair{4, "\""}, std::pair{5, "'"}}) {
    ASSERT_NE(scheme.markers[slot], nullptr);
    EXPECT_STREQ(scheme.markers[slot]->openText, quote);
    EXPECT_STREQ(scheme.markers[slot]->closeText, quote);
  }
  ASSERT_NE(scheme.markers[6], nullptr);
  EXPECT_STREQ(scheme.markers[6]->openText, "(");
  EXPECT_STREQ(scheme.markers[6]->closeText, ")");

  EXPECT_EQ(scheme.colorTable[14].color, 0x0AA00Au);
  EXPECT_EQ(scheme.colorTable[15].color, 0x0AA00Au);
  EXPECT_EQ(scheme.colorTable[12].color, 0x555555u);
  EXPECT_EQ(scheme.colorTable[13].color, 0x555555u);
  EXPECT_EQ(scheme.colorTable[9].color, 0xB4FFFFu);
  EXPECT_EQ(scheme.colorTable[18].color, 0u);
  EXPECT_EQ(scheme.keywords.caseSensitiveMarkers, 0);
}

TEST(ScenarioScheme, IsBuiltWithColouringOnAndTheDefaultDisplaySwitches) {
  EXPECT_EQ(theScenarioScheme.syntaxColoring, 1);
  EXPECT_EQ(theScenarioScheme.showWhitespace, 1);
  EXPECT_EQ(theScenarioScheme.showLineEnds, 1);
}

// What a painter would draw with the registered set: each token or span as text:colour.
struct Colours : ILexPainter {
  const CMyEditTypeInfo& scheme;
  std::string out;
  explicit Colours(const CMyEditTypeInfo& s) : scheme(s) {}
  void Add(const char* t, int n, int c) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%06X", unsigned(scheme.colorTable[c].color));
    out += "[" + std::string(t, std::size_t(n)) + ":" + (c == CLR_TEXT ? "text" : hex) + "]";
  }
  bool OnToken(const char* t, int n, int c) override { return Add(t, n, c), true; }
  bool OnSpan(const char* t, int n, int c) override { return Add(t, n, c), true; }
  bool OnBlank(const char*) override { return true; }
};

TEST(FdsKeywordSet, ColoursALineAsTheUserSeesIt) {
  CMyEditTypeInfo scheme;
  fds::RegisterKeywordSet(scheme);
  const std::pair<std::string, std::string> cases[] = {
      {"&MESH IJK=10 /x", "[&MESH:40009C][IJK:FF4000][=:0000FF][10:000000][/x:0AA00A]"},
      {"&mesh ijk=1", "[&:text][mesh:text][ijk:text][=:0000FF][1:000000]"},
      // The slash always opens a comment, never the operator.
      {"A=.TRUE./B", "[A:FF4000][=:0000FF][.TRUE.:0000FF][/B:0AA00A]"},
      {"TITLE=\"a / b\"", "[TITLE:FF4000][=:0000FF][\"a / b\":555555]"},
      // FDS text values are single-quoted; a slash inside one is text.
      {"CHID='a/b' /c", "[CHID:FF4000][=:0000FF]['a/b':555555][/c:0AA00A]"},
      // The parenthesis is a delimiter, so the registered MASS_FLUX(I) never matches.
      {"MASS_FLUX(I) MASS_FLUX_TOTAL",
       "[MASS_FLUX:text][(:text][I:text][):text][MASS_FLUX_TOTAL:FF4000]"},
  };
  for (const auto& [line, expected] : cases) {
    std::string text = line;
    EditLine l{};
    l.pText = text.data();
    l.nLength = l.nSpan = int(text.size());
    int col = 0;
    Colours painter(scheme);
    CLineLexer(&scheme).LexLine(l, col, painter);
    EXPECT_EQ(painter.out, expected) << line;
  }
}

}  // namespace
