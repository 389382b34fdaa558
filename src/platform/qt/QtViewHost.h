// The widget that hosts one view: it owns the view's window side (client area, scroll
// bars, caret, capture, cursor, focus, timers, clipboard, drag and drop, popups) and turns
// the toolkit's events into IViewEvents calls. It knows no view class.
#pragma once
#include <QAbstractScrollArea>
#include <QMimeData>
#include <QRegion>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>

#include "platform/ViewEvents.h"
#include "platform/ViewHost.h"

namespace qtplatform {

class QtListPopup;
class QtHintPopup;

class QtViewHost : public QAbstractScrollArea, public IViewHost {
  Q_OBJECT
 public:
  // The view is not owned; a view destroyed first detaches itself (ViewDestroyed).
  explicit QtViewHost(IViewEvents* view, QWidget* parent = nullptr);
  ~QtViewHost() override;

  IViewEvents* View() const { return m_view; }
  // Opens a popup of the program's menus; the frame supplies it.
  using PopupMenuHandler = std::function<void(int menuId, int popupIndex, QPoint screen)>;
  void SetPopupMenuHandler(PopupMenuHandler handler) { m_popupHandler = std::move(handler); }

  // For tests: the caret as the host will draw it.
  bool CaretVisible() const { return m_caretExists && m_caretHideLevel == 0; }
  QRect CaretRect() const { return QRect(m_caretPos, QSize(m_caretWidth, m_caretHeight)); }
  const QRegion& PendingUpdate() const { return m_pending; }

  // IViewHost
  RECT GetClientRect() override;
  void InvalidateRect(const RECT* rc) override;
  bool GetUpdateRect(RECT* rc) override;
  void UpdateWindow() override;
  void ScrollWindow(int dx, int dy, const RECT* rc) override;
  void CreateCaret(int width, int height) override;
  void DestroyCaret() override;
  void ShowCaret() override;
  void HideCaret() override;
  void SetCaretPos(int x, int y) override;
  void SetScrollInfo(int bar, const SCROLLINFO& si, bool redraw) override;
  SCROLLINFO GetScrollInfo(int bar) override;
  void ShowScrollBar(int bar, bool show) override;
  void SetCapture() override;
  void ReleaseCapture() override;
  bool HasCapture() override;
  void SetCursor(HCURSOR cursor) override;
  void BeginWaitCursor() override;
  void EndWaitCursor() override;
  POINT GetCursorPos() override;
  POINT ScreenToClient(POINT p) override;
  POINT ClientToScreen(POINT p) override;
  void SetFocus() override;
  bool HasFocus() override;
  short GetKeyState(int vk) override;
  int GetWheelScrollLines() override;
  bool IsFrameActive() override;
  std::unique_ptr<IDeviceContext> GetClientDC() override;
  int MessageBox(const char* text, const char* caption, UINT type) override;
  void OpenFindReplaceDialog(bool findOnly) override;
  // Answers every view message box instead of showing it (null: show them again), so a
  // program driven without a user can see what would have been asked.
  using MessageBoxHook = std::function<int(const char* text, const char* caption, UINT type)>;
  static void SetMessageBoxHook(MessageBoxHook hook);
  void TrackPopupMenu(int menuId, int popupIndex, POINT screen) override;
  void SetTimer(UINT id, UINT elapseMs) override;
  void KillTimer(UINT id) override;
  HGLOBAL SetClipboardText(const char* text, int len, bool columnBlock) override;
  bool GetClipboardText(std::string& text, HGLOBAL* columnHandle) override;
  bool IsClipboardTextAvailable() override;
  DROPEFFECT DoDragDrop(const char* text, int len, bool columnBlock, DROPEFFECT allowed,
                        HGLOBAL* columnHandle) override;
  void SetImeCursorRect(const RECT& rc) override;
  IListPopup* GetListPopup() override;
  IHintPopup* GetHintPopup() override;
  void ViewDestroyed() override;

  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 protected:
  bool viewportEvent(QEvent* e) override;
  void scrollContentsBy(int, int) override {}  // the view scrolls itself
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void timerEvent(QTimerEvent* e) override;
  bool focusNextPrevChild(bool) override { return false; }  // Tab is the view's key

 private:
  void PaintViewport(const QRegion& region);
  void ToggleCaret();
  void ScrollAction(int bar, int action);
  DragData DropData(const QMimeData* mime, bool withText) const;
  QRect CaretArea() const { return QRect(m_caretPos, QSize(m_caretWidth, m_caretHeight)); }

  IViewEvents* m_view;
  QRegion m_pending;
  QTimer m_blink;
  QPoint m_caretPos;
  int m_caretWidth = 0, m_caretHeight = 0;
  bool m_caretExists = false;
  int m_caretHideLevel = 1;  // shown only at 0; a new caret starts hidden
  bool m_caretOn = false;  // the blink phase
  PopupMenuHandler m_popupHandler;
  SCROLLINFO m_scroll[2];
  std::map<UINT, int> m_timers;  // the view's id -> the toolkit's id
  QRect m_imeRect;
  std::unique_ptr<QtListPopup> m_list;
  std::unique_ptr<QtHintPopup> m_hint;
  // The view's selection becomes the primary selection (X11's); the middle button pastes
  // the primary selection at a client point.
 public:
  void OfferPrimarySelection();
  void ShowStatusMessage(const char* text) override;
  // Moves a dialog off the caret's row (the match the dialog just showed).
  void KeepClearOfCaret(QWidget* dialog);
  void PastePrimarySelection(POINT pt);

 private:
  // While a key event is handled, its own modifiers say which of Shift, Ctrl and Alt are
  // down: a live query can lag behind, or keep a key a modal dialog swallowed the release of.
  const Qt::KeyboardModifiers* m_keyMods = nullptr;
};

// Installs the desktop device context used to measure fonts before any view exists.
void InstallDesktopDC();

}  // namespace qtplatform
