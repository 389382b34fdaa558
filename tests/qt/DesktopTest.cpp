// The program as a desktop user meets it: messages of the start shown in the window,
// further files in windows of their own, the file dialogs' columns, and the settings'
// place.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <functional>

#include "app/CinderApp.h"
#include "app/FurtherWindows.h"
#include "app/MainFrame.h"
#include "app/SettingsPlace.h"
#include "scenario/CinderDoc.h"
#include "QtTestUtil.h"

namespace {

// Watches for modal dialogs for as long as it lives: each one is handed to `look` and then
// closed, however soon or late it comes.
class ModalWatcher {
 public:
  explicit ModalWatcher(std::function<void(QWidget*)> look) : m_look(std::move(look)) {
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      QWidget* w = QApplication::activeModalWidget();
      if (!w || w == m_last) return;
      m_last = w;
      m_look(w);
      if (auto* box = qobject_cast<QMessageBox*>(w)) box->buttons().value(0)->click();
      else if (auto* dlg = qobject_cast<QDialog*>(w)) dlg->reject();
    });
    m_timer.start(20);
  }

 private:
  std::function<void(QWidget*)> m_look;
  QTimer m_timer;
  QWidget* m_last = nullptr;
};

class Desktop : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return dir.filePath(name); }
  QString Settings() const { return Path("settings.ini"); }
  QString MakeFile(const QString& name, const QByteArray& text = "&HEAD CHID='x' /\n") {
    QFile f(Path(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return Path(name);
  }
  QTemporaryDir dir;
};

// What the start says before the window exists reaches a user who started it from a file
// manager too: in a message box (over the window when there is one), besides the
// standard-error line, and a start that fails still fails.
TEST_F(Desktop, StartMessagesAreShownNotOnlyWritten) {
  QDir().mkpath(Path("folder.fds"));
  struct Case {
    QString file;
    bool starts;
    QString said;
  } cases[] = {
      {MakeFile("binary.fds", QByteArray("&HEAD /\r\n\x01\x00\x02\xFF\r\n", 13)), true,
       Q("看起来不是文本文件")},
      {Path("missing.fds"), false, Path("missing.fds")},
      {Path("folder.fds"), false, Q("文件夹")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    QStringList said;
    bool overWindow = false;
    CCinderApp app;
    app.SetSettingsFile(Settings());
    app.SetShowStartMessages(true);
    ModalWatcher watch([&](QWidget* w) {
      if (auto* box = qobject_cast<QMessageBox*>(w)) said << box->text();
      overWindow = w->parentWidget() && w->parentWidget() == app.Frame() && app.Frame()->isVisible();
    });
    EXPECT_EQ(c.starts, app.InitInstance({c.file.toStdString()}));
    ASSERT_EQ(1, said.size());
    EXPECT_TRUE(said[0].contains(c.said)) << said[0].toStdString();
    EXPECT_EQ(c.starts, overWindow);
    EXPECT_EQ(!c.starts, app.StartFailed());
  }
}

// A second and third name each get a window of their own (this program started again on
// them, by absolute name); the first opens here.
TEST_F(Desktop, FurtherFilesOpenInWindowsOfTheirOwn) {
  const QString a = MakeFile("a.fds"), b = MakeFile("b.fds"), c = MakeFile("c.fds");
  std::vector<std::string> started;
  CCinderApp app;
  app.SetSettingsFile(Settings());
  app.SetWindowStarter([&](const std::string& path) {
    started.push_back(path);
    return true;
  });
  const QString cwd = QDir::currentPath();
  QDir::setCurrent(dir.path());
  const bool ok = app.InitInstance({a.toStdString(), "b.fds", c.toStdString()});
  QDir::setCurrent(cwd);
  ASSERT_TRUE(ok);
  EXPECT_EQ(a.toStdString(), app.Document()->GetPathName());
  EXPECT_EQ((std::vector<std::string>{b.toStdString(), c.toStdString()}), started);
}

// The real start: a program given the file after "--" (so a name starting with '-' stays
// a name), left running on its own; a program that cannot start is said to fail.
TEST_F(Desktop, DetachedStartPassesTheNameAsItIs) {
  const QString marker = Path("started");
  const QString script = MakeFile("program.sh", "#!/bin/sh\nprintf '%s|' \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" " +
                                                    QFile::encodeName(marker) + "\n");
  QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const std::string name = QFile::encodeName(dir.path()).toStdString() + "/-odd \xB7\xBF.fds";
  ASSERT_TRUE(StartDetached(QFile::encodeName(script).toStdString(), name));
  QElapsedTimer t;
  t.start();
  while (!QFileInfo::exists(marker) && t.elapsed() < 10000) QThread::msleep(20);
  QFile f(marker);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(QByteArray("--|") + QByteArray::fromStdString(name) + "|", f.readAll());
  EXPECT_FALSE(StartDetached(QFile::encodeName(Path("no-such-program")).toStdString(), name));
}

// The open and save dialogs open large enough for all their columns, in detail view, and
// write dates and sizes the Chinese way.
TEST_F(Desktop, FileDialogsShowTheirColumnsWithChineseDates) {
  const QString file = MakeFile("room.fds", QByteArray(3 * 1024 * 1024, 'x'));
  const QDateTime when(QDate(2024, 3, 5), QTime(14, 7));
  struct utimbuf times {};
  times.actime = times.modtime = when.toSecsSinceEpoch();
  ASSERT_EQ(0, ::utime(QFile::encodeName(file).constData(), &times));
  CCinderApp app;
  app.SetSettingsFile(Settings());
  ASSERT_TRUE(app.InitInstance({file.toStdString()}));

  int seen = 0;
  ModalWatcher watch([&](QWidget* w) {
    auto* dlg = qobject_cast<QFileDialog*>(w);
    ASSERT_TRUE(dlg);
    ++seen;
    dlg->setDirectory(dir.path());
    auto* tree = dlg->findChild<QTreeView*>("treeView");
    ASSERT_TRUE(tree);
    EXPECT_TRUE(tree->isVisible());  // detail view
    // The folder is read in the background.
    QModelIndex row;
    QElapsedTimer t;
    t.start();
    while (!row.isValid() && t.elapsed() < 10000) {
      QApplication::processEvents(QEventLoop::AllEvents, 20);
      QAbstractItemModel* m = tree->model();
      for (int r = 0; r < m->rowCount(tree->rootIndex()); ++r) {
        QModelIndex i = m->index(r, 0, tree->rootIndex());
        if (i.data().toString() == "room.fds") row = i;
      }
    }
    ASSERT_TRUE(row.isValid());
    const QString size = row.siblingAtColumn(1).data().toString();
    const QString date = row.siblingAtColumn(3).data().toString();
    EXPECT_TRUE(date.startsWith(Q("2024/3/5"))) << date.toStdString();
    EXPECT_TRUE(size.startsWith(Q("3")) && size.contains(Q("MiB"))) << size.toStdString();
    // Wider than the toolkit's 600 pixels: as wide as 900, or nine tenths of a smaller screen.
    const QRect avail = dlg->screen()->availableGeometry();
    EXPECT_GE(dlg->width(), std::min(900, avail.width() * 9 / 10));
    // Every column as wide as what it shows, all within the view, the name the widest.
    QApplication::processEvents();
    QHeaderView* header = tree->header();
    for (int c = 1; c < 4; ++c) {
      const QString shown = row.siblingAtColumn(c).data().toString();
      EXPECT_LT(tree->fontMetrics().horizontalAdvance(shown), header->sectionSize(c)) << shown.toStdString();
    }
    EXPECT_LE(header->length(), tree->viewport()->width());
    EXPECT_GT(header->sectionSize(0), header->sectionSize(3));
  });
  app.OnCommand(57601);  // 打开
  app.OnCommand(57604);  // 另存为
  EXPECT_EQ(2, seen);
}

// Settings of an earlier version move to the new place once; a new place already in use
// is kept and the old file left alone.
TEST_F(Desktop, OldSettingsMoveUnlessTheNewPlaceIsInUse) {
  const QString oldFolder = Path(kOldSettingsFolder);
  QDir().mkpath(oldFolder);
  QSettings(oldFolder + "/Scorchpad.conf", QSettings::IniFormat).setValue("Recent File List/File1", "/old.fds");
  const QString now = MoveOldSettings(dir.path());
  EXPECT_EQ(Path("Scorchpad/Scorchpad.conf"), now);
  EXPECT_EQ("/old.fds", QSettings(now, QSettings::IniFormat).value("Recent File List/File1").toString());
  EXPECT_FALSE(QFileInfo::exists(oldFolder));

  QDir().mkpath(oldFolder);
  QSettings(oldFolder + "/Scorchpad.conf", QSettings::IniFormat).setValue("Recent File List/File1", "/older.fds");
  MoveOldSettings(dir.path());
  EXPECT_EQ("/old.fds", QSettings(now, QSettings::IniFormat).value("Recent File List/File1").toString());
  EXPECT_TRUE(QFileInfo::exists(oldFolder + "/Scorchpad.conf"));
}

}  // namespace
