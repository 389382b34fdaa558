// The shell as a user meets it: one language in every dialog, and a recent-file list that
// keeps every file, however the program ends and however the file is named.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QRegularExpression>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <functional>

#include "app/CinderApp.h"
#include "app/MainFrame.h"
#include "app/RecentFileList.h"
#include "scenario/CinderDoc.h"
#include "QtTestUtil.h"

namespace {

bool HasChinese(const QString& s) {
  for (QChar c : s)
    if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF) return true;
  return false;
}

// What a user reads in a dialog: its title, labels, group titles, and the buttons' texts
// (or the tooltips of buttons that show only a picture).
QStringList ReadableTexts(QWidget* w) {
  QStringList texts{w->windowTitle()};
  for (QLabel* l : w->findChildren<QLabel*>())
    if (l->isVisibleTo(w) && !l->text().isEmpty()) texts << l->text();
  for (QGroupBox* g : w->findChildren<QGroupBox*>())
    if (g->isVisibleTo(w)) texts << g->title();
  for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
    if (!b->isVisibleTo(w)) continue;
    QString t = b->text().isEmpty() ? b->toolTip() : b->text();
    if (!t.isEmpty()) texts << t;
  }
  return texts;
}

// Runs `look` on the next modal dialog, then closes it.
void InspectNextDialog(std::function<void(QWidget*)> look) {
  QTimer::singleShot(0, [look] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w) return;
    look(w);
    if (auto* box = qobject_cast<QMessageBox*>(w)) box->buttons().value(0)->click();
    else if (auto* dlg = qobject_cast<QDialog*>(w)) dlg->reject();
  });
}

class Shell : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return dir.filePath(name); }
  QString Settings() const { return Path("settings.ini"); }
  QByteArray MakeFile(const QByteArray& bytesName, const QByteArray& text = "&HEAD CHID='x' /\n") {
    QByteArray path = QFile::encodeName(dir.path()) + '/' + bytesName;
    int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::write(fd, text.constData(), size_t(text.size())), ssize_t(text.size()));
    ::close(fd);
    return path;
  }
  QTemporaryDir dir;
};

// Every standard dialog the program shows speaks Chinese once the program has started.
TEST_F(Shell, StandardDialogsSpeakChinese) {
  CCinderApp app;
  app.SetSettingsFile(Settings());
  ASSERT_TRUE(app.InitInstance({}));

  std::vector<std::pair<const char*, QStringList>> seen;
  auto keep = [&](const char* what) {
    return [&seen, what](QWidget* w) { seen.emplace_back(what, ReadableTexts(w)); };
  };
  // A warning: the file to open is gone.
  InspectNextDialog([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_TRUE(box);
    ASSERT_EQ(1, box->buttons().size());
    EXPECT_EQ(Q("确定"), box->buttons()[0]->text());
    keep("warning")(w);
  });
  app.OpenDocumentFile(Path("gone.fds"));
  InspectNextDialog(keep("open"));
  app.OnCommand(57601);
  InspectNextDialog(keep("page setup"));
  app.OnCommand(57606);

  ASSERT_EQ(3u, seen.size());
  for (const auto& [what, texts] : seen) {
    SCOPED_TRACE(what);
    EXPECT_GE(texts.size(), 3);
    for (const QString& t : texts) {
      if (t == "Scorchpad") continue;  // the product's name belongs to no language
      EXPECT_TRUE(HasChinese(t)) << t.toStdString();
    }
  }
  // The file dialogs' own questions.
  EXPECT_TRUE(HasChinese(QCoreApplication::translate(
      "QFileDialog", "%1 already exists.\nDo you want to replace it?")));
  EXPECT_TRUE(HasChinese(QCoreApplication::translate(
      "QFileDialog", "%1\nFile not found.\nPlease verify the correct file name was given.")));
}

// The list is written as it changes, so a killed program loses none of it.
TEST_F(Shell, RecentListSurvivesAKilledProcess) {
  QByteArray first = MakeFile("first.fds"), second = MakeFile("second.fds");
  std::fflush(nullptr);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    CCinderApp app;
    app.SetSettingsFile(Settings());
    if (!app.InitInstance({first.toStdString()})) std::_Exit(3);
    if (!app.OpenDocumentFile(second.toStdString())) std::_Exit(4);
    ::raise(SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  ASSERT_TRUE(WIFSIGNALED(status)) << WEXITSTATUS(status);
  QSettings s(Settings(), QSettings::IniFormat);
  EXPECT_EQ(QString(second), s.value("Recent File List/File1").toString());
  EXPECT_EQ(QString(first), s.value("Recent File List/File2").toString());
}

// A long path is shortened in the menu, not in the prompt, and the menu stays narrow.
TEST_F(Shell, LongRecentEntryShortenedWithTheWholePathInThePrompt) {
  QString folder = "a_rather_long_folder_name/another_long_folder_name/yet_another_folder";
  ASSERT_TRUE(QDir(dir.path()).mkpath(folder));
  QByteArray file = MakeFile(QFile::encodeName(folder) + "/room.fds");
  CCinderApp app;
  app.SetSettingsFile(Settings());
  ASSERT_TRUE(app.InitInstance({file.toStdString()}));

  CMainFrame* frame = app.Frame();
  frame->UpdateRecentFileMenu();
  QMenu* menu = frame->Popup(0);
  QList<QAction*> items = menu->actions();
  QAction* entry = items.value(items.indexOf(frame->Action(57616)) + 1);
  ASSERT_TRUE(entry);
  EXPECT_TRUE(entry->text().startsWith("&1 "));
  EXPECT_TRUE(entry->text().endsWith("/room.fds"));
  EXPECT_TRUE(entry->text().contains(Q("…")));
  EXPECT_LE(entry->text().size(), 3 + CRecentFileList::kMaxDisplayColumns);
  EXPECT_EQ(Q("打开该文档 ") + QString(file), entry->statusTip());
  EXPECT_LT(menu->sizeHint().width(), menu->fontMetrics().horizontalAdvance(QString(file)));
  // The whole path goes to the status bar, where no empty lock-key pane takes its room.
  for (QLabel* pane : frame->statusBar()->findChildren<QLabel*>(QRegularExpression("^indicator")))
    EXPECT_TRUE(pane->text().isEmpty() ? pane->isHidden() : pane->isVisible()) << pane->objectName().toStdString();

  // As drawn: the menu fits the window and the shortcut column is painted inside it.
  menu->popup(frame->mapToGlobal(QPoint(0, 0)));
  QApplication::processEvents();
  EXPECT_LE(menu->width(), frame->width());
  QImage shot = menu->grab().toImage();
  QRect row = menu->actionGeometry(frame->Action(57600));  // "新建(&N)\tCtrl+N"
  QRgb ground = shot.pixel(row.center().x(), row.top() + 1);
  int inked = 0;
  for (int x = row.right() - row.width() / 4; x < row.right(); ++x)
    for (int y = row.top(); y <= row.bottom(); ++y) inked += shot.pixel(x, y) != ground;
  EXPECT_GT(inked, 10);
  menu->hide();
}

// A name that is not UTF-8 keeps its bytes: shown decoded, reopened from the list, and
// saved under the name offered to the same file.
TEST_F(Shell, GbkNamedFileReopensFromTheListAndSavesInPlace) {
  const QByteArray gbk = MakeFile("\xB7\xBF\xBC\xE4.fds", "&HEAD CHID='gbk' /\n");
  const QByteArray other = MakeFile("other.fds");
  {
    CCinderApp app;
    app.SetSettingsFile(Settings());
    ASSERT_TRUE(app.InitInstance({gbk.toStdString()}));
    EXPECT_EQ(Q("房间.fds - Scorchpad"), app.Frame()->windowTitle());
    EXPECT_EQ(gbk, app.RecentFiles().Entries().value(0));
    EXPECT_TRUE(app.RecentFiles().MenuText(0).endsWith(Q("/房间.fds")));
  }
  CCinderApp app;
  app.SetSettingsFile(Settings());
  ASSERT_TRUE(app.InitInstance({other.toStdString()}));
  ASSERT_EQ(gbk, app.RecentFiles().Entries().value(1));
  app.OnCommand(57617);
  EXPECT_EQ(Q("房间.fds - Scorchpad"), app.Frame()->windowTitle());
  EXPECT_EQ(gbk.toStdString(), app.Document()->GetPathName());

  // Save As, taking the name offered.
  const QStringList before = QDir(dir.path()).entryList(QDir::Files);
  QString offered;
  QTimer::singleShot(0, [&] {
    auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dlg) return;
    offered = dlg->selectedFiles().value(0);
    QMetaObject::invokeMethod(dlg, "accept");
  });
  app.OnCommand(57604);
  EXPECT_EQ(Q("房间.fds"), QFileInfo(offered).fileName());
  EXPECT_EQ(before, QDir(dir.path()).entryList(QDir::Files));
  EXPECT_EQ(gbk.toStdString(), app.Document()->GetPathName());
  EXPECT_EQ(gbk, app.RecentFiles().Entries().value(0));
}

}  // namespace
