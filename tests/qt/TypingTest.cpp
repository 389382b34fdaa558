// The real window driven with key events as a user types: a record, Enter keeping the
// indentation, Ctrl+Z taking the typed word back, Ctrl+V with text from another program,
// Ctrl+S writing the file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "app/CinderApp.h"
#include "app/MainFrame.h"
#include "platform/qt/QtViewHost.h"
#include "scenario/CinderDoc.h"
#include "scenario/CinderView.h"

namespace {

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(Typing, RecordEnterUndoPasteAndSaveThroughTheWindow) {
  QTemporaryDir dir;
  const QString path = dir.filePath("typed.fds");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("&HEAD CHID='t' /\n");  // LF breaks: the save must keep them
  }
  CCinderApp app;
  app.SetSettingsFile(dir.filePath("settings.ini"));
  ASSERT_TRUE(app.InitInstance({QFile::encodeName(path).toStdString()}));
  CMainFrame* frame = app.Frame();
  QWidget* view = app.ViewHost();
  QApplication::setActiveWindow(frame);
  view->setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame));

  QTest::keyClick(view, Qt::Key_Down);
  QTest::keyClicks(view, "  &MESH IJK=10 /");
  QTest::keyClick(view, Qt::Key_Return);
  QTest::keyClicks(view, "SURF");
  CCinderDoc* doc = app.Document();
  ASSERT_EQ(3, doc->LineCount());
  auto line = [&](int i) {
    const EditLine& l = doc->Line(i);
    return l.pText ? std::string(l.pText, std::size_t(l.nLength)) : std::string();
  };
  EXPECT_EQ("  &MESH IJK=10 /", line(1));
  EXPECT_EQ("  SURF", line(2));  // the new line took the indentation

  QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ("  ", line(2));  // the word went in one step

  // Another program's text breaks lines with LF alone; each is a line here.
  QApplication::clipboard()->setText(QStringLiteral("&TIME\nT_END=1. /"));
  QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(4, doc->LineCount());
  EXPECT_EQ("  &TIME", line(2));
  EXPECT_EQ("T_END=1. /", line(3));

  QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(QByteArray("&HEAD CHID='t' /\n  &MESH IJK=10 /\n  &TIME\nT_END=1. /"), ReadAll(path));
}

}  // namespace
