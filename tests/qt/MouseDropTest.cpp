// The real window under the mouse: a double click selects a word, and text dropped from
// another program (a drop event built here, since the platform's drag loop needs a real
// display and a user's hand) arrives with CR LF breaks, in one undo step.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

#include "app/CinderApp.h"
#include "app/MainFrame.h"
#include "platform/qt/QtViewHost.h"
#include "scenario/CinderDoc.h"
#include "scenario/CinderView.h"

namespace {

TEST(MouseDrop, DoubleClickSelectsAWordAndForeignTextDropsWithCrLf) {
  QTemporaryDir dir;
  const QString path = dir.filePath("drop.fds");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("&HEAD CHID='t' /\r\n&TAIL /\r\n");
  }
  CCinderApp app;
  app.SetSettingsFile(dir.filePath("settings.ini"));
  ASSERT_TRUE(app.InitInstance({QFile::encodeName(path).toStdString()}));
  CMainFrame* frame = app.Frame();
  QApplication::setActiveWindow(frame);
  app.ViewHost()->setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
  QWidget* port = app.ViewHost()->viewport();
  CCinderView* view = app.View();
  CCinderDoc* doc = app.Document();
  auto at = [&](int offset, int line) {
    TextPos p{offset, line};
    return QPoint(view->ClientXFromDoc(view->TextPosToX(p)),
                  view->ClientYFromDoc(view->LineToY(line)) + 4);
  };
  auto line = [&](int i) {
    const EditLine& l = doc->Line(i);
    return l.pText ? std::string(l.pText, std::size_t(l.nLength)) : std::string();
  };

  QTest::mouseDClick(port, Qt::LeftButton, Qt::NoModifier, at(2, 0));
  char buf[64];
  int n = view->GetSelectedText(EOL_CRLF, buf, sizeof buf);
  EXPECT_EQ("HEAD", std::string(buf, std::size_t(std::max(0, n))));

  QMimeData mime;
  mime.setText(QStringLiteral("&MESH /\n&SURF /\n"));
  const QPoint target = at(0, 1);
  QDragEnterEvent enter(target, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                        Qt::NoModifier);
  QApplication::sendEvent(port, &enter);
  EXPECT_TRUE(enter.isAccepted());
  EXPECT_EQ(Qt::MoveAction, enter.dropAction());
  QDropEvent drop(target, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                  Qt::NoModifier);
  drop.setDropAction(Qt::CopyAction);
  QApplication::sendEvent(port, &drop);
  EXPECT_TRUE(drop.isAccepted());
  ASSERT_GE(doc->LineCount(), 4);
  EXPECT_EQ("&MESH /", line(1));
  EXPECT_EQ("&SURF /", line(2));
  EXPECT_EQ("&TAIL /", line(3));
  QTest::keyClick(app.ViewHost(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ("&TAIL /", line(1));  // the drop went back in one step

  // A read-only document takes no drop.
  doc->SetReadOnly(1);
  QDragEnterEvent refused(target, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                          Qt::NoModifier);
  QApplication::sendEvent(port, &refused);
  EXPECT_EQ(Qt::IgnoreAction, refused.dropAction());
  doc->SetReadOnly(0);
}

}  // namespace
