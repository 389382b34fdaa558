// The program itself, as a user starts it: how it ends and what it says.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

namespace {

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    exe = QCoreApplication::applicationDirPath() + "/scorchpad";
    if (!QFileInfo(exe).isExecutable()) GTEST_SKIP() << "the program is not built beside the tests";
  }
  // Runs the program offscreen with its settings in the temporary folder.
  int Run(const QStringList& args, QString* err = nullptr) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", dir.path());
    p.setProcessEnvironment(env);
    p.start(exe, args);
    if (!p.waitForFinished(20000)) {
      p.kill();
      p.waitForFinished();
      return -1;
    }
    if (err) *err = QString::fromUtf8(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
  }
  QString exe;
  QTemporaryDir dir;
};

TEST_F(Program, MissingFileEndsWithAMessageAndFailure) {
  QString missing = dir.filePath("nowhere.fds");
  QString err;
  EXPECT_EQ(1, Run({missing}, &err));
  EXPECT_TRUE(err.contains(missing)) << err.toStdString();
}

TEST_F(Program, PrintRunOpensRemembersAndEndsWithZero) {
  QString file = dir.filePath("print.fds");
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("&HEAD CHID='p' /\n");
  f.close();
  QString err;
  EXPECT_EQ(0, Run({"/p", file}, &err));
  EXPECT_TRUE(err.contains("printing")) << err.toStdString();
  QSettings s(dir.filePath("Local AppWizard-Generated Applications/Scorchpad.conf"),
              QSettings::IniFormat);
  EXPECT_EQ(file, s.value("Recent File List/File1").toString());
}

}  // namespace
