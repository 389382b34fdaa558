// Replacing through the view's entry: one range or every match, each one undo step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EditTestUtil.h"
#include "search/TextSearch.h"
#include "support/ViewFixture.h"

namespace {

using ReplaceText = ViewFixture;

TEST_F(ReplaceText, AllMatchesGoInOneUndoStep) {
  Load({"aaa", "xa", "b"});
  view.SelectRange(0, 0, 0, 1);
  CTextSearch search(view);
  TextPos start, end;
  ASSERT_EQ(1, search.ReplaceText(start, end, "A", -1, "aa", -1, 0, 0, 0));
  EXPECT_EQ((std::vector<std::string>{"aaaaaa", "xaa", "b"}), edittest::Lines(doc));
  EXPECT_FALSE(view.HasSelection());
  EXPECT_EQ((TextPos{3, 1}), view.m_caret);  // after the last replacement
  ASSERT_EQ(1, view.Undo());
  EXPECT_EQ((std::vector<std::string>{"aaa", "xa", "b"}), edittest::Lines(doc));
  ASSERT_EQ(1, view.Redo());
  EXPECT_EQ((std::vector<std::string>{"aaaaaa", "xaa", "b"}), edittest::Lines(doc));
  EXPECT_EQ(0, search.ReplaceText(start, end, "zzz", -1, "y", -1, 1, 0, 0));
  EXPECT_EQ(0, search.ReplaceText(start, end, "", -1, "y", -1, 1, 0, 0));
}

// The busy cursor goes up for a replace all and comes down again whether it found anything
// or not; replacing one range is quick and shows none.
TEST_F(ReplaceText, ReplaceAllShowsTheBusyCursorForTheRunOnly) {
  Load({"aaa", "xa", "b"});
  CTextSearch search(view);
  TextPos start, end;
  ASSERT_EQ(1, search.ReplaceText(start, end, "a", -1, "b", -1, 0, 0, 0));
  EXPECT_EQ(1, host.waitCursorShows);
  EXPECT_EQ(0, host.waitCursorDepth);
  EXPECT_EQ(0, search.ReplaceText(start, end, "zzz", -1, "y", -1, 1, 0, 0));
  EXPECT_EQ(2, host.waitCursorShows);
  EXPECT_EQ(0, host.waitCursorDepth);
  start = TextPos{0, 0}, end = TextPos{1, 0};
  ASSERT_EQ(1, search.ReplaceText(start, end, nullptr, 0, "c", -1, 0, 0, 1));
  EXPECT_EQ(2, host.waitCursorShows);
  EXPECT_EQ(0, host.waitCursorDepth);
}

TEST_F(ReplaceText, OneRangeComesBackAroundTheNewText) {
  Load({"&OBST XB=1 /", "&VENT"});
  CTextSearch search(view);
  TextPos start{6, 0}, end{10, 0};
  ASSERT_EQ(1, search.ReplaceText(start, end, nullptr, 0, "SURF_ID='WALL'", -1, 0, 0, 1));
  EXPECT_EQ("&OBST SURF_ID='WALL' /", edittest::Line(doc, 0));
  EXPECT_EQ((TextPos{6, 0}), start);
  EXPECT_EQ((TextPos{20, 0}), end);
  EXPECT_EQ((TextPos{20, 0}), view.m_caret);
  doc.m_bReadOnly = 1;
  EXPECT_EQ(0, search.ReplaceText(start, end, nullptr, 0, "x", -1, 0, 0, 1));
  doc.m_bReadOnly = 0;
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
    doc->m_nWrapMode = mode;
    doc->m_nWrapWidth = width;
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
  TextPos start, end;
  ASSERT_EQ(1, search.ReplaceText(start, end, "WALL", -1, "BRICK", -1, 1, 0, 0));
  EXPECT_EQ("BRICK\r\nx BRICK", edittest::Text(doc));
  const std::vector<std::pair<int, int>> offAndOn{{WRAP_NONE, 0}, {WRAP_COLUMNS, 40}};
  EXPECT_EQ(offAndOn, view.calls);
  EXPECT_EQ(0, doc.m_bNoCompact);
  EXPECT_EQ(0, doc.m_bQuietProgress);
  view.calls.clear();
  ASSERT_EQ(1, view.Undo());  // taken back the same way
  EXPECT_EQ("WALL\r\nx WALL", edittest::Text(doc));
  EXPECT_EQ(offAndOn, view.calls);
  EXPECT_EQ(WRAP_COLUMNS, doc.m_nWrapMode);
  doc.RemoveView(&view);
}

}  // namespace
