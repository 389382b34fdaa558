// A modal question never leaves a key state behind: after Escape on the save question,
// Alt and Ctrl chords that reach the text (a menu that did not take them) type nothing,
// and plain keys type as before.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/CinderApp.h"
#include "app/MainFrame.h"
#include "platform/qt/QtViewHost.h"
#include "scenario/CinderDoc.h"
#include "view/CommandIds.h"

namespace {

TEST(ModalKeys, EscapeOnTheSaveQuestionLeavesNoModifierBehind) {
  QTemporaryDir dir;
  const QString path = dir.filePath("m.fds");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("&HEAD /\n");
  }
  CCinderApp app;
  app.SetSettingsFile(dir.filePath("settings.ini"));
  ASSERT_TRUE(app.InitInstance({QFile::encodeName(path).toStdString()}));
  QWidget* view = app.ViewHost();
  QApplication::setActiveWindow(app.Frame());
  view->setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(app.Frame()));
  QTest::keyClick(view, Qt::Key_X);
  ASSERT_TRUE(app.Document()->IsModified());

  // Alt goes down in the window, the question opens, Escape closes it; Alt's release went
  // to the question.
  QKeyEvent altDown(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
  QApplication::sendEvent(view, &altDown);
  bool asked = false;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    asked = true;
    QKeyEvent altUp(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QApplication::sendEvent(box, &altUp);
    QTest::keyClick(box, Qt::Key_Escape);
  });
  app.OnCommand(ID_FILE_NEW);
  ASSERT_TRUE(asked);
  const auto line = [&] {
    const EditLine& l = app.Document()->Line(0);
    return std::string(l.pText ? l.pText : "", std::size_t(l.nLength));
  };
  ASSERT_EQ("x&HEAD /", line());

  // The chords as the text receives them when no menu takes them.
  for (auto [key, text] : {std::pair{Qt::Key_F, "f"}, std::pair{Qt::Key_E, "e"}}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::AltModifier, QString::fromLatin1(text));
    QApplication::sendEvent(view, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::AltModifier, QString::fromLatin1(text));
    QApplication::sendEvent(view, &release);
  }
  EXPECT_EQ("x&HEAD /", line());
  QTest::keyClick(view, Qt::Key_Y);
  EXPECT_EQ("xy&HEAD /", line());
  app.Document()->SetModifiedFlag(0);
}

}  // namespace
