// The scenario check in the window: the command, the problems panel, re-checking after
// edits and the question before a run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "app/CinderApp.h"
#include "app/MainFrame.h"
#include "app/ProblemsPanel.h"
#include "app/Resources.h"
#include "app/ScenarioChecking.h"
#include "base/EditGlobals.h"
#include "platform/qt/QtViewHost.h"
#include "scenario/CinderDoc.h"
#include "scenario/CinderView.h"

namespace {

const char kFaulty[] =
    "&HEAD CHID='room' /\n"                        // 1
    "&MESH IJK=10,10,10, XB=0,1,0,1,0,1 /\n"       // 2
    "&OBST XB=0,1,0,1,0,1, SURF_ID='INERT', XB=0,1,0,1,0,1 /\n"  // 3: warning, XB twice
    "&TIME T_END=10.\n"                            // 4: error, not closed
    "&DUMP DT_HRR=1. /\n";

class CheckPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    app.SetSettingsFile(dir.filePath("settings.ini"));
    QFile f(dir.filePath("room.fds"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kFaulty);
    f.close();
    ASSERT_TRUE(app.InitInstance({dir.filePath("room.fds").toStdString()}));
    checking = app.Checking();
    ASSERT_NE(checking, nullptr);
  }
  QTemporaryDir dir;
  CCinderApp app;
  CScenarioChecking* checking = nullptr;
};

TEST_F(CheckPanel, TheCommandListsFindingsAndMarksTheirLines) {
  CProblemsPanel* panel = checking->Panel();
  EXPECT_FALSE(panel->isVisible());
  ASSERT_TRUE(app.IsCommandEnabled(ID_SCENARIO_CHECK));
  // F7 is the command's key, and the command sits in the run menu.
  QAction* action = app.Frame()->Action(ID_SCENARIO_CHECK);
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(QKeySequence(Qt::Key_F7), action->shortcut());
  app.Frame()->UpdateCommandUI();
  ASSERT_TRUE(action->isEnabled());
  action->trigger();
  checking->WaitForCheck();

  EXPECT_TRUE(panel->isVisible());
  QTreeWidget* list = panel->List();
  ASSERT_EQ(2, list->topLevelItemCount());
  EXPECT_EQ(QString::fromUtf8("警告"), list->topLevelItem(0)->text(0));
  EXPECT_EQ("3", list->topLevelItem(0)->text(1));
  EXPECT_TRUE(list->topLevelItem(0)->text(2).contains("XB"));
  EXPECT_EQ(QString::fromUtf8("错误"), list->topLevelItem(1)->text(0));
  EXPECT_EQ("4", list->topLevelItem(1)->text(1));
  EXPECT_EQ(QString::fromUtf8("room.fds：1 个错误，1 个警告，0 个提示；1 个网格，共 1000 个单元"),
            panel->Summary()->text());
  // The view marks the two lines in the panel's colours, and nothing else.
  CCinderView* view = app.View();
  EXPECT_EQ(CLR_NONE, view->LineMark(0));
  EXPECT_EQ(RGB(0xE8, 0x9A, 0x00), view->LineMark(2));
  EXPECT_EQ(RGB(0xD0, 0x20, 0x20), view->LineMark(3));
  EXPECT_EQ(CLR_NONE, view->LineMark(4));

  // Activating an entry selects the fault in the view.
  emit list->itemActivated(list->topLevelItem(0), 2);
  TextPos start, end;
  ASSERT_TRUE(view->GetSelectionBounds(&start, &end));
  EXPECT_EQ((TextPos{39, 2}), start);  // the second XB
  EXPECT_EQ((TextPos{41, 2}), end);
  EXPECT_EQ((TextPos{41, 2}), view->GetCaret());

}

TEST_F(CheckPanel, EditsAreCheckedAgainAfterAPause) {
  checking->CheckNow();
  checking->WaitForCheck();
  ASSERT_EQ(1, checking->LastResult()->errors);
  // Close the open record: the error goes once the user stops typing.
  CCinderDoc* doc = app.Document();
  TextPos at{int(std::strlen("&TIME T_END=10.")), 3};
  doc->InsertText(at, " /", 2, nullptr);
  QElapsedTimer t;
  t.start();
  while (checking->LastResult()->errors != 0 && t.elapsed() < 10000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    checking->WaitForCheck();
  }
  EXPECT_EQ(0, checking->LastResult()->errors);
  EXPECT_EQ(1, checking->LastResult()->warnings);
}

TEST_F(CheckPanel, ARunWithErrorsAsksFirstAndStopsOnNo) {
  int asked = 0;
  checking->SetRunQuestion([&](const scenario::CheckResult& r) {
    ++asked;
    EXPECT_EQ(1, r.errors);
    return false;
  });
  app.OnCommand(ID_RUN_FDS);  // the answer is no: nothing runs, the panel shows why
  EXPECT_EQ(1, asked);
  EXPECT_TRUE(checking->Panel()->isVisible());
  EXPECT_FALSE(checking->ConfirmRun());

  // Without errors there is no question.
  CCinderDoc* doc = app.Document();
  TextPos at{int(std::strlen("&TIME T_END=10.")), 3};
  doc->InsertText(at, " /", 2, nullptr);
  EXPECT_TRUE(checking->ConfirmRun());
  EXPECT_EQ(2, asked);
}

}  // namespace

namespace {

// The window after F7 on a file with an error and a warning, rendered offscreen: the marks
// in the line-number margin and the panel's rows in their severity colours. With
// SCORCHPAD_SCREENS_DIR set, the picture is written there as check_panel.png.
TEST(CheckScreen, PanelAndMarginMarks) {
  QTemporaryDir dir;
  CCinderApp app;
  app.SetSettingsFile(dir.filePath("settings.ini"));
  QFile f(dir.filePath("room.fds"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(kFaulty);
  f.close();
  ASSERT_TRUE(app.InitInstance({dir.filePath("room.fds").toStdString()}));
  app.Frame()->resize(1000, 700);
  app.OnCommand(ID_SCENARIO_CHECK);
  app.Checking()->WaitForCheck();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();

  CCinderView* view = app.View();
  auto* host = dynamic_cast<qtplatform::QtViewHost*>(view->Host());
  ASSERT_NE(host, nullptr);
  const QImage text = host->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const int h = theEditGlobals.nLineHeight;
  auto marginCount = [&](int line, QColor c) {
    int n = 0;
    const int top = view->m_rcText.top + (line - view->m_nTopLine) * h;
    for (int y = top; y < top + h; ++y)
      for (int x = 0; x < view->m_rcText.left; ++x)
        if (text.pixelColor(x, y) == c) ++n;
    return n;
  };
  const QColor red = CProblemsPanel::SeverityColor(scenario::Severity::Error);
  const QColor amber = CProblemsPanel::SeverityColor(scenario::Severity::Warning);
  EXPECT_GT(marginCount(3, red), 12) << "error mark on line 4";
  EXPECT_GT(marginCount(2, amber), 12) << "warning mark on line 3";
  EXPECT_EQ(0, marginCount(0, red) + marginCount(0, amber)) << "no mark on line 1";

  CProblemsPanel* panel = app.Checking()->Panel();
  ASSERT_TRUE(panel->isVisible());
  const QImage list = panel->List()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  auto rowCount = [&](int row, QColor c) {
    const QRect r = panel->List()->visualItemRect(panel->List()->topLevelItem(row));
    int n = 0;
    for (int y = r.top(); y <= r.bottom() && y < list.height(); ++y)
      for (int x = 0; x < 40 && x < list.width(); ++x)
        if (list.pixelColor(x, y) == c) ++n;
    return n;
  };
  EXPECT_GT(rowCount(0, amber), 10) << "warning icon in the first row";
  EXPECT_GT(rowCount(1, red), 10) << "error icon in the second row";

  const QByteArray out = qgetenv("SCORCHPAD_SCREENS_DIR");
  if (!out.isEmpty()) {
    QDir().mkpath(QString::fromLocal8Bit(out));
    EXPECT_TRUE(app.Frame()->grab().save(QDir(QString::fromLocal8Bit(out)).filePath("check_panel.png")));
  }
}

}  // namespace
