// Sizing the view: the client rectangle, and re-wrapping at window width only while the
// view's frame is the active one.
#include <gtest/gtest.h>

#include "engine/EditDoc.h"
#include "base/EditGlobals.h"
#include "support/DocProbe.h"
#include "support/RecordingViewHost.h"
#include "view/EditView.h"

namespace {

// Overrides the virtual SetWrapMode to log each request and return 0 without calling the base, so
// nothing is really wrapped and a test sees just the mode and width the view asked for.
class WrapRecordingView : public CLumEditView {
 public:
  int SetWrapMode(int mode, int width) override {
    calls.push_back({mode, width});
    return 0;
  }
  std::vector<std::pair<int, int>> calls;
};

class ViewSize : public ::testing::Test {
 protected:
  void SetUp() override {
    doc.AddView(&view);
    view.AttachHost(&host);
    view.OnCreate();
    doc.NewDocumentFile();
    // Cleared last, so that a wrap request made during the set-up does not count in the exact call
    // numbers expected below.
    view.calls.clear();
  }
  void TearDown() override {
    doc.RemoveView(&view);
    view.AttachHost(nullptr);  // as a real host does when it goes first
  }

  // Members are destroyed in reverse order, the host first and the document last, which is why
  // TearDown unties the view from both beforehand.
  CLumEditDoc doc;
  WrapRecordingView view;
  RecordingViewHost host;
};

TEST_F(ViewSize, ClientRectFollowsTheWindow) {
  view.OnSize(0, 640, 480);
  EXPECT_EQ((RECT{0, 0, 640, 480}), view.m_rcClient);
  EXPECT_EQ(0, view.m_bNeedRewrap);
  EXPECT_TRUE(view.calls.empty());
}

TEST_F(ViewSize, WrapAtWindowWidthWaitsForTheFocusWhenInactive) {
  DocProbe::SetWrap(doc, 1, 0);
  host.frameActive = false;
  view.OnSize(0, 640, 480);
  EXPECT_EQ(1, view.m_bNeedRewrap);
  EXPECT_TRUE(view.calls.empty());

  host.frameActive = true;
  view.OnSize(0, 500, 480);
  ASSERT_EQ(1u, view.calls.size());
  // The request repeats the document's pair, mode 1 and width 0, and not the new 500 pixels.
  EXPECT_EQ((std::pair<int, int>{1, 0}), view.calls[0]);
}

TEST_F(ViewSize, InitialUpdateResetsAndKeepsTheDocumentsWrap) {
  DocProbe::SetWrap(doc, 2, 72);
  // Neither value is what a reset gives, so the 0 and -1 below must come from OnInitialUpdate.
  view.m_nTopLine = 5;
  view.m_nSelFirstLine = 3;
  view.OnInitialUpdate();
  EXPECT_EQ(0, view.m_nTopLine);
  EXPECT_EQ(-1, view.m_nSelFirstLine);
  ASSERT_EQ(1u, view.calls.size());
  EXPECT_EQ((std::pair<int, int>{2, 72}), view.calls[0]);
}

}  // namespace
