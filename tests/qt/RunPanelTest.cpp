// The window's side of a followed run: the status pane, the log panel and the stop
// command, with a stand-in simulator, and the pixels of it that must hold.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <functional>

#include "app/CinderApp.h"
#include "app/MainFrame.h"
#include "app/Resources.h"
#include "app/RunPanel.h"
#include "scenario/CinderDoc.h"
#include "support/StandInSimulator.h"
#include "QtTestUtil.h"

namespace {

void AnswerNextQuestion(QMessageBox::StandardButton button, QString* text) {
  QTimer::singleShot(0, [=] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    *text = box->text();
    box->button(button)->click();
  });
}

bool Reddish(QColor c) { return c.red() > 170 && c.green() < 90 && c.blue() < 90; }

struct RunWindow : ::testing::Test {
  QTemporaryDir dir;
  CCinderApp app;
  QString file;
  void Open(const QByteArray& text) {
    app.SetSettingsFile(dir.filePath("settings.ini"));
    file = dir.filePath("mcr.fds");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    f.close();
    ASSERT_TRUE(app.InitInstance({QFile::encodeName(file).toStdString()}));
  }
  CRunPanel& Panel() { return *app.RunPanel(); }
  QString Status() { return Panel().PaneLabel()->text(); }
  // Saves the window for the README when asked to.
  void Keep(const char* name) {
    QByteArray where = qgetenv("SCORCHPAD_SCREENS_DIR");
    if (!where.isEmpty()) app.Frame()->grab().save(QString::fromLocal8Bit(where) + "/" + name);
  }
};

TEST_F(RunWindow, FollowsTheRunShowsItAndStopsIt) {
  StandInSimulator simulator({"2.50", "5.00", "10.00"});
  ASSERT_TRUE(simulator.Ready());
  Open("&HEAD CHID='Main_Room', TITLE='Control room' /\n&TIME T_END=10.0 /\n"
       "&MESH IJK=20,20,10, XB=0,4,0,4,0,2 /\n&SURF ID='FIRE', HRRPUA=500. /\n"
       "&OBST XB=1,2,1,2,0,0.5, SURF_ID='FIRE' /\n");
  CMainFrame* frame = app.Frame();
  const QString title = frame->windowTitle();
  EXPECT_FALSE(Panel().Pane()->isVisible());
  EXPECT_FALSE(app.IsCommandEnabled(ID_RUN_STOP));

  app.OnCommand(ID_RUN_FDS);
  // The stop command follows the run's start and end as they are told, no timer looking.
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(frame->Action(ID_RUN_STOP)->isEnabled());
  EXPECT_TRUE(Panel().Pane()->isVisible());
  EXPECT_TRUE(Panel().LogDock()->isVisible());
  ASSERT_TRUE(WaitFor([&] { return Panel().LogView()->toPlainText().contains("Job ID string"); }));
  EXPECT_EQ(Q("模拟 0.0 / 10 s"), Status());

  StandInSimulator::Release(QFile::encodeName(dir.path()).toStdString(), 1);
  ASSERT_TRUE(WaitFor([&] { return Status() == Q("模拟 2.5 / 10 s"); })) << Status().toStdString();
  EXPECT_EQ(250, Panel().PaneBar()->value());
  EXPECT_EQ(title, frame->windowTitle());  // the title says nothing of the run
  EXPECT_TRUE(Panel().LogView()->toPlainText().contains("Total time:       2.50 s"));
  QAction* stop = frame->Action(ID_RUN_STOP);
  ASSERT_TRUE(stop);
  EXPECT_TRUE(stop->isEnabled());

  // Pixels that must hold: the stop button's red sign, the bar filled a quarter.
  frame->resize(900, 600);
  QApplication::processEvents();
  Keep("followed_run.png");
  QImage button = frame->ToolBar()->widgetForAction(stop)->grab().toImage();
  EXPECT_TRUE(Reddish(button.pixelColor(button.width() / 2, button.height() / 2 - 3)));
  QImage bar = Panel().PaneBar()->grab().toImage();
  const int y = bar.height() / 2;
  QColor filled = bar.pixelColor(bar.width() / 8, y), empty = bar.pixelColor(bar.width() * 7 / 8, y);
  EXPECT_NE(filled, empty);
  EXPECT_GT(filled.blue(), filled.red());  // the highlight colour, not the groove's grey

  QString asked;
  AnswerNextQuestion(QMessageBox::Yes, &asked);
  app.OnCommand(ID_RUN_STOP);
  EXPECT_TRUE(asked.contains("Main_Room"));
  EXPECT_TRUE(QFile::exists(dir.filePath("Main_Room.stop")));
  ASSERT_TRUE(WaitFor([&] { return Status() == Q("已停止"); })) << Status().toStdString();
  QCoreApplication::sendPostedEvents();
  EXPECT_FALSE(stop->isEnabled());
  EXPECT_TRUE(Panel().LogView()->toPlainText().contains("STOP: FDS stopped by user"));
}

// A run that fails: its error line is the pane's text, in red, and marked in the log.
TEST_F(RunWindow, AnErrorLineIsShownAndMarked) {
  Open("&HEAD CHID='bad' /\n");
  QFile out(dir.filePath("bad.out"));
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write("\n Fire Dynamics Simulator\n\n");
  out.close();
  app.Document()->Watch().Start({QFile::encodeName(dir.path()).toStdString(), "bad", 1.0});
  Panel().Sync();
  ASSERT_TRUE(out.open(QIODevice::Append));
  out.write("ERROR: Problem with the MESH line\n");
  out.close();
  ASSERT_TRUE(WaitFor([&] { return Status().startsWith("ERROR"); })) << Status().toStdString();
  EXPECT_EQ(Q("ERROR: Problem with the MESH line"), Status());
  EXPECT_TRUE(Reddish(Panel().PaneLabel()->palette().color(QPalette::WindowText)) ||
              Panel().PaneLabel()->styleSheet().contains("180, 0, 0"));
  QImage log = Panel().LogView()->viewport()->grab().toImage();
  bool marked = false;
  for (int y = 0; y < log.height() && !marked; ++y)
    marked = log.pixelColor(log.width() - 3, y) == QColor(255, 220, 220);
  EXPECT_TRUE(marked);
  EXPECT_FALSE(app.IsCommandEnabled(ID_RUN_STOP));
}

}  // namespace
