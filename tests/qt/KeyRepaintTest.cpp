// A key typed into the real window repaints the row it changed and nothing else of the
// text area: not the scroll bars whose handle stayed put, not the frame behind them. And a
// bar whose handle did move is painted again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPaintEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTest>

#include <string>
#include <vector>

#include "app/CinderApp.h"
#include "app/MainFrame.h"
#include "base/EditGlobals.h"
#include "platform/qt/QtViewHost.h"
#include "scenario/CinderDoc.h"
#include "scenario/CinderView.h"

namespace {

// The paints of one widget and everything inside it.
class PaintsWithin : public QObject {
 public:
  explicit PaintsWithin(QWidget* root) : m_root(root) { qApp->installEventFilter(this); }
  ~PaintsWithin() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint && o->isWidgetType()) {
      auto* w = static_cast<QWidget*>(o);
      if (w == m_root || m_root->isAncestorOf(w))
        paints.push_back({w, static_cast<QPaintEvent*>(e)->region().boundingRect()});
    }
    return false;
  }
  struct Paint {
    QWidget* widget;
    QRect rect;
  };
  std::vector<Paint> paints;

 private:
  QWidget* m_root;
};

// Where the bar's handle is drawn.
QRect Handle(QScrollBar* bar) {
  QStyleOptionSlider opt;
  opt.initFrom(bar);
  opt.orientation = bar->orientation();
  opt.minimum = bar->minimum();
  opt.maximum = bar->maximum();
  opt.sliderPosition = bar->sliderPosition();
  opt.sliderValue = bar->value();
  opt.pageStep = bar->pageStep();
  opt.singleStep = bar->singleStep();
  return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, bar);
}

TEST(KeyRepaint, AKeyPaintsItsRowAndAMovedHandleItsBar) {
  QTemporaryDir dir;
  const QString path = dir.filePath("wide.fds");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    for (int i = 0; i < 200; ++i) f.write("&OBST XB=0,1,0,1,0,1 /\r\n");
    // The widest line, so that every key widens the horizontal range.
    f.write("&OBST XB=" + QByteArray(300, '1') + "\r\n");
    for (int i = 0; i < 200; ++i) f.write("&VENT XB=0,1,0,1,0,0 /\r\n");
  }
  CCinderApp app;
  app.SetSettingsFile(dir.filePath("settings.ini"));
  ASSERT_TRUE(app.InitInstance({QFile::encodeName(path).toStdString()}));
  auto* host = qobject_cast<qtplatform::QtViewHost*>(app.ViewHost());
  ASSERT_TRUE(host);
  QApplication::setActiveWindow(app.Frame());
  host->setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(app.Frame()));
  CCinderView* view = app.View();
  view->MoveCaretTo(app.Document()->Line(200).nLength, 200);
  view->EnsureCaretVisible();
  QApplication::processEvents();

  int quiet = 0;
  QScrollBar* bar = host->horizontalScrollBar();
  for (int k = 0; k < 30; ++k) {
    const int scrollCol = bar->value();
    const QRect handle = Handle(bar);
    PaintsWithin log(host);
    const Qt::Key key = k % 3 == 2 ? Qt::Key_Comma : Qt::Key(Qt::Key_0 + k % 10);
    QTest::keyPress(host, key);
    QTest::keyRelease(host, key);
    QApplication::processEvents();
    // A key that scrolled the text sideways repaints the whole area, as it must.
    if (bar->value() != scrollCol) continue;
    // A handle a pixel shorter is painted again, and the frame behind the bar with it.
    if (Handle(bar) != handle) continue;
    ++quiet;
    const int rowTop = view->LogicalPosToClientPoint(0, 200).y;
    for (const auto& p : log.paints) {
      ASSERT_EQ(p.widget, host->viewport())
          << "key " << k << " painted " << p.widget->metaObject()->className() << " "
          << p.widget->objectName().toStdString();
      EXPECT_LE(p.rect.height(), theEditGlobals.nLineHeight) << "key " << k;
      EXPECT_TRUE(p.rect.top() <= rowTop && rowTop <= p.rect.bottom())
          << "key " << k << " painted " << p.rect.top() << "-" << p.rect.bottom() << ", row at " << rowTop;
    }
  }
  EXPECT_GT(quiet, 15);

  // Home scrolls back to the line's start: the handle moves, and its bar shows it.
  PaintsWithin log(host);
  QTest::keyClick(host, Qt::Key_Home);
  QApplication::processEvents();
  bool barPainted = false;
  for (const auto& p : log.paints) barPainted |= p.widget == bar;
  EXPECT_EQ(bar->value(), 0);
  EXPECT_TRUE(barPainted);
}

}  // namespace
