// Finding and replacing in a view's document: the byte matchers, the directions, whole
// words with the scenario delimiters, and replacing every match.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/TypeInfo.h"
#include "engine/EditDoc.h"
#include "engine/Undo.h"
#include "engine/EditTestUtil.h"
#include "search/TextSearch.h"
#include "view/EditView.h"

namespace {

class NotingDoc : public CLumEditDoc {
 public:
  int OnEngineNotify(int code, int value) override {
    notes.push_back({code, value});
    return 0;
  }
  std::vector<std::pair<int, int>> notes;
};

class Search : public ::testing::Test {
 protected:
  void SetUp() override {
    doc.AddView(&view);
    view.OnCreate();
    scenario.SetDelimiters("+-=*/~!%^&|()<>,;:");
  }
  void TearDown() override { doc.RemoveView(&view); }

  void Load(const std::string& text) {
    doc.DeleteContents();
    edittest::Fill(doc, text);
  }

  // Offset and line of the match, or (-1, -1).
  TextPos Find(TextPos from, const std::string& what, bool matchCase, bool wholeWord,
               bool forward, bool wrap = false) {
    CTextSearch search(view);
    SearchRequest req;
    req.findText = what.data();
    req.findLength = int(what.size());
    req.matchCase = matchCase;
    req.wholeWord = wholeWord;
    req.forward = forward;
    req.wrap = wrap;
    req.start = from;
    if (!search.FindText(req)) {
      EXPECT_EQ(from, req.start);  // a failed search leaves the request as it was
      return TextPos{-1, -1};
    }
    EXPECT_EQ(req.start.nLine, req.end.nLine);
    EXPECT_EQ(req.start.nOffset + int(what.size()), req.end.nOffset);
    return req.start;
  }

  NotingDoc doc;
  CLumEditView view;
  CMyEditTypeInfo scenario;
};

TEST(Matchers, CaseAndDoubleByteCharacters) {
  struct Case {
    const char* text;
    const char* pattern;  // lower-cased already for the folding matcher
    int exact, folded;    // offset of the first match, -1 none
  };
  const Case cases[] = {
      {"&MESH IJK=1", "mesh", -1, 1},
      {"&MESH IJK=1", "MESH", 1, -1},  // a folding search holds a lower-cased pattern
      {"ab", "abc", -1, -1},
      // "\xA1\xB0" lies inside the two characters, starting on a trail byte.
      {"\xB0\xA1\xB0\xA1", "\xA1\xB0", -1, -1},
      {"x\xB0\xA1\xB0\xA1", "\xB0\xA1", 1, 1},
      // A trail byte that looks like a capital neither folds nor starts a match.
      {"\x81" "A", "a", -1, -1},
      {"\x81" "Aa", "a", 2, 2},
      {"\x81" "A", "\x81" "A", 0, 0},
      {"\x81" "A", "\x81" "a", -1, -1},
      // A long run of double-byte characters ahead of a hit on an odd offset.
      {"\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0" "A", "\xB0" "A", -1, -1},
      {"\xB0\xB0\xB0\xB0\xB0\xB0\xB0" "A", "\xB0" "A", 6, 6},
      {"\xB0\xB0\xB0\xB0\xB0\xB0" "zA", "za", -1, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string t = c.text, p = c.pattern;
    auto at = [&](const char* hit) { return hit ? int(hit - t.data()) : -1; };
    EXPECT_EQ(c.exact, at(CTextSearch::FindExact(t.data(), int(t.size()), p.data(), int(p.size()))));
    EXPECT_EQ(c.folded, at(CTextSearch::FindFolded(t.data(), int(t.size()), p.data(), int(p.size()))));
  }
  EXPECT_EQ(nullptr, CTextSearch::FindExact(nullptr, 4, "a", 1));
}

TEST_F(Search, PreparingRefusesNoTextAndMeasuresZeroTerminatedText) {
  Load("abc");
  CTextSearch search(view);
  SearchRequest none;
  EXPECT_FALSE(search.PrepareFind(none));
  SearchRequest empty;
  empty.findText = "";
  EXPECT_FALSE(search.PrepareFind(empty));
  SearchRequest measured;
  measured.findText = "BC";
  measured.start = TextPos{99, 99};  // clamped to the document
  ASSERT_TRUE(search.PrepareFind(measured));
  EXPECT_EQ(2, measured.findLength);
  EXPECT_EQ("bc", std::string(measured.findText, 2));
  EXPECT_EQ((TextPos{3, 0}), measured.start);
  empty.matchCase = empty.wrap = 1;
  EXPECT_EQ(0, search.FindText(empty));  // and says nothing of going round the end
  EXPECT_TRUE(doc.notes.empty());
}

TEST_F(Search, ForwardAndBackwardOverLines) {
  Load("one mesh\r\n&MESH two\r\nmeshmesh");
  struct Case {
    TextPos from;
    bool matchCase, forward;
    TextPos expect;
  };
  const Case cases[] = {
      {{0, 0}, false, true, {4, 0}},
      {{5, 0}, false, true, {1, 1}},
      {{5, 0}, true, true, {0, 2}},
      {{1, 1}, false, true, {1, 1}},  // a match right at the start counts
      {{9, 1}, false, true, {0, 2}},
      {{5, 2}, false, true, {-1, -1}},
      {{8, 2}, false, false, {4, 2}},
      {{7, 2}, false, false, {0, 2}},  // the one at 4 ends beyond the bound
      {{3, 2}, false, false, {1, 1}},
      {{3, 2}, true, false, {4, 0}},
      {{7, 0}, false, false, {-1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from.nOffset << "," << c.from.nLine << " fwd "
                                      << c.forward << " case " << c.matchCase);
    EXPECT_EQ(c.expect, Find(c.from, "mesh", c.matchCase, false, c.forward));
  }
  EXPECT_EQ((TextPos{-1, -1}), Find({0, 0}, "h&", false, false, true));  // no match spans a break
}

TEST_F(Search, BackwardOccurrencesDoNotOverlap) {
  Load("aaaa");
  EXPECT_EQ((TextPos{2, 0}), Find({4, 0}, "aa", true, false, false));
  EXPECT_EQ((TextPos{0, 0}), Find({3, 0}, "aa", true, false, false));
}

TEST_F(Search, WholeWordsFollowTheSchemeDelimiters) {
  view.SetTypeInfo(&scenario);
  Load("IJK=10 IJK2\r\nXB=IJK");
  struct Case {
    const char* what;
    TextPos from;
    bool forward;
    TextPos expect;
  };
  const Case cases[] = {
      {"IJK", {0, 0}, true, {0, 0}},
      {"IJK", {1, 0}, true, {3, 1}},   // not inside IJK2
      {"IJK", {6, 1}, false, {3, 1}},
      {"IJK", {3, 1}, false, {0, 0}},
      {"=10", {0, 0}, true, {3, 0}},   // a delimiter may touch the word before it
      {"10 I", {0, 0}, true, {-1, -1}},
      {"ijk", {0, 0}, true, {0, 0}},   // case-blind words too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.expect, Find(c.from, c.what, std::string(c.what) != "ijk", true, c.forward));
  }
}

TEST_F(Search, WrapsAroundAndSaysSo) {
  Load("SURF\r\nx\r\nsurf");
  EXPECT_EQ((TextPos{-1, -1}), Find({1, 0}, "SURF", true, false, true));
  EXPECT_TRUE(doc.notes.empty());
  EXPECT_EQ((TextPos{0, 0}), Find({1, 0}, "SURF", true, false, true, true));
  ASSERT_EQ(1u, doc.notes.size());
  EXPECT_EQ((std::pair<int, int>{EN_SEARCH_WRAPPED, -1}), doc.notes[0]);
  EXPECT_EQ((TextPos{0, 2}), Find({0, 1}, "surf", true, false, false, true));
  EXPECT_EQ((std::pair<int, int>{EN_SEARCH_WRAPPED, 0}), doc.notes.back());
  // A match that the starting point cuts in two is still found on the way round.
  EXPECT_EQ((TextPos{0, 2}), Find({2, 2}, "surf", true, false, true, true));
  EXPECT_EQ((TextPos{0, 0}), Find({2, 0}, "SURF", true, false, false, true));
  // Nothing anywhere: both halves searched, then a plain failure.
  EXPECT_EQ((TextPos{-1, -1}), Find({1, 1}, "fire", false, false, true, true));
}

TEST_F(Search, ReplaceAllResumesAfterTheInsertedTextAndUndoesInOneStep) {
  struct Case {
    const char* text;
    const char* find;
    const char* replacement;
    bool matchCase, wholeWord;
    const char* expect;
    bool replaced;
  };
  const Case cases[] = {
      {"aaa", "a", "aa", true, false, "aaaaaa", true},
      {"aAa\r\nba", "a", "", false, false, "\r\nb", true},
      {"WALL\r\n&OBST SURF_ID='WALL' /\r\nWALLS", "WALL", "BRICK", true, true,
       "BRICK\r\n&OBST SURF_ID='BRICK' /\r\nWALLS", true},
      {"a,b\r\nc,d", ",", "\r\n", true, false, "a\r\nb\r\nc\r\nd", true},
      {"x\r\ny", "a\r\nb", "c", true, false, "x\r\ny", false},
      {"abc", "z", "y", true, false, "abc", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Load(c.text);
    CTextSearch search(view);
    SearchRequest req;
    req.matchCase = c.matchCase;
    req.wholeWord = c.wholeWord;
    req.findText = c.find;
    req.replaceText = c.replacement;
    ASSERT_TRUE(search.PrepareReplace(req));
    doc.BeginUndoGroup(UA_REPLACE_ALL);
    EXPECT_EQ(c.replaced, search.ReplaceAll(req));
    doc.EndUndoGroup();
    EXPECT_EQ(c.expect, edittest::Text(doc));
    EXPECT_EQ(0, doc.IsCompactionHeld());
    EXPECT_EQ(0, doc.IsProgressQuiet());
    EXPECT_EQ(edittest::End(doc), req.end);
    if (c.replaced) {
      TextPos at;
      EXPECT_EQ(1, doc.UndoStep(at));
      EXPECT_EQ(c.text, edittest::Text(doc));
    }
  }
}

TEST_F(Search, ReplacingNeedsAFindTextUnlessARangeIsGiven) {
  Load("ab\r\ncd");
  CTextSearch search(view);
  SearchRequest all;
  all.replaceText = "x";
  EXPECT_FALSE(search.PrepareReplace(all));
  SearchRequest range;
  range.rangeOnly = 1;
  range.start = TextPos{1, 0};
  range.end = TextPos{7, 1};  // clamped
  ASSERT_TRUE(search.PrepareReplace(range));
  EXPECT_EQ(0, range.replaceLength);
  EXPECT_EQ((TextPos{2, 1}), range.end);
}

}  // namespace

namespace {

// More matches than the undo history holds records: still one step back to the old text.
TEST_F(Search, ReplaceAllOfManyMatchesUndoesWhole) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "WALL\r\n";
  Load(text);
  CTextSearch search(view);
  SearchRequest req;
  req.matchCase = 1;
  req.findText = "WALL";
  req.replaceText = "BRICK";
  ASSERT_TRUE(search.PrepareReplace(req));
  doc.BeginUndoGroup(UA_REPLACE_ALL);
  ASSERT_TRUE(search.ReplaceAll(req));
  doc.EndUndoGroup();
  EXPECT_EQ("BRICK", edittest::Line(doc, 19999));
  EXPECT_EQ((TextPos{5, 19999}), view.m_caret);
  TextPos at;
  ASSERT_EQ(1, doc.UndoStep(at));
  EXPECT_EQ(text, edittest::Text(doc));
  EXPECT_EQ(0, doc.UndoStep(at));
}

}  // namespace
