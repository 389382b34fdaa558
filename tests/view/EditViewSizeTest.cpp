// Sizing the view: the client rectangle, and re-wrapping at window width only while the
// view's frame is the active one.
#include <gtest/gtest.h>

#include "engine/EditDoc.h"
#include "engine/EditGlobals.h"
#include "view/EditView.h"

namespace {

// Only what sizing asks of a host; everything else is inert.
class SizingHost : public IViewHost {
 public:
  bool active = false;
  RECT GetClientRect() override { return {}; }
  void InvalidateRect(const RECT*) override {}
  bool GetUpdateRect(RECT*) override { return false; }
  void UpdateWindow() override {}
  void ScrollWindow(int, int, const RECT*) override {}
  void CreateCaret(int, int) override {}
  void DestroyCaret() override {}
  void ShowCaret() override {}
  void HideCaret() override {}
  void SetCaretPos(int, int) override {}
  void SetScrollInfo(int, const SCROLLINFO&, bool) override {}
  SCROLLINFO GetScrollInfo(int) override { return {}; }
  void ShowScrollBar(int, bool) override {}
  void SetCapture() override {}
  void ReleaseCapture() override {}
  bool HasCapture() override { return false; }
  void SetCursor(HCURSOR) override {}
  POINT GetCursorPos() override { return {}; }
  POINT ScreenToClient(POINT p) override { return p; }
  POINT ClientToScreen(POINT p) override { return p; }
  void SetFocus() override {}
  bool HasFocus() override { return false; }
  short GetKeyState(int) override { return 0; }
  int GetWheelScrollLines() override { return 3; }
  bool IsFrameActive() override { return active; }
  std::unique_ptr<IDeviceContext> GetClientDC() override { return nullptr; }
  int MessageBox(const char*, const char*, UINT) override { return IDOK; }
  void TrackPopupMenu(int, int, POINT) override {}
};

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
    view.calls.clear();
  }
  void TearDown() override { doc.RemoveView(&view); }

  CLumEditDoc doc;
  WrapRecordingView view;
  SizingHost host;
};

TEST_F(ViewSize, ClientRectFollowsTheWindow) {
  view.OnSize(0, 640, 480);
  EXPECT_EQ((RECT{0, 0, 640, 480}), view.m_rcClient);
  EXPECT_EQ(0, view.m_bNeedRewrap);
  EXPECT_TRUE(view.calls.empty());
}

TEST_F(ViewSize, WrapAtWindowWidthWaitsForTheFocusWhenInactive) {
  doc.m_nWrapMode = 1;
  host.active = false;
  view.OnSize(0, 640, 480);
  EXPECT_EQ(1, view.m_bNeedRewrap);
  EXPECT_TRUE(view.calls.empty());

  host.active = true;
  view.OnSize(0, 500, 480);
  ASSERT_EQ(1u, view.calls.size());
  EXPECT_EQ((std::pair<int, int>{1, 0}), view.calls[0]);
}

TEST_F(ViewSize, InitialUpdateResetsAndKeepsTheDocumentsWrap) {
  doc.m_nWrapMode = 2;
  doc.m_nWrapWidth = 72;
  view.m_nTopLine = 5;
  view.m_nSelFirstLine = 3;
  view.OnInitialUpdate();
  EXPECT_EQ(0, view.m_nTopLine);
  EXPECT_EQ(-1, view.m_nSelFirstLine);
  ASSERT_EQ(1u, view.calls.size());
  EXPECT_EQ((std::pair<int, int>{2, 72}), view.calls[0]);
}

}  // namespace
