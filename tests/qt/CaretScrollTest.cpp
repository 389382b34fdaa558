// Scrolling moves the window's pixels, never the caret: what reaches the screen after a
// scroll shows the caret where it is, or nowhere when it is hidden.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QWindow>

#include "platform/qt/QtViewHost.h"

namespace {

using qtplatform::QtViewHost;

class WhiteView : public IViewEvents {
 public:
  void AttachHost(IViewHost* h) override { host = h; }
  IViewHost* Host() const override { return host; }
  void OnPaint(IDeviceContext& dc, const RECT& update) override {
    dc.FillSolidRect(update, RGB(255, 255, 255));
  }
  IViewHost* host = nullptr;
};

class CaretScroll : public ::testing::Test {
 protected:
  void SetUp() override {
    host = std::make_unique<QtViewHost>(&view);
    host->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    host->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    host->resize(200, 120);
    host->show();
    Settle();
  }
  void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }
  // What the screen shows of the view: the window's backing store, not a fresh paint.
  QImage Screen() {
    Settle();
    QWidget* vp = host->viewport();
    QPoint at = vp->mapTo(host->window(), QPoint(0, 0));
    return host->screen()
        ->grabWindow(host->window()->winId(), at.x(), at.y(), vp->width(), vp->height())
        .toImage();
  }
  static std::vector<QPoint> DarkPixels(const QImage& img) {
    std::vector<QPoint> dark;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (qGray(img.pixel(x, y)) < 128) dark.push_back(QPoint(x, y));
    return dark;
  }

  WhiteView view;
  std::unique_ptr<QtViewHost> host;
};

TEST_F(CaretScroll, ScrolledPixelsLeaveNoCaretBehind) {
  host->CreateCaret(2, 16);
  host->SetCaretPos(10, 40);
  host->ShowCaret();
  std::vector<QPoint> before = DarkPixels(Screen());
  ASSERT_FALSE(before.empty()) << "the caret is drawn";
  for (const QPoint& p : before) ASSERT_TRUE(QRect(10, 40, 2, 16).contains(p)) << p.x() << "," << p.y();

  host->ScrollWindow(0, -20, nullptr);
  for (const QPoint& p : DarkPixels(Screen()))
    EXPECT_TRUE(QRect(10, 40, 2, 16).contains(p)) << "caret pixels at " << p.x() << "," << p.y();

  host->HideCaret();
  EXPECT_TRUE(DarkPixels(Screen()).empty());
}

}  // namespace
