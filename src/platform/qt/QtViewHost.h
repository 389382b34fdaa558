// The widget that hosts one edit view: it owns the view's window side (client area, scroll
// bars, caret, capture, cursor, focus) and turns the toolkit's events into the view's
// handlers.
#pragma once
#include <QAbstractScrollArea>
#include <QRegion>
#include <QTimer>
#include <functional>

#include "platform/ViewHost.h"

class CLumEditView;

namespace qtplatform {

class QtViewHost : public QAbstractScrollArea, public IViewHost {
  Q_OBJECT
 public:
  // The view is not owned; it must outlive the host or be detached first.
  explicit QtViewHost(CLumEditView* view, QWidget* parent = nullptr);
  ~QtViewHost() override;

  CLumEditView* View() const { return m_view; }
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
  void TrackPopupMenu(int menuId, int popupIndex, POINT screen) override;

 protected:
  bool viewportEvent(QEvent* e) override;
  void scrollContentsBy(int, int) override {}  // the view scrolls itself
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  void PaintViewport(const QRegion& region);
  void ToggleCaret();
  QRect CaretArea() const { return QRect(m_caretPos, QSize(m_caretWidth, m_caretHeight)); }

  CLumEditView* m_view;
  QRegion m_pending;
  QTimer m_blink;
  QPoint m_caretPos;
  int m_caretWidth = 0, m_caretHeight = 0;
  bool m_caretExists = false;
  int m_caretHideLevel = 1;  // shown only at 0; a new caret starts hidden
  bool m_caretOn = false;  // the blink phase
  PopupMenuHandler m_popupHandler;
  SCROLLINFO m_scroll[2];
};

// Installs the desktop device context used to measure fonts before any view exists.
void InstallDesktopDC();

}  // namespace qtplatform
