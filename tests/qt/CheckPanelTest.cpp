// The scenario check in the window: the command, the problems panel, re-checking after
// edits and the question before a run.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "app/CinderApp.h"
#include "app/MainFrame.h"
#include "app/ProblemsPanel.h"
#include "app/Resources.h"
#include "app/ScenarioChecking.h"
#include "scenario/CinderDoc.h"

namespace {

const char kFaulty[] =
    "&HEAD CHID='room' /\n"                        // 1
    "&MESH IJK=10,10,10, XB=0,1,0,1,0,1 /\n"       // 2
    "&OBST XB=0,1,0,1,0,1, SURF_ID='FIER' /\n"     // 3: warning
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
    checking->SetMarksHandler([this](const CScenarioChecking::Marks& m) { marks = m; });
  }
  QTemporaryDir dir;
  CCinderApp app;
  CScenarioChecking* checking = nullptr;
  CScenarioChecking::Marks marks;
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
  EXPECT_TRUE(list->topLevelItem(0)->text(2).contains("FIER"));
  EXPECT_EQ(QString::fromUtf8("错误"), list->topLevelItem(1)->text(0));
  EXPECT_EQ("4", list->topLevelItem(1)->text(1));
  EXPECT_EQ(QString::fromUtf8("room.fds：1 个错误，1 个警告，0 个提示；1 个网格，共 1000 个单元"),
            panel->Summary()->text());
  EXPECT_EQ((CScenarioChecking::Marks{{2, scenario::Severity::Warning},
                                      {3, scenario::Severity::Error}}),
            marks);

  std::tuple<int, int, int> shown{-1, -1, -1};
  checking->SetPlaceHandler([&](int l, int o, int n) { shown = {l, o, n}; });
  emit list->itemActivated(list->topLevelItem(0), 2);
  EXPECT_EQ(std::make_tuple(2, 30, 6), shown);  // the quoted 'FIER'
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
