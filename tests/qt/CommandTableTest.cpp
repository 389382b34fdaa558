// The window's commands: one table entry for every command a menu, the toolbar or a key
// can send, and enabled states that follow the changes they depend on as soon as the
// event loop comes round, with no timer in between.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <set>

#include "app/CinderApp.h"
#include "app/MainFrame.h"
#include "app/Resources.h"
#include "platform/qt/QtViewHost.h"
#include "scenario/CinderDoc.h"
#include "scenario/CinderView.h"

namespace {

class Commands : public ::testing::Test {
 protected:
  void SetUp() override {
    app.SetSettingsFile(dir.filePath("settings.ini"));
    QFile f(dir.filePath("room.fds"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("&HEAD CHID='room' /\n&TIME T_END=1. /\n");
    f.close();
    ASSERT_TRUE(app.InitInstance({dir.filePath("room.fds").toStdString()}));
  }

  // Only what was posted is delivered: timers do not run, so a state that is right after
  // this was told of its change, not found by looking again.
  static void DeliverNotices() { QCoreApplication::sendPostedEvents(); }

  // The context menu's entry, which greys what could do nothing now.
  QAction* ContextItem(UINT id) {
    QMenu* menu = app.Frame()->ContextMenu(1);
    for (QAction* a : menu ? menu->actions() : QList<QAction*>())
      if (!a->isSeparator() && a->data().toUInt() == id) return a;
    ADD_FAILURE() << "no context entry " << id;
    return nullptr;
  }

  QTemporaryDir dir;
  CCinderApp app;
};

TEST_F(Commands, EveryCommandOfMenuToolbarAndKeysHasExactlyOneEntry) {
  std::set<UINT> ids;
  for (const MenuPopup& popup : MainMenu())
    for (const MenuItem& item : popup.items)
      if (item.id) ids.insert(item.id);
  for (UINT id : MainToolbar())
    if (id) ids.insert(id);
  for (const Accelerator& acc : MainAccelerators()) ids.insert(acc.id);

  std::vector<const CCommandTable*> tables{&app.Frame()->Commands()};
  for (const CCommandRouter::Layer& layer : app.Commands().Layers()) tables.push_back(layer.table);
  for (UINT id : ids) {
    int entries = 0;
    for (const CCommandTable* table : tables) {
      const CommandEntry* e = table->Find(id);
      if (!e) continue;
      ++entries;
      EXPECT_TRUE(e->enabled) << id;
      EXPECT_TRUE(e->handler) << id;
    }
    EXPECT_EQ(1, entries) << id;
  }

  // Stopping the run is the document's alone, printing the application's (the view keeps
  // no entry of its own for it).
  const CCommandTable& doc = app.Document()->Commands();
  EXPECT_EQ(doc.Find(ID_RUN_STOP), app.Commands().Find(ID_RUN_STOP));
  EXPECT_EQ(nullptr, app.View()->Commands().Find(ID_FILE_PRINT));
  EXPECT_TRUE(app.IsCommandEnabled(ID_FILE_PRINT));
}

TEST_F(Commands, EditStatesFollowSelectionUndoAndClipboardAtOnce) {
  CCinderView* view = app.View();
  CMainFrame* frame = app.Frame();
  DeliverNotices();
  QAction* copy = ContextItem(ID_EDIT_COPY);
  QAction* cut = ContextItem(ID_EDIT_CUT);
  QAction* undo = ContextItem(ID_EDIT_UNDO);
  QAction* paste = ContextItem(ID_EDIT_PASTE);
  ASSERT_TRUE(copy && cut && undo && paste);
  EXPECT_FALSE(copy->isEnabled());
  EXPECT_FALSE(undo->isEnabled());

  view->SelectRange(0, 0, 0, 5);
  DeliverNotices();
  EXPECT_TRUE(copy->isEnabled());
  EXPECT_TRUE(cut->isEnabled());
  view->SelectRange(0, 2, 0, 2);
  DeliverNotices();
  EXPECT_FALSE(copy->isEnabled());

  // An edit gives undo something to do; undone back to the start, it has nothing left.
  view->OnChar('x', 1, 0);
  DeliverNotices();
  EXPECT_TRUE(undo->isEnabled());
  app.OnCommand(ID_EDIT_UNDO);
  DeliverNotices();
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_TRUE(ContextItem(ID_EDIT_REDO)->isEnabled());
  // The menu bar and the keys keep their edit commands whatever the state.
  EXPECT_TRUE(frame->Action(ID_EDIT_UNDO)->isEnabled());
  EXPECT_TRUE(frame->Action(ID_EDIT_COPY)->isEnabled());

  QGuiApplication::clipboard()->clear();
  DeliverNotices();
  EXPECT_FALSE(paste->isEnabled());
  QGuiApplication::clipboard()->setText(QStringLiteral("&MESH /"));
  DeliverNotices();
  EXPECT_TRUE(paste->isEnabled());
}

}  // namespace
