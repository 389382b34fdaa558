// The services a view window gets from whatever hosts it: a toolkit widget in the program,
// a recording fake in tests. The view never talks to the toolkit except through this.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/DeviceContext.h"
#include "platform/Types.h"
#include "platform/ViewEvents.h"

struct SCROLLINFO {
  int nMin = 0;
  int nMax = 0;
  UINT nPage = 0;
  int nPos = 0;
  int nTrackPos = 0;
  friend bool operator==(const SCROLLINFO&, const SCROLLINFO&) = default;
};

// GetKeyState: the high bit (negative value) when the key is down, bit 0 when a lock key
// is toggled on.
constexpr bool IsKeyDown(short state) { return state < 0; }

// A small child window of the view (the completion list, the hint): placed in the view's
// client coordinates, clipped by the view's edges, and never given the keyboard focus, so
// every key still reaches the view.
class IChildPopup {
 public:
  virtual ~IChildPopup() = default;
  // Position and size, client coordinates of the view.
  virtual void MoveWindow(const RECT& rc) = 0;
  virtual RECT GetWindowRect() const = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual bool IsVisible() const = 0;
  // Called when a mouse button goes down on the popup; the press goes no further.
  virtual void SetOnButtonDown(std::function<void()> onButtonDown) = 0;
};

// The completion list: rows of code-page text under column headings, shown in the order
// given, one row selected at most.
class IListPopup : public IChildPopup {
 public:
  struct Column {
    std::string heading;  // code-page bytes
    int width = 0;        // pixels
  };
  virtual void SetColumns(const std::vector<Column>& columns) = 0;
  virtual void SetRows(const std::vector<std::vector<std::string>>& rows) = 0;
  virtual int GetCount() const = 0;
  // Selects row `index` and scrolls it into view; -1 selects nothing.
  virtual void SetSelection(int index) = 0;
  virtual int GetSelection() const = 0;  // -1 when none
  // Scrolls the rows as a wheel turned by `delta` (120 per notch) would.
  virtual void ScrollWheel(short delta) = 0;
};

// The hint: a strip the view paints itself.
class IHintPopup : public IChildPopup {
 public:
  // Paints the popup's client area (0, 0, width, height); null paints nothing.
  using Painter = std::function<void(IDeviceContext& dc, const RECT& client)>;
  virtual void SetPainter(Painter painter) = 0;
  // A device context for measuring in the popup's own font.
  virtual std::unique_ptr<IDeviceContext> GetDC() = 0;
};

class IViewHost {
 public:
  virtual ~IViewHost() = default;

  // Client area and painting. The update region collects invalidated rectangles until the
  // next paint; UpdateWindow paints it at once.
  virtual RECT GetClientRect() = 0;
  virtual void InvalidateRect(const RECT* rc) = 0;  // null: the whole client area
  virtual bool GetUpdateRect(RECT* rc) = 0;          // false when nothing is pending
  virtual void UpdateWindow() = 0;
  // Moves the pixels of `rc` (null: the client area) by dx, dy and invalidates what is uncovered.
  virtual void ScrollWindow(int dx, int dy, const RECT* rc) = 0;

  // The caret: one per host, hidden after creation until shown; show and hide nest.
  virtual void CreateCaret(int width, int height) = 0;
  virtual void DestroyCaret() = 0;
  virtual void ShowCaret() = 0;
  virtual void HideCaret() = 0;
  virtual void SetCaretPos(int x, int y) = 0;

  // Scroll bars (SB_HORZ, SB_VERT).
  virtual void SetScrollInfo(int bar, const SCROLLINFO& si, bool redraw) = 0;
  virtual SCROLLINFO GetScrollInfo(int bar) = 0;
  virtual void ShowScrollBar(int bar, bool show) = 0;

  // Mouse and keyboard.
  virtual void SetCapture() = 0;
  virtual void ReleaseCapture() = 0;
  virtual bool HasCapture() = 0;
  virtual void SetCursor(HCURSOR cursor) = 0;
  // The busy cursor over the whole program while a long command runs. Each Begin is paired
  // with an End (WaitCursorScope does it on every way out) and pairs nest.
  virtual void BeginWaitCursor() = 0;
  virtual void EndWaitCursor() = 0;
  virtual POINT GetCursorPos() = 0;  // screen coordinates
  virtual POINT ScreenToClient(POINT p) = 0;
  virtual POINT ClientToScreen(POINT p) = 0;
  virtual void SetFocus() = 0;
  virtual bool HasFocus() = 0;
  virtual short GetKeyState(int vk) = 0;
  virtual int GetWheelScrollLines() = 0;

  // Whether this view's frame is the active frame of the application's main window.
  virtual bool IsFrameActive() = 0;

  // A device context on the view's client area, for measuring (and drawing outside a
  // paint, which the view never does).
  virtual std::unique_ptr<IDeviceContext> GetClientDC() = 0;

  virtual int MessageBox(const char* text, const char* caption, UINT type) = 0;

  // Opens a further modeless find dialog (find and replace unless `findOnly`), "down"
  // preset; its buttons come back as IViewEvents::OnFindReplace. The dialog frees itself
  // when closed.
  virtual void OpenFindReplaceDialog(bool findOnly) { (void)findOnly; }
  // A short note in the window's status bar (code page), gone after a few seconds.
  virtual void ShowStatusMessage(const char* text) { (void)text; }

  // Opens popup `popupIndex` of menu resource `menuId` at a screen point; its commands go
  // to the view's command handler.
  virtual void TrackPopupMenu(int menuId, int popupIndex, POINT screen) = 0;

  // Timers: OnTimer(id) every `elapseMs` until killed; setting an id again restarts it.
  virtual void SetTimer(UINT id, UINT elapseMs) = 0;
  virtual void KillTimer(UINT id) = 0;

  // The clipboard holds text as code-page bytes with CR LF line ends (other programs get
  // the text in their own form). Setting returns a handle naming what was put there (null
  // when the clipboard refused); getting reports that handle again only while the
  // clipboard still holds the very column block this process put there, else null.
  // GetClipboardText is false when the clipboard offers no text.
  virtual HGLOBAL SetClipboardText(const char* text, int len, bool columnBlock) = 0;
  virtual bool GetClipboardText(std::string& text, HGLOBAL* columnHandle) = 0;
  virtual bool IsClipboardTextAvailable() = 0;

  // Runs the modal drag loop offering text (code-page bytes, CR LF); `*columnHandle`
  // receives, before the loop starts, the handle a drop in this process will see as
  // DragData::hColumn (null when not a column block). Returns the effect the target chose.
  virtual DROPEFFECT DoDragDrop(const char* text, int len, bool columnBlock, DROPEFFECT allowed,
                                HGLOBAL* columnHandle) = 0;

  // Where the input method places its candidate window: the caret's rectangle, client
  // coordinates.
  virtual void SetImeCursorRect(const RECT& rc) = 0;

  // The view's two child popups, created hidden on first use and owned by the host; null
  // where the host has none.
  virtual IListPopup* GetListPopup() = 0;
  virtual IHintPopup* GetHintPopup() = 0;

  // The view is being destroyed: from now on no event may reach it.
  virtual void ViewDestroyed() {}
};

// Shows the busy cursor for its lifetime; a null host shows nothing.
class WaitCursorScope {
 public:
  explicit WaitCursorScope(IViewHost* host) : m_host(host) {
    if (m_host) m_host->BeginWaitCursor();
  }
  ~WaitCursorScope() {
    if (m_host) m_host->EndWaitCursor();
  }
  WaitCursorScope(const WaitCursorScope&) = delete;
  WaitCursorScope& operator=(const WaitCursorScope&) = delete;

 private:
  IViewHost* m_host;
};

// The desktop's device context, used to measure the edit font before any view window
// exists. The program installs a toolkit-backed one, tests a recording one.
using DesktopDCFactory = std::function<std::unique_ptr<IDeviceContext>()>;
void SetDesktopDCFactory(DesktopDCFactory factory);
// Null until a factory is installed.
std::unique_ptr<IDeviceContext> GetDesktopDC();

// What a window is created with; the view fills in its window class.
enum : UINT { CS_DBLCLKS = 0x0008 };
struct CREATESTRUCT {
  const char* lpszClass = nullptr;
  UINT classStyle = 0;
};
