// The completion list and the hint in the real window: keys typed into the program as it
// is installed (funcs.ini beside it) open the list, Enter takes its title, a space after
// it shows the hint; neither popup ever takes the focus from the text.
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "base/EditGlobals.h"
#include "app/CinderApp.h"
#include "app/MainFrame.h"
#include "platform/qt/QtPopups.h"
#include "platform/qt/QtViewHost.h"
#include "scenario/CinderDoc.h"
#include "scenario/CinderView.h"

namespace {

std::string Line(const CLumEditDoc& doc, int i) {
  const EditLine& l = doc.Line(i);
  return l.pText ? std::string(l.pText, std::size_t(l.nLength)) : std::string();
}

TEST(CompletionWindow, TypedGroupNameIsCompletedAndItsTemplateHinted) {
  QTemporaryDir dir;
  CCinderApp app;
  app.SetSettingsFile(dir.filePath("settings.ini"));
  ASSERT_TRUE(app.InitInstance({}));
  QWidget* view = app.ViewHost();
  QApplication::setActiveWindow(app.Frame());
  view->setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(app.Frame()));
  CCinderView* cinder = app.View();
  // The templates came from the file beside the program.
  ASSERT_GE(cinder->Completion().GetCount(), 30);
  QTreeWidget* list = view->findChild<QTreeWidget*>();
  ASSERT_NE(list, nullptr);
  EXPECT_FALSE(list->isVisible());

  QTest::keyClicks(view, "&ME");
  ASSERT_TRUE(list->isVisible());
  ASSERT_NE(list->currentItem(), nullptr);
  EXPECT_EQ(list->currentItem()->text(0), "&MESH");
  EXPECT_EQ(list->headerItem()->text(0), QString::fromUtf8("标题"));
  EXPECT_TRUE(view->hasFocus());
  QTest::keyClick(view, Qt::Key_Return);
  CCinderDoc* doc = app.Document();
  EXPECT_EQ(1, doc->LineCount());  // the Enter went to the list only
  EXPECT_EQ("&MESH", Line(*doc, 0));
  EXPECT_FALSE(list->isVisible());

  QTest::keyClick(view, Qt::Key_Space);
  auto* hint = view->findChild<qtplatform::QtHintPopup*>();
  ASSERT_NE(hint, nullptr);
  ASSERT_TRUE(hint->isVisible());
  // As tall as the editor's characters and a little more: the hint is in the editor's face.
  EXPECT_EQ(hint->height(), std::max(20, theEditGlobals.nCharHeight + 4));
  EXPECT_EQ(cinder->Hint().Text(), "IJK=10,10,10, XB=0.0,1.0,0.0,1.0,0.0,1.0 /");
  EXPECT_TRUE(view->hasFocus());
  QTest::keyClick(view, Qt::Key_Escape);
  EXPECT_FALSE(hint->isVisible());
  EXPECT_EQ("&MESH ", Line(*doc, 0));
}

}  // namespace
