// The main window: menu 128, accelerators 128, toolbar 128 and the status bar around the
// one view. Commands go to a router the application supplies; a command nobody handles
// shows greyed.
#pragma once
#include <QKeySequence>
#include <QLabel>
#include <QMainWindow>
#include <QMap>
#include <QTimer>
#include <QToolBar>
#include <functional>

#include "platform/CommandTable.h"
#include "platform/Types.h"

class QMenu;

// The toolkit's key for an accelerator-table entry.
QKeySequence AcceleratorKey(BYTE modifiers, UINT vk);

class CMainFrame : public QMainWindow {
  Q_OBJECT
 public:
  struct Router {
    std::function<bool(UINT)> isEnabled{};   // the command's rule lets it be chosen now
    std::function<void(UINT)> execute{};
    std::function<bool()> canClose{};        // the save question; false keeps the window
    std::function<QStringList()> recentFiles{};  // menu texts of the recent-file list
    std::function<QStringList()> recentPrompts{};  // their status prompts, in the same order
    // Whether a command can do anything right now (undo with history, copy with a
    // selection); the context menu greys the rest. The menu bar and the keys stay as they
    // are, so that a key pressed right after an edit is never refused.
    std::function<bool(UINT)> canDoNow{};
  };

  explicit CMainFrame(QWidget* parent = nullptr);
  ~CMainFrame() override;

  void SetRouter(Router router) { m_router = std::move(router); }

  // Builds toolbar and status bar (and the menu); false when one cannot be made.
  bool Create();

  QAction* Action(UINT id) const { return m_actions.value(id); }
  QToolBar* ToolBar() const { return m_toolBar; }
  QMenu* Popup(int index) const;
  // The status bar's pane texts: message pane first, then the three lock indicators.
  QStringList PaneTexts() const;

  // Enables, greys and checks every command as its rules say, the context menu's too.
  void UpdateCommandUI();
  // A rule's answer may have changed: the commands are brought up to date once the
  // event loop comes round, however many notices came in before.
  void CommandsChanged();
  // The frame's own commands: the two bar toggles and the pane keys.
  const CCommandTable& Commands() const { return m_commands; }
  // The stand-in of a popup of menu 128 that TrackPopupMenu opens: each entry greyed when
  // it could do nothing now. Kept up to date with the rest.
  QMenu* ContextMenu(int popupIndex);
  void UpdateIndicators();
  // Rebuilds the recent-file entries of the File menu.
  void UpdateRecentFileMenu();

  // Opens a popup of menu 128 at a screen point; its commands go through the router.
  void TrackPopupMenu(int popupIndex, QPoint screen);

  void Dispatch(UINT id);

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  QAction* MakeAction(UINT id, const QString& text);
  void BuildMenu();
  bool BuildToolBar();
  bool BuildStatusBar();
  void RegisterCommands();
  // Brings the commands up to date if a notice is still waiting.
  void FlushCommandUI();
  void UpdateContextMenu(QMenu* menu);

  Router m_router;
  CCommandTable m_commands;
  bool m_bCommandsPending = false;
  QMap<UINT, QAction*> m_actions;
  QList<QMenu*> m_popups;
  struct StandIn {
    QMenu* menu = nullptr;
    QList<QAction*> source;  // the popup's entries it was built from
  };
  QMap<int, StandIn> m_contextMenus;
  QList<QAction*> m_recentActions;
  QToolBar* m_toolBar = nullptr;
  QLabel* m_idleLabel = nullptr;
  QLabel* m_lockLabels[3] = {};
  QTimer m_lockTimer;
};
