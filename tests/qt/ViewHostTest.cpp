// The Qt host of a view: invalidation and painting, the caret, scroll bars, and the
// scenario view's font and context menu through it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QScrollBar>

#include "base/EditGlobals.h"
#include "platform/qt/QtViewHost.h"
#include "scenario/CinderView.h"

namespace {

using qtplatform::QtViewHost;

class PaintRecordingView : public CCinderView {
 public:
  void OnPaint(IDeviceContext& dc, const RECT& update) override {
    paints.push_back(update);
    RECT clip;
    dc.GetClipBox(&clip);
    clips.push_back(clip);
  }
  std::vector<RECT> paints, clips;
};

class ViewHost : public ::testing::Test {
 protected:
  void SetUp() override {
    qtplatform::InstallDesktopDC();
    host = std::make_unique<QtViewHost>(&view);
    host->resize(300, 200);
    host->show();
    QApplication::processEvents();
  }
  void TearDown() override { host.reset(); }

  PaintRecordingView view;
  std::unique_ptr<QtViewHost> host;
};

TEST_F(ViewHost, InvalidatedAreaIsPaintedWithItsClip) {
  RECT client = host->GetClientRect();
  EXPECT_EQ(300, client.right);
  EXPECT_EQ(view.m_rcClient, client);  // the view heard of the size
  host->UpdateWindow();
  view.paints.clear();
  view.clips.clear();

  RECT r{10, 20, 50, 40};
  host->InvalidateRect(&r);
  RECT pending;
  ASSERT_TRUE(host->GetUpdateRect(&pending));
  EXPECT_EQ(r, pending);
  host->UpdateWindow();
  EXPECT_FALSE(host->GetUpdateRect(&pending));
  ASSERT_EQ(1u, view.paints.size());
  EXPECT_EQ(r, view.paints[0]);
  EXPECT_EQ(r, view.clips[0]);
}

TEST_F(ViewHost, CaretShowsAndHidesInPairs) {
  host->CreateCaret(2, 16);
  EXPECT_FALSE(host->CaretVisible());  // a new caret starts hidden
  host->ShowCaret();
  EXPECT_TRUE(host->CaretVisible());
  host->ShowCaret();  // already shown: no extra level
  host->HideCaret();
  EXPECT_FALSE(host->CaretVisible());
  host->HideCaret();
  host->ShowCaret();
  EXPECT_FALSE(host->CaretVisible());
  host->ShowCaret();
  EXPECT_TRUE(host->CaretVisible());
  host->SetCaretPos(40, 32);
  EXPECT_EQ(QRect(40, 32, 2, 16), host->CaretRect());
  host->DestroyCaret();
  EXPECT_FALSE(host->CaretVisible());
  host->ShowCaret();
  EXPECT_FALSE(host->CaretVisible());
}

TEST_F(ViewHost, ScrollBarsKeepTheViewsRange) {
  SCROLLINFO si{0, 99, 10, 30, 0};
  host->SetScrollInfo(SB_VERT, si, true);
  SCROLLINFO back = host->GetScrollInfo(SB_VERT);
  EXPECT_EQ(0, back.nMin);
  EXPECT_EQ(99, back.nMax);
  EXPECT_EQ(10u, back.nPage);
  EXPECT_EQ(30, back.nPos);
  // The last position shows the last page.
  EXPECT_EQ(90, host->verticalScrollBar()->maximum());
  si.nPos = 500;
  host->SetScrollInfo(SB_VERT, si, true);
  EXPECT_EQ(90, host->GetScrollInfo(SB_VERT).nPos);
}

TEST_F(ViewHost, DisplayFontIsInstalledOnEveryShow) {
  HFONT first = view.DisplayFont();
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(first, theEditGlobals.hMetricsFont);
  const LOGFONT& lf = GetFontDescription(first);
  EXPECT_EQ(28, lf.lfHeight);
  EXPECT_EQ(700, lf.lfWeight);
  EXPECT_STREQ("\xCB\xCE\xCC\xE5", lf.lfFaceName);  // "宋体"
  // The height asks for the character cell: the tallest the face offers within 28 pixels.
  EXPECT_LE(theEditGlobals.nCharHeight, 28);
  EXPECT_GE(theEditGlobals.nCharHeight, 24);

  host->hide();
  host->show();
  QApplication::processEvents();
  EXPECT_EQ(view.DisplayFont(), theEditGlobals.hMetricsFont);
  EXPECT_EQ(28, GetFontDescription(view.DisplayFont()).lfHeight);
}

TEST_F(ViewHost, RightButtonReleaseOpensTheEditPopupAtTheMouse) {
  int calls = 0, menu = -1, popup = -1;
  QPoint at;
  host->SetPopupMenuHandler([&](int m, int p, QPoint s) {
    ++calls;
    menu = m;
    popup = p;
    at = s;
  });
  QPointF local(30, 30);
  QPointF global = host->viewport()->mapToGlobal(local);
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::RightButton, Qt::RightButton,
                    Qt::NoModifier);
  QApplication::sendEvent(host->viewport(), &press);
  EXPECT_EQ(0, calls);  // not on the press
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::RightButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(host->viewport(), &release);
  EXPECT_EQ(1, calls);
  EXPECT_EQ(128, menu);
  EXPECT_EQ(1, popup);
  EXPECT_EQ(QCursor::pos(), at);
}

// A view destroyed before its window: the window lives on but no event reaches the view.
TEST_F(ViewHost, ViewDestroyedFirstHearsNothingMore) {
  auto early = std::make_unique<PaintRecordingView>();
  QtViewHost other(early.get());
  other.resize(100, 80);
  other.show();
  QApplication::processEvents();
  other.CreateCaret(2, 10);
  other.ShowCaret();
  ASSERT_EQ(&other, early->Host());
  early.reset();
  EXPECT_EQ(nullptr, other.View());
  EXPECT_FALSE(other.CaretVisible());
  bool popup = false;
  other.SetPopupMenuHandler([&](int, int, QPoint) { popup = true; });
  other.resize(120, 90);
  other.hide();
  other.show();
  other.viewport()->repaint();
  QPointF local(10, 10);
  QMouseEvent release(QEvent::MouseButtonRelease, local, other.viewport()->mapToGlobal(local),
                      Qt::RightButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(other.viewport(), &release);
  QApplication::processEvents();
  EXPECT_FALSE(popup);
}

}  // namespace
