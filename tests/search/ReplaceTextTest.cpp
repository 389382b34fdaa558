// Replacing through the view's entry: one range or every match, each one undo step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EditTestUtil.h"
#include "search/TextSearch.h"
#include "support/ViewFixture.h"

namespace {

using ReplaceText = ViewFixture;

// Every match of `find` (case-blind unless matchCase), or with find null the range
// [start, end) alone.
SearchRequest Replace(const char* find, const char* with, BOOL matchCase = 0,
                      TextPos start = {}, TextPos end = {}) {
  SearchRequest req;
  req.findText = find;
  req.replaceText = with;
  req.matchCase = matchCase;
  req.rangeOnly = find ? 0 : 1;
  req.start = start;
  req.end = end;
  return req;
}

// ReplaceText on a request built in place.
int Apply(CTextSearch& search, SearchRequest req) { return search.ReplaceText(req); }

TEST_F(ReplaceText, AllMatchesGoInOneUndoStep) {
  Load({"aaa", "xa", "b"});
  view.SelectRange(0, 0, 0, 1);
  CTextSearch search(view);
  ASSERT_EQ(1, Apply(search, Replace("A", "aa")));
  EXPECT_EQ((std::vector<std::string>{"aaaaaa", "xaa", "b"}), edittest::Lines(doc));
  EXPECT_FALSE(view.HasSelection());
  EXPECT_EQ((TextPos{3, 1}), view.m_caret);  // after the last replacement
  ASSERT_EQ(1, view.Undo());
  EXPECT_EQ((std::vector<std::string>{"aaa", "xa", "b"}), edittest::Lines(doc));
  ASSERT_EQ(1, view.Redo());
  EXPECT_EQ((std::vector<std::string>{"aaaaaa", "xaa", "b"}), edittest::Lines(doc));
  EXPECT_EQ(0, Apply(search, Replace("zzz", "y", 1)));
  EXPECT_EQ(0, Apply(search, Replace("", "y", 1)));
}

// The busy cursor goes up for a replace all and comes down again whether it found anything
// or not; replacing one range is quick and shows none.
TEST_F(ReplaceText, ReplaceAllShowsTheBusyCursorForTheRunOnly) {
  Load({"aaa", "xa", "b"});
  CTextSearch search(view);
  ASSERT_EQ(1, Apply(search, Replace("a", "b")));
  EXPECT_EQ(1, host.waitCursorShows);
  EXPECT_EQ(0, host.waitCursorDepth);
  EXPECT_EQ(0, Apply(search, Replace("zzz", "y", 1)));
  EXPECT_EQ(2, host.waitCursorShows);
  EXPECT_EQ(0, host.waitCursorDepth);
  ASSERT_EQ(1, Apply(search, Replace(nullptr, "c", 0, TextPos{0, 0}, TextPos{1, 0})));
  EXPECT_EQ(2, host.waitCursorShows);
  EXPECT_EQ(0, host.waitCursorDepth);
}

TEST_F(ReplaceText, OneRangeComesBackAroundTheNewText) {
  Load({"&OBST XB=1 /", "&VENT"});
  CTextSearch search(view);
  SearchRequest req = Replace(nullptr, "SURF_ID='WALL'", 0, TextPos{6, 0}, TextPos{10, 0});
  ASSERT_EQ(1, search.ReplaceText(req));
  EXPECT_EQ("&OBST SURF_ID='WALL' /", edittest::Line(doc, 0));
  EXPECT_EQ((TextPos{6, 0}), req.start);
  EXPECT_EQ((TextPos{20, 0}), req.end);
  EXPECT_EQ((TextPos{20, 0}), view.m_caret);
  doc.SetReadOnly(1);
  req.replaceText = "x";
  EXPECT_EQ(0, search.ReplaceText(req));
  doc.SetReadOnly(0);
  ASSERT_EQ(1, view.Undo());
  EXPECT_EQ("&OBST XB=1 /", edittest::Line(doc, 0));
}

}  // namespace

namespace {

// A view that only notes the wrap switches (the lines here are all short enough to stay
// whole), so the run's wrap-off and wrap-on again can be seen from outside.
class WrapNotingView : public CLumEditView {
 public:
  int SetWrapMode(int mode, int width) override {
    calls.push_back({mode, width});
    CLumEditDoc* doc = GetEditDoc();
    DocProbe::SetWrap(*doc, mode, width);
    doc->RenumberLines(0, 0);
    return 0;
  }
  std::vector<std::pair<int, int>> calls;
};

TEST(ReplaceAllWrapped, WrapGoesOffForTheRunAndComesBackTheSame) {
  CLumEditDoc doc;
  WrapNotingView view;
  doc.AddView(&view);
  view.OnCreate();
  edittest::Fill(doc, "WALL\r\nx WALL");
  view.SetWrapMode(WRAP_COLUMNS, 40);
  view.calls.clear();
  CTextSearch search(view);
  ASSERT_EQ(1, Apply(search, Replace("WALL", "BRICK", 1)));
  EXPECT_EQ("BRICK\r\nx BRICK", edittest::Text(doc));
  const std::vector<std::pair<int, int>> offAndOn{{WRAP_NONE, 0}, {WRAP_COLUMNS, 40}};
  EXPECT_EQ(offAndOn, view.calls);
  EXPECT_EQ(0, doc.IsCompactionHeld());
  EXPECT_EQ(0, doc.IsProgressQuiet());
  view.calls.clear();
  ASSERT_EQ(1, view.Undo());  // taken back the same way
  EXPECT_EQ("WALL\r\nx WALL", edittest::Text(doc));
  EXPECT_EQ(offAndOn, view.calls);
  EXPECT_EQ(WRAP_COLUMNS, doc.GetWrapMode());
  doc.RemoveView(&view);
}

}  // namespace
