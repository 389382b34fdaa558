// Moving through a scenario by its IDs in the real window: Ctrl+click on a reference jumps to
// the definition, a rename changes every place and Ctrl+Z takes it back whole, the list after
// SURF_ID=' offers the surfaces, and the outline and references panels show and go.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QToolTip>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "app/CinderApp.h"
#include "app/MainFrame.h"
#include "app/Navigator.h"
#include "platform/qt/QtViewHost.h"
#include "scenario/CinderDoc.h"
#include "scenario/CinderView.h"

namespace {

const char kScenario[] =
    "&HEAD CHID='nav' /\n"
    "&SURF ID='FIRE', HRRPUA=500. /\n"
    "&SURF ID='WALL' /\n"
    "&OBST XB=0,1,0,1,0,1, SURF_ID='FIRE' /\n"
    "&OBST XB=1,2,0,1,0,1, SURF_IDS='WALL','FIRE','WALL' /\n";

std::string Text(CCinderDoc& doc) {
  std::string out;
  for (int i = 0; i < doc.LineCount(); ++i) {
    const EditLine& l = doc.Line(i);
    if (l.pText) out.append(l.pText, std::size_t(l.nLength));
    out += '\n';
  }
  return out;
}

class NavigationWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    app.SetSettingsFile(dir.filePath("settings.ini"));
    const QString path = dir.filePath("nav.fds");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kScenario);
    f.close();
    ASSERT_TRUE(app.InitInstance({path.toStdString()}));
    view = app.ViewHost();
    QApplication::setActiveWindow(app.Frame());
    view->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(app.Frame()));
  }
  TextPos Caret() {
    TextPos p;
    app.View()->GetCaretLogicalPos(&p, false);
    return p;
  }
  QPoint At(int offset, int line) {
    const POINT pt = app.View()->LogicalPosToClientPoint(offset, line);
    return QPoint(pt.x + 2, pt.y + 4);
  }

  QTemporaryDir dir;
  CCinderApp app;
  QWidget* view = nullptr;
};

TEST_F(NavigationWindow, CtrlClickJumpsAndRenameUndoesAsOne) {
  // Ctrl+click on FIRE of SURF_ID on line 3.
  QTest::mouseClick(app.ViewHost()->viewport(), Qt::LeftButton, Qt::ControlModifier, At(32, 3));
  EXPECT_EQ(Caret().nLine, 1);
  EXPECT_TRUE(app.View()->HasSelection());

  const std::string before = Text(*app.Document());
  ASSERT_EQ(Caret().nLine, 1);  // never leave a question open below
  app.Navigator()->SetNameQuestion([](const QString& prompt, QString* name) {
    EXPECT_TRUE(prompt.contains(QStringLiteral("FIRE")));
    *name = QStringLiteral("BURNER");
    return true;
  });
  QTest::keyClick(view, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
  const std::string after = Text(*app.Document());
  EXPECT_EQ(after.find("FIRE"), std::string::npos);
  EXPECT_NE(after.find("SURF_IDS='WALL','BURNER','WALL'"), std::string::npos);
  QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Text(*app.Document()), before);
}

TEST_F(NavigationWindow, ListAfterAReferringQuoteOffersSurfaces) {
  app.View()->SelectRange(5, 0, 5, 0);
  QTest::keyClicks(view, "&VENT XB=0,0,0,1,0,1, SURF_ID='");
  QTreeWidget* list = nullptr;
  for (QTreeWidget* t : view->findChildren<QTreeWidget*>())
    if (t->isVisible()) list = t;
  ASSERT_NE(list, nullptr);
  QStringList titles;
  for (int i = 0; i < list->topLevelItemCount(); ++i) titles << list->topLevelItem(i)->text(0);
  EXPECT_TRUE(titles.contains(QStringLiteral("FIRE")));
  EXPECT_TRUE(titles.contains(QStringLiteral("OPEN")));
  QTest::keyClicks(view, "W");
  QTest::keyClick(view, Qt::Key_Return);
  EXPECT_NE(Text(*app.Document()).find("SURF_ID='WALL"), std::string::npos);
}

TEST_F(NavigationWindow, OutlineAndReferencesPanelsGoToTheText) {
  app.OnCommand(ID_VIEW_OUTLINE);
  CNavigator* nav = app.Navigator();
  ASSERT_TRUE(nav->OutlinePanel()->isVisible());
  nav->Refresh();
  QTreeWidget* tree = nav->OutlineTree();
  ASSERT_EQ(tree->topLevelItemCount(), 3);  // HEAD, SURF, OBST
  EXPECT_EQ(tree->topLevelItem(1)->text(0), QStringLiteral("&SURF（2）"));
  EXPECT_EQ(tree->topLevelItem(1)->child(1)->text(0), QStringLiteral("WALL"));
  emit tree->itemClicked(tree->topLevelItem(1)->child(1), 0);
  EXPECT_EQ(Caret().nLine, 2);
  // The filter keeps what matches.
  nav->OutlineFilter()->setText(QStringLiteral("fire"));
  EXPECT_FALSE(tree->topLevelItem(1)->child(0)->isHidden());
  EXPECT_TRUE(tree->topLevelItem(1)->child(1)->isHidden());
  EXPECT_TRUE(tree->topLevelItem(0)->isHidden());

  // Shift+F12 on WALL: its definition and two references.
  app.View()->SelectRange(4, 32, 4, 32);
  QTest::keyClick(view, Qt::Key_F12, Qt::ShiftModifier);
  QTreeWidget* refs = nav->ReferencesList();
  ASSERT_TRUE(nav->ReferencesPanel()->isVisible());
  ASSERT_EQ(refs->topLevelItemCount(), 3);
  EXPECT_EQ(refs->topLevelItem(0)->text(0), QStringLiteral("3"));
  emit refs->itemDoubleClicked(refs->topLevelItem(2), 0);
  EXPECT_EQ(Caret().nLine, 4);
  // The caret's record is the outline's current entry once the text stands still.
  nav->OutlineFilter()->clear();
  nav->Refresh();
  ASSERT_NE(tree->currentItem(), nullptr);
  EXPECT_EQ(tree->currentItem()->text(1), QStringLiteral("5"));
}

TEST_F(NavigationWindow, HoverTellsAboutNamesAndReferences) {
  CNavigator* nav = app.Navigator();
  EXPECT_TRUE(nav->HoverAt(At(7, 3)).startsWith(QStringLiteral("XB  ")));
  EXPECT_EQ(nav->HoverAt(At(32, 3)), QStringLiteral("&SURF ID='FIRE', HRRPUA=500. /"));
}

}  // namespace

namespace {

// The README's pictures: the outline and the references panel beside a Chinese scenario, and
// a hover over a surface reference (the tooltip drawn onto the window where it stands).
TEST(NavigationPictures, OutlineReferencesAndHover) {
  const QByteArray out = qgetenv("SCORCHPAD_SCREENS_DIR");
  if (out.isEmpty()) GTEST_SKIP() << "pictures are taken by scripts/screens.sh";
  QTemporaryDir dir;
  CCinderApp app;
  app.SetSettingsFile(dir.filePath("settings.ini"));
  ASSERT_TRUE(app.InitInstance({std::string(SCORCHPAD_SOURCE_DIR) + "/examples/office_gbk.fds"}));
  app.Frame()->resize(1100, 800);
  QApplication::setActiveWindow(app.Frame());
  ASSERT_TRUE(QTest::qWaitForWindowActive(app.Frame()));
  CNavigator* nav = app.Navigator();
  app.OnCommand(ID_VIEW_OUTLINE);
  nav->Refresh();
  // The references of the desk's surface, from its use on line 15.
  CCinderView* view = app.View();
  const scenario::InputModel& model = view->Model();
  const scenario::InputRecord* desk = model.RecordAt(14);
  ASSERT_NE(desk, nullptr);
  const scenario::InputParam* surf = desk->Find("SURF_ID");
  ASSERT_NE(surf, nullptr);
  const scenario::InputValue& v = desk->ValuesOf(*surf)[0];
  view->SelectRange(desk->LineOf(v), desk->ColumnOf(v) + 2, desk->LineOf(v), desk->ColumnOf(v) + 2);
  nav->FindReferences();
  nav->Refresh();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  // The panel took room from the text: the caret's line into view again.
  view->SelectRange(desk->LineOf(v), desk->ColumnOf(v) + 2, desk->LineOf(v), desk->ColumnOf(v) + 2);
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  QDir dirOut(QString::fromLocal8Bit(out));
  QDir().mkpath(dirOut.path());
  EXPECT_TRUE(app.Frame()->grab().save(dirOut.filePath("outline_references.png")));

  // Hover: the text the tooltip shows, drawn as the toolkit draws a tooltip.
  const POINT pt = view->LogicalPosToClientPoint(desk->ColumnOf(v) + 2, desk->LineOf(v));
  QWidget* port = app.ViewHost()->viewport();
  const QPoint at(pt.x + 3, pt.y + 6);
  const QString text = nav->HoverAt(at);
  ASSERT_FALSE(text.isEmpty());
  QToolTip::showText(port->mapToGlobal(at), text, port);
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  QImage frame = app.Frame()->grab().toImage();
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible() || w->objectName() != QLatin1String("qtooltip_label")) continue;
    QPainter p(&frame);
    p.drawImage(app.Frame()->mapFromGlobal(w->mapToGlobal(QPoint(0, 0))), w->grab().toImage());
  }
  EXPECT_TRUE(frame.save(dirOut.filePath("hover.png")));
  QToolTip::hideText();
}

}  // namespace
