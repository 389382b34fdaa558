// The program itself, as a user starts it: how it ends and what it says.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    exe = QCoreApplication::applicationDirPath() + "/scorchpad";
    if (!QFileInfo(exe).isExecutable()) GTEST_SKIP() << "the program is not built beside the tests";
  }
  // Runs the program offscreen with its settings in the temporary folder.
  int Run(const QStringList& args, QString* err = nullptr, const QString& cwd = QString(),
          QString* out = nullptr) {
    QProcess p;
    if (!cwd.isEmpty()) p.setWorkingDirectory(cwd);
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
    if (out) *out = QString::fromUtf8(p.readAllStandardOutput());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
  }
  // Runs `scorchpad --check` with no display at all; the exit code, or -1 when it hung.
  int Check(const QStringList& files, QString& out, QString& err) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) env.remove(name);
    env.insert("XDG_CONFIG_HOME", dir.path());
    p.setProcessEnvironment(env);
    p.start(exe, QStringList{"--check"} + files);
    if (!p.waitForFinished(20000)) {
      p.kill();
      p.waitForFinished();
      return -1;
    }
    out = QString::fromUtf8(p.readAllStandardOutput());
    err = QString::fromUtf8(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
  }
  QString Write(const char* name, const QByteArray& bytes) {
    QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
  }
  QString exe;
  QTemporaryDir dir;
};

TEST_F(Program, CheckPrintsFindingsAsCompilersDoAndExitsByTheWorstFile) {
  QString sound = Write("sound.fds", "&HEAD CHID='a' /\n&MESH IJK=10,10,10, XB=0,1,0,1,0,1 /\n");
  // UTF-8 text in the fault: the column counts characters, the message quotes it, and the
  // line ends with the finding's stable code.
  QString warned = Write("warned.fds",
                         "&HEAD TITLE='\xE6\x88\xBF', CHID='\xE6\x88\xBF \xE7\x81\xAB' /\n"
                         "&MESH IJK=8,8,8 /\n");
  QString broken = Write("broken.fds", "&HEAD CHID='a' /\n&MESH IJK=10,10,10 /\n&TIME T_END=1.\n");
  QString out, err;

  EXPECT_EQ(0, Check({sound, warned}, out, err)) << out.toStdString() << err.toStdString();
  QStringList lines = out.split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(4, lines.size()) << out.toStdString();
  EXPECT_EQ(sound + ": 0 个错误，0 个警告，0 个提示；1 个网格，共 1000 个单元", lines[0]);
  EXPECT_TRUE(lines[1].startsWith(warned + ":1:23: warning: ")) << lines[1].toStdString();
  EXPECT_TRUE(lines[1].contains(QString::fromUtf8("“房”"))) << lines[1].toStdString();
  EXPECT_TRUE(lines[1].endsWith(" [chid-blank]")) << lines[1].toStdString();
  EXPECT_EQ(QString::fromUtf8("合计：2 个网格，共 1512 个单元"), lines[3]);

  EXPECT_EQ(1, Check({broken, sound}, out, err)) << out.toStdString();
  EXPECT_TRUE(out.startsWith(broken + ":3:1: error: ")) << out.toStdString();
  EXPECT_TRUE(out.contains("[unclosed-record]\n")) << out.toStdString();

  QString missing = dir.filePath("missing.fds");
  EXPECT_EQ(2, Check({missing, broken}, out, err)) << out.toStdString();
  EXPECT_TRUE(err.contains(missing)) << err.toStdString();
  EXPECT_TRUE(out.contains(broken + ":3:1: error: ")) << out.toStdString();  // still checked

  EXPECT_EQ(2, Check({}, out, err));
  EXPECT_FALSE(err.isEmpty());
}

TEST_F(Program, MissingFileEndsWithAMessageAndFailure) {
  QString missing = dir.filePath("nowhere.fds");
  QString err;
  EXPECT_EQ(1, Run({missing}, &err));
  EXPECT_TRUE(err.contains(missing)) << err.toStdString();
}

// Unknown switches and empty names end the start with a message that says what is wrong.
TEST_F(Program, BadCommandLineEndsWithAMessageAndFailure) {
  const std::pair<QStringList, const char*> cases[] = {
      {{"-x.fds"}, "-x.fds"},
      {{"--frobnicate", "room.fds"}, "--frobnicate"},
      {{""}, "文件名为空"},
  };
  for (const auto& [args, said] : cases) {
    QString err;
    EXPECT_EQ(1, Run(args, &err)) << args.join(' ').toStdString();
    EXPECT_TRUE(err.contains(QString::fromUtf8(said))) << err.toStdString();
  }
}

// After "--" a name that starts with '-' is a file.
TEST_F(Program, NameAfterDoubleDashOpens) {
  QFile f(dir.filePath("-x.fds"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("&HEAD CHID='dash' /\n");
  f.close();
  QString err;
  EXPECT_EQ(0, Run({"/p", "--", "-x.fds"}, &err, dir.path())) << err.toStdString();
  QSettings s(dir.filePath("Local AppWizard-Generated Applications/Scorchpad.conf"),
              QSettings::IniFormat);
  EXPECT_EQ(dir.filePath("-x.fds"), s.value("Recent File List/File1").toString());
}

// Without a printer the pages go to a PDF file beside the scenario, named on standard output.
TEST_F(Program, PrintRunWritesThePagesRemembersAndEndsWithZero) {
  if (!QPrinterInfo::availablePrinters().isEmpty()) {
    GTEST_SKIP() << "a printer is installed: the run would print on paper";
  }
  QString file = Write("print.fds", "&HEAD CHID='p' /\n&TAIL /\n");
  QString err, out;
  EXPECT_EQ(0, Run({"/p", file}, &err, QString(), &out)) << err.toStdString();
  EXPECT_EQ(file + ".pdf\n", out);
  QProcess info;
  info.start("pdfinfo", {file + ".pdf"});
  ASSERT_TRUE(info.waitForFinished(20000));
  EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression("Pages:\\s+1\\n")));
  QSettings s(dir.filePath("Local AppWizard-Generated Applications/Scorchpad.conf"),
              QSettings::IniFormat);
  EXPECT_EQ(file, s.value("Recent File List/File1").toString());
}

// A print run that produced no pages says why, ends with 1 and leaves no file behind.
TEST_F(Program, PrintRunWithoutPagesFailsAndWritesNothing) {
  if (!QPrinterInfo::availablePrinters().isEmpty()) {
    GTEST_SKIP() << "a printer is installed: the run would print on paper";
  }
  const QString file = Write("print.fds", "&HEAD CHID='p' /\n");
  const QString missing = dir.filePath("missing.fds");
  QDir().mkpath(dir.filePath("blocked.fds.pdf"));  // where the PDF should go
  const QString blocked = Write("blocked.fds", "&HEAD CHID='b' /\n");
  struct Case {
    QStringList args;
    const char* said;
    QString unwanted;  // a file the run must not leave
  } cases[] = {
      {{"/p", missing}, "无法打开文件", missing + ".pdf"},
      {{"/pt", file, "NoSuchPrinter", "drv", "port"}, "找不到打印机“NoSuchPrinter”", file + ".pdf"},
      {{"/p", blocked}, "无法写入", QString()},
  };
  for (const Case& c : cases) {
    QString err, out;
    EXPECT_EQ(1, Run(c.args, &err, QString(), &out)) << c.args.join(' ').toStdString();
    EXPECT_TRUE(err.contains(QString::fromUtf8(c.said))) << err.toStdString();
    EXPECT_TRUE(out.isEmpty()) << out.toStdString();
    if (!c.unwanted.isEmpty()) {
      EXPECT_FALSE(QFileInfo::exists(c.unwanted));
    }
  }
  EXPECT_TRUE(QFileInfo(dir.filePath("blocked.fds.pdf")).isDir());
}

TEST_F(Program, FileNameThatIsNotUtf8OpensAsGiven) {
  // "房间.fds" in GBK: not text on a UTF-8 system, yet a name a copied project may carry.
  const std::string name = QFile::encodeName(dir.path()).toStdString() + "/\xB7\xBF\xBC\xE4.fds";
  int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  const char text[] = "&HEAD CHID='gbk' /\n";
  ASSERT_EQ(::write(fd, text, sizeof text - 1), ssize_t(sizeof text - 1));
  ::close(fd);

  std::string program = QFile::encodeName(exe).toStdString();
  std::string print = "/p";
  std::vector<char*> argv = {program.data(), print.data(), const_cast<char*>(name.c_str()), nullptr};
  std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen",
                                  "XDG_CONFIG_HOME=" + QFile::encodeName(dir.path()).toStdString()};
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) && std::strncmp(*e, "XDG_CONFIG_HOME=", 16))
      env.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(0, ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()));
  int status = 0;
  ASSERT_EQ(pid, ::waitpid(pid, &status, 0));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status));  // opened; a lost name would end with 1
  if (QPrinterInfo::availablePrinters().isEmpty()) {
    EXPECT_EQ(0, ::access((name + ".pdf").c_str(), F_OK)) << "the pages under the same bytes";
  }
  // The toolkit cannot remove names that are not UTF-8 with the folder.
  ::unlink((name + ".pdf").c_str());
  ::unlink(name.c_str());
}

}  // namespace
