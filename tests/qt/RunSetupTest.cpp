// The window's side of runs beyond the plain one: the 模拟设置 dialog and its kept values,
// an end the log does not name shown in the status pane, and a cluster job on a real
// single-node Slurm followed in its panel.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <functional>

#include "app/CinderApp.h"
#include "app/ClusterPanel.h"
#include "app/MainFrame.h"
#include "app/RunPanel.h"
#include "app/RunSettingsDialog.h"
#include "app/RunSetup.h"
#include "platform/Command.h"
#include "scenario/CinderDoc.h"
#include "support/StandInSimulator.h"
#include "QtTestUtil.h"

namespace {

// Answers every message box that comes up: No to a question, OK to a message; keeps
// their texts.
struct BoxAnswerer {
  QTimer timer;
  QStringList texts;
  BoxAnswerer() {
    timer.setInterval(50);
    QObject::connect(&timer, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      texts << box->text();
      if (QAbstractButton* no = box->button(QMessageBox::No)) no->click();
      else box->accept();
    });
    timer.start();
  }
};

struct RunSetupWindow : ::testing::Test {
  QTemporaryDir dir;
  CCinderApp app;
  QString file;
  void Open(const QByteArray& text, const char* name = "case.fds") {
    app.SetSettingsFile(dir.filePath("settings.ini"));
    file = dir.filePath(QString::fromUtf8(name));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    f.close();
    ASSERT_TRUE(app.InitInstance({QFile::encodeName(file).toStdString()}));
  }
  void Keep(QWidget* w, const char* name) {
    QByteArray where = qgetenv("SCORCHPAD_SCREENS_DIR");
    if (!where.isEmpty()) w->grab().save(QString::fromLocal8Bit(where) + "/" + name);
  }
};

// The dialog shows the defaults and the meshes of the open file; what is entered there is
// what the next run uses, and it is still there at the next start.
TEST_F(RunSetupWindow, SettingsDialogValuesReachTheRunAndAreKept) {
  Open("&HEAD CHID='hall' /\n&MESH IJK=8,8,8 /\n&MESH IJK=8,8,8 /\n&MESH IJK=8,8,8, MPI_PROCESS=1 /\n");
  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<CRunSettingsDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    seen = true;
    EXPECT_EQ(dialog->SerialEdit()->text(), "fds5");
    EXPECT_EQ(dialog->MpiEdit()->text(), "fds5_mpi");
    EXPECT_EQ(dialog->LauncherEdit()->text(), "mpiexec");
    EXPECT_EQ(dialog->ProcessesSpin()->value(), 0);
    EXPECT_TRUE(dialog->UseMpiCheck()->isChecked());
    auto* hint = dialog->findChild<QLabel*>("meshHint");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->text(), Q("当前文件有 3 个网格，需要 2 个进程。"));
    dialog->AddButton()->click();
    dialog->HostEdit()->setText("login.example");
    dialog->FolderEdit()->setText("~/fds jobs");
    dialog->ProcessesSpin()->setValue(4);
    dialog->MpiEdit()->setText("/opt/fds/bin/fds5_mpi");
    Keep(dialog, "run-settings.png");
    dialog->accept();
  });
  app.OnCommand(ID_RUN_SETTINGS);
  ASSERT_TRUE(seen);
  const RunSetupValues& v = app.RunSetup()->Values();
  EXPECT_EQ(app.Document()->RunOptions().processes, 4);
  EXPECT_EQ(app.Document()->RunOptions().mpiCommand, "/opt/fds/bin/fds5_mpi");
  ASSERT_EQ(v.profiles.size(), 1u);
  EXPECT_EQ(v.profiles[0].host, "login.example");

  QSettings kept(dir.filePath("settings.ini"), QSettings::IniFormat);
  RunSetupValues again = ReadRunSetup(kept);
  EXPECT_EQ(again.options.processes, 4);
  EXPECT_EQ(again.options.mpiCommand, "/opt/fds/bin/fds5_mpi");
  ASSERT_EQ(again.profiles.size(), 1u);
  EXPECT_EQ(again.profiles[0].remoteFolder, "~/fds jobs");
  EXPECT_EQ(again.profiles[0].mpiLauncher, "srun");
}

// A simulator that stops on an input error writes only to standard error: the pane shows
// that line in red soon after, and the stop command is off.
TEST_F(RunSetupWindow, AnEndWithoutALogLineIsShownSoon) {
  StandInSimulator simulator({"1.00"});
  ASSERT_TRUE(simulator.Ready());
  qputenv("STANDIN_FAIL", "input");
  Open("&HEAD CHID='bad' /\n&TIME T_END=1. /\n");
  BoxAnswerer answerer;  // the check's question, should it ask
  app.Document()->RunSimulator();
  app.RunPanel()->Sync();
  ASSERT_TRUE(app.Document()->Watch().Active());
  QLabel* pane = app.RunPanel()->PaneLabel();
  EXPECT_TRUE(WaitFor([&] { return pane->text() == Q("ERROR: Problem with OBST line"); }))
      << pane->text().toStdString();
  EXPECT_NE(pane->styleSheet().indexOf("180, 0, 0"), -1);
  EXPECT_FALSE(app.IsCommandEnabled(ID_RUN_STOP));
  qunsetenv("STANDIN_FAIL");
}

// 提交到集群 with a profile for this machine: the job goes to a real single-node Slurm
// (started and stopped here), its queue state and progress show in the panel, and the
// results can be fetched.
TEST_F(RunSetupWindow, AClusterJobIsFollowedInItsPanel) {
  if (::geteuid() != 0) GTEST_SKIP() << "the cluster services need root";
  QTemporaryDir state;
  const std::string script = std::string(SCORCHPAD_SOURCE_DIR) + "/tests/support/cluster-services.sh";
  platform::CommandOptions o;
  o.timeoutMs = 180000;
  auto started = platform::RunCommand({"bash", script, "start", state.path().toStdString()}, o);
  if (started.exitCode == 77) GTEST_SKIP() << started.err;
  ASSERT_TRUE(started.Ok()) << started.err << started.out;
  qputenv("SLURM_CONF", (state.path() + "/slurm.conf").toUtf8());
  struct Stop {
    std::string script, state;
    ~Stop() {
      platform::CommandOptions o;
      o.timeoutMs = 60000;
      platform::RunCommand({"bash", script, "stop", state}, o);
      qunsetenv("SLURM_CONF");
    }
  } stop{script, state.path().toStdString()};

  StandInSimulator simulator({"60.0", "120.0", "180.0", "240.0"});
  ASSERT_TRUE(simulator.Ready());
  QTemporaryDir jobs;
  Open("&HEAD CHID='office', TITLE='Office fire' /\n&MESH IJK=20,20,10 /\n&TIME T_END=300. /\n",
       "office.fds");
  RunSetupValues values = app.RunSetup()->Values();
  scenario::ClusterProfile profile;
  profile.name = "本机 Slurm";
  profile.local = true;
  profile.remoteFolder = jobs.path().toStdString();
  values.profiles = {profile};
  values.options.serialCommand = simulator.BinFolder() + "/fds5";
  app.RunSetup()->SetValues(values);

  BoxAnswerer answerer;
  app.OnCommand(ID_RUN_CLUSTER_SUBMIT);
  CRunSetup& setup = *app.RunSetup();
  ASSERT_TRUE(WaitFor([&] { return !setup.Busy(); }, 60000));
  ASSERT_TRUE(setup.Job().Active()) << setup.Panel()->StatusText().toStdString();
  QLabel* status = setup.Panel()->Status();
  EXPECT_TRUE(setup.Panel()->Dock()->isVisible());
  ASSERT_TRUE(WaitFor([&] { return status->text().contains(Q("运行")); }, 60000))
      << status->text().toStdString();
  for (int n = 1; n <= 2; ++n) StandInSimulator::Release(setup.Job().JobFolder(), n);
  ASSERT_TRUE(WaitFor([&] { return status->text().contains(Q("模拟 120.0 / 300 s")); }, 60000))
      << status->text().toStdString();
  EXPECT_TRUE(app.IsCommandEnabled(ID_RUN_CLUSTER_STOP));
  app.Frame()->resize(900, 640);
  QApplication::processEvents();
  Keep(app.Frame(), "cluster-job.png");

  for (int n = 3; n <= 4; ++n) StandInSimulator::Release(setup.Job().JobFolder(), n);
  // The job is looked at only while no worker is polling it.
  ASSERT_TRUE(WaitFor([&] { return !setup.Busy() && setup.Job().Finished(); }, 60000))
      << status->text().toStdString();
  EXPECT_EQ(status->text(), Q("作业 ") + QString::fromStdString(setup.Job().JobId()) + Q(" · 完成"));
  EXPECT_TRUE(setup.Panel()->LogView()->toPlainText().contains("completed successfully"));
  ASSERT_TRUE(app.IsCommandEnabled(ID_RUN_CLUSTER_FETCH));
  setup.FetchResults(false);
  ASSERT_TRUE(WaitFor([&] { return !setup.Busy(); }, 60000));
  const QString fetched = dir.filePath(QString::fromStdString(setup.Job().JobFolderName()));
  EXPECT_TRUE(QFile::exists(fetched + "/office.out")) << fetched.toStdString();
  // Asked once whether to fetch when the job ended, told where the results went.
  ASSERT_GE(answerer.texts.size(), 2) << answerer.texts.join("|").toStdString();
  EXPECT_TRUE(answerer.texts[0].contains(Q("取回"))) << answerer.texts[0].toStdString();
  EXPECT_TRUE(answerer.texts.back().contains(Q("结果已取回到"))) << answerer.texts.back().toStdString();
}

}  // namespace
