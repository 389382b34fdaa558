// The title and the status bar while editing in the real window: unsaved changes and a
// read-only file in the title, the caret's line and column (in characters) and 改写 with a
// block caret in overwrite mode.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include "app/CinderApp.h"
#include "app/EditorPanes.h"
#include "app/MainFrame.h"
#include "base/EditGlobals.h"
#include "platform/qt/QtViewHost.h"
#include "scenario/CinderDoc.h"
#include "scenario/CinderView.h"
#include "QtTestUtil.h"

namespace {

class EditorPanes : public ::testing::Test {
 protected:
  QString MakeFile(const char* name, const QByteArray& bytes) {
    const QString path = dir.filePath(QString::fromUtf8(name));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
  }
  QString Pane(CCinderApp& app, const char* name) {
    auto* label = app.Frame()->statusBar()->findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<none>");
  }
  void Settle(CCinderApp& app) {
    for (auto* panes : app.Frame()->findChildren<QObject*>())
      if (auto* p = dynamic_cast<CEditorPanes*>(panes)) p->Refresh();
  }
  QTemporaryDir dir;
};

TEST_F(EditorPanes, TitleMarksChangesAndPanesFollowTheCaret) {
  // GBK: 窗户 after "a\t" on the second line.
  const QString path = MakeFile("pane.fds", "&HEAD /\r\na\t\xB4\xB0\xBB\xA7xyz\r\n");
  CCinderApp app;
  app.SetSettingsFile(dir.filePath("settings.ini"));
  ASSERT_TRUE(app.InitInstance({QFile::encodeName(path).toStdString()}));
  QWidget* view = app.ViewHost();
  QApplication::setActiveWindow(app.Frame());
  view->setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(app.Frame()));
  Settle(app);
  EXPECT_EQ(Q("pane.fds - Scorchpad"), app.Frame()->windowTitle());
  EXPECT_EQ(Q("行 1, 列 1"), Pane(app, "caretPosition"));
  EXPECT_EQ(QString(), Pane(app, "overwriteMode"));

  // Line 2 after the tab and both Chinese characters: column 5 counted in characters.
  app.View()->MoveCaretTo(6, 1);
  Settle(app);
  EXPECT_EQ(Q("行 2, 列 5"), Pane(app, "caretPosition"));

  QTest::keyClick(view, Qt::Key_Q);
  Settle(app);
  EXPECT_EQ(Q("pane.fds * - Scorchpad"), app.Frame()->windowTitle());
  EXPECT_EQ(Q("行 2, 列 6"), Pane(app, "caretPosition"));

  // Insert: overwrite, shown in its pane and by a block caret one character wide.
  auto* host = static_cast<qtplatform::QtViewHost*>(view);
  const int thin = host->CaretRect().width();
  QTest::keyClick(view, Qt::Key_Insert);
  Settle(app);
  EXPECT_EQ(Q("改写"), Pane(app, "overwriteMode"));
  EXPECT_EQ(theEditGlobals.nAveCharWidth, host->CaretRect().width());
  EXPECT_GT(host->CaretRect().width(), thin);
  QTest::keyClick(view, Qt::Key_Insert);
  Settle(app);
  EXPECT_EQ(QString(), Pane(app, "overwriteMode"));
  EXPECT_EQ(thin, host->CaretRect().width());
  app.Document()->SetModifiedFlag(0);
}

TEST_F(EditorPanes, ReadOnlyFileSaysSoInTheTitle) {
  const QString path = MakeFile("ro.fds", "&HEAD /\r\n");
  QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
  CCinderApp app;
  app.SetSettingsFile(dir.filePath("settings.ini"));
  ASSERT_TRUE(app.InitInstance({QFile::encodeName(path).toStdString()}));
  if (!app.Document()->IsReadOnly()) GTEST_SKIP() << "running as a user who may write any file";
  Settle(app);
  EXPECT_EQ(Q("ro.fds [只读] - Scorchpad"), app.Frame()->windowTitle());
}

}  // namespace
