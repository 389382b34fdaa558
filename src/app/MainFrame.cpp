#include "app/MainFrame.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

#include "app/Icons.h"
#include "app/Resources.h"
#include "app/Utf8Text.h"
#include "platform/qt/LockKeys.h"

namespace {

int QtKey(UINT vk) {
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return int(vk);
  if (vk >= VK_F1 && vk <= VK_F12) return Qt::Key_F1 + int(vk - VK_F1);
  switch (vk) {
    case VK_INSERT: return Qt::Key_Insert;
    case VK_DELETE: return Qt::Key_Delete;
    case VK_BACK: return Qt::Key_Backspace;
    case VK_RETURN: return Qt::Key_Return;
    case VK_TAB: return Qt::Key_Tab;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_OEM_PLUS: return Qt::Key_Equal;
    case VK_ADD: return Qt::Key_Plus;
    case VK_OEM_MINUS: return Qt::Key_Minus;
    default: return 0;
  }
}

}  // namespace

QKeySequence AcceleratorKey(BYTE modifiers, UINT vk) {
  int mods = 0;
  if (modifiers & FCONTROL) mods |= Qt::CTRL;
  if (modifiers & FSHIFT) mods |= Qt::SHIFT;
  if (modifiers & FALT) mods |= Qt::ALT;
  return QKeySequence(mods | QtKey(vk));
}

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent) {
  setAcceptDrops(false);
  setWindowIcon(QIcon(AboutIcon(IDI_ABOUT1)));
  RegisterCommands();
  // The lock keys are the one state still looked at on a timer: the toolkit tells nothing
  // when one is switched, and it may be switched while another window has the keyboard.
  m_lockTimer.setInterval(250);
  connect(&m_lockTimer, &QTimer::timeout, this, &CMainFrame::UpdateIndicators);
  // Paste would do something now, or no longer.
  if (QClipboard* clip = QGuiApplication::clipboard())
    connect(clip, &QClipboard::dataChanged, this, &CMainFrame::CommandsChanged);
}

void CMainFrame::RegisterCommands() {
  m_commands
      .Add(ID_VIEW_TOOLBAR, CCommandTable::Always,
           [this] { m_toolBar->setVisible(!m_toolBar->isVisible()); })
      .Add(ID_VIEW_STATUS_BAR, CCommandTable::Always,
           [this] { statusBar()->setVisible(!statusBar()->isVisible()); })
      // The frame has no split panes: F6 and Shift+F6 reach nothing and show greyed.
      .Add(ID_NEXT_PANE, CCommandTable::Never, {})
      .Add(ID_PREV_PANE, CCommandTable::Never, {});
}

void CMainFrame::CommandsChanged() {
  if (m_bCommandsPending) return;
  m_bCommandsPending = true;
  QMetaObject::invokeMethod(this, &CMainFrame::FlushCommandUI, Qt::QueuedConnection);
}

void CMainFrame::FlushCommandUI() {
  if (m_bCommandsPending) UpdateCommandUI();
}

CMainFrame::~CMainFrame() = default;

QAction* CMainFrame::MakeAction(UINT id, const QString& text) {
  if (QAction* a = m_actions.value(id)) return a;
  auto* a = new QAction(text, this);
  a->setData(id);
  a->setStatusTip(Utf8Text(CommandPrompt(id)));
  QString tip = Utf8Text(CommandTooltip(id));
  if (!tip.isEmpty()) a->setToolTip(tip);
  a->setIconVisibleInMenu(false);
  connect(a, &QAction::triggered, this, [this, id] { Dispatch(id); });
  m_actions.insert(id, a);
  return a;
}

void CMainFrame::Dispatch(UINT id) {
  FlushCommandUI();
  QAction* a = m_actions.value(id);
  if (a && !a->isEnabled()) return;
  if (!m_commands.Execute(id) && m_router.execute) m_router.execute(id);
  // What the command itself changed shows before the next key.
  UpdateCommandUI();
}

void CMainFrame::BuildMenu() {
  QMenuBar* bar = menuBar();
  for (const MenuPopup& popup : MainMenu()) {
    QMenu* menu = bar->addMenu(Utf8Text(popup.text));
    m_popups.append(menu);
    for (const MenuItem& item : popup.items) {
      if (item.id == 0) {
        menu->addSeparator();
        continue;
      }
      QAction* a = MakeAction(item.id, Utf8Text(item.text));
      if (item.grayed) a->setEnabled(false);
      menu->addAction(a);
    }
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
      if (menu == m_popups.value(0)) UpdateRecentFileMenu();
      FlushCommandUI();
    });
  }
  Action(ID_VIEW_TOOLBAR)->setCheckable(true);
  Action(ID_VIEW_STATUS_BAR)->setCheckable(true);
  Action(ID_VIEW_WORD_WRAP)->setCheckable(true);

  // The accelerator table: every key of a command goes on its action. Keys whose command
  // is in no menu (the pane keys) get actions of their own on the window.
  QMap<UINT, QList<QKeySequence>> keys;
  for (const Accelerator& acc : MainAccelerators())
    keys[acc.id].append(AcceleratorKey(acc.modifiers, acc.vk));
  for (auto it = keys.begin(); it != keys.end(); ++it) {
    QAction* a = m_actions.value(it.key());
    if (!a) {
      a = MakeAction(it.key(), QString());
      addAction(a);
    }
    a->setShortcuts(it.value());
    a->setShortcutContext(Qt::WindowShortcut);
  }
}

bool CMainFrame::BuildToolBar() {
  m_toolBar = new QToolBar(QString::fromUtf8("工具栏"), this);
  m_toolBar->setObjectName(QStringLiteral("toolbar128"));
  m_toolBar->setIconSize(QSize(kToolbarButtonSize, kToolbarButtonSize));
  m_toolBar->setMovable(true);
  m_toolBar->setFloatable(true);
  m_toolBar->setAllowedAreas(Qt::AllToolBarAreas);
  for (UINT id : MainToolbar()) {
    if (id == 0) {
      m_toolBar->addSeparator();
      continue;
    }
    QAction* a = MakeAction(id, Utf8Text(CommandTooltip(id)));
    a->setIcon(ToolbarIcon(id));
    m_toolBar->addAction(a);
  }
  addToolBar(Qt::TopToolBarArea, m_toolBar);
  return true;
}

bool CMainFrame::BuildStatusBar() {
  QStatusBar* bar = statusBar();
  m_idleLabel = new QLabel(Utf8Text(LoadString(AFX_IDS_IDLEMESSAGE)));
  bar->addWidget(m_idleLabel, 1);
  int i = 0;
  for (UINT id : StatusIndicators()) {
    if (id == 0) continue;
    auto* label = new QLabel;
    label->setObjectName(QString("indicator%1").arg(id));
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::StyledPanel);
    label->setMinimumWidth(QFontMetrics(label->font()).horizontalAdvance(Utf8Text(LoadString(id))) + 12);
    bar->addPermanentWidget(label);
    m_lockLabels[i++] = label;
  }
  return true;
}

bool CMainFrame::Create() {
  BuildMenu();
  if (!BuildToolBar()) return false;
  if (!BuildStatusBar()) return false;
  // A toolbar hidden through the dock area's own menu unchecks its item.
  connect(m_toolBar, &QToolBar::visibilityChanged, this, &CMainFrame::CommandsChanged);
  UpdateCommandUI();
  UpdateIndicators();
  m_lockTimer.start();
  return true;
}

QMenu* CMainFrame::Popup(int index) const { return m_popups.value(index); }

QStringList CMainFrame::PaneTexts() const {
  QStringList texts;
  QString msg = statusBar()->currentMessage();
  texts << (msg.isEmpty() && m_idleLabel ? m_idleLabel->text() : msg);
  for (QLabel* l : m_lockLabels) texts << (l ? l->text() : QString());
  return texts;
}

void CMainFrame::UpdateCommandUI() {
  m_bCommandsPending = false;
  for (auto it = m_actions.begin(); it != m_actions.end(); ++it) {
    UINT id = it.key();
    QAction* a = it.value();
    if (id == ID_FILE_MRU_FILE1) {
      a->setEnabled(false);  // the grey placeholder, shown while the list is empty
      continue;
    }
    const CommandEntry* own = m_commands.Find(id);
    bool enabled = own ? own->enabled(id) : m_router.isEnabled && m_router.isEnabled(id);
    a->setEnabled(enabled);
  }
  for (QAction* a : m_recentActions) a->setEnabled(true);
  if (m_toolBar) Action(ID_VIEW_TOOLBAR)->setChecked(m_toolBar->isVisible());
  Action(ID_VIEW_STATUS_BAR)->setChecked(statusBar()->isVisible());
  for (const StandIn& standIn : m_contextMenus) UpdateContextMenu(standIn.menu);
}

void CMainFrame::UpdateIndicators() {
  static const int vks[3] = {VK_CAPITAL, VK_NUMLOCK, VK_SCROLL};
  const std::vector<UINT>& panes = StatusIndicators();
  for (int i = 0; i < 3; ++i) {
    if (!m_lockLabels[i]) continue;
    QString text = qtplatform::IsLockOn(vks[i]) ? Utf8Text(LoadString(panes[i + 1])) : QString();
    if (m_lockLabels[i]->text() != text) m_lockLabels[i]->setText(text);
    // An empty pane would only take room from the message, which is often a whole path.
    m_lockLabels[i]->setVisible(!text.isEmpty());
  }
}

void CMainFrame::UpdateRecentFileMenu() {
  QMenu* file = m_popups.value(0);
  QAction* placeholder = Action(ID_FILE_MRU_FILE1);
  if (!file || !placeholder) return;
  for (QAction* a : m_recentActions) {
    file->removeAction(a);
    delete a;
  }
  m_recentActions.clear();
  QStringList texts = m_router.recentFiles ? m_router.recentFiles() : QStringList();
  QStringList prompts = m_router.recentPrompts ? m_router.recentPrompts() : QStringList();
  placeholder->setVisible(texts.isEmpty());
  // The entries take the placeholder's place, before the separator that follows it.
  QList<QAction*> items = file->actions();
  qsizetype at = items.indexOf(placeholder);
  QAction* before = at >= 0 && at + 1 < items.size() ? items[at + 1] : nullptr;
  for (int i = 0; i < texts.size() && ID_FILE_MRU_FILE1 + i <= ID_FILE_MRU_LAST; ++i) {
    UINT id = ID_FILE_MRU_FILE1 + i;
    auto* a = new QAction(texts[i], file);
    a->setStatusTip(i < prompts.size() ? prompts[i] : Utf8Text(CommandPrompt(id)));
    connect(a, &QAction::triggered, this, [this, id] {
      if (m_router.execute) m_router.execute(id);
    });
    file->insertAction(before, a);
    m_recentActions.append(a);
  }
}

QMenu* CMainFrame::ContextMenu(int popupIndex) {
  QMenu* source = Popup(popupIndex);
  if (!source) return nullptr;
  StandIn& standIn = m_contextMenus[popupIndex];
  if (standIn.menu && standIn.source == source->actions()) return standIn.menu;
  // Built again when the popup's entries changed (the recent files).
  delete standIn.menu;
  standIn.menu = new QMenu(this);
  standIn.source = source->actions();
  for (QAction* a : standIn.source) {
    if (a->isSeparator() || !m_router.canDoNow) {
      standIn.menu->addAction(a);
      continue;
    }
    // A stand-in of the menu's entry, greyed when it could do nothing now.
    const UINT id = a->data().toUInt();
    QAction* item = standIn.menu->addAction(a->text());
    item->setData(id);
    item->setShortcut(a->shortcut());
    item->setStatusTip(a->statusTip());
    item->setCheckable(a->isCheckable());
    connect(item, &QAction::triggered, this, [this, id] { Dispatch(id); });
  }
  UpdateContextMenu(standIn.menu);
  return standIn.menu;
}

void CMainFrame::UpdateContextMenu(QMenu* menu) {
  if (!menu || !m_router.canDoNow) return;
  for (QAction* item : menu->actions()) {
    if (item->isSeparator() || item->parent() != menu) continue;  // the entries shared as they are
    const UINT id = item->data().toUInt();
    const QAction* a = m_actions.value(id);
    if (!a) continue;
    item->setChecked(a->isChecked());
    item->setEnabled(a->isEnabled() && m_router.canDoNow(id));
  }
}

void CMainFrame::TrackPopupMenu(int popupIndex, QPoint screen) {
  FlushCommandUI();
  if (QMenu* popup = ContextMenu(popupIndex)) popup->exec(screen);
}

void CMainFrame::closeEvent(QCloseEvent* e) {
  if (m_router.canClose && !m_router.canClose()) {
    e->ignore();
    return;
  }
  m_lockTimer.stop();
  e->accept();
}
