// A view host without a toolkit for tests: it keeps what the view asked for (invalidated
// rectangles, the caret, scroll bars, capture, cursor, timers, clipboard, drags, the input
// method's rectangle, popups, message boxes) so a test can look, and answers with what the
// test set (client size, key states, frame activity, message-box answer).
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ViewHost.h"

// The view's child popups: they keep where they were put, whether they show, and what the
// view gave them; `Press` is a mouse button going down on one.
template <class Base>
class RecordingChildPopup : public Base {
 public:
  void MoveWindow(const RECT& r) override { rc = r; }
  RECT GetWindowRect() const override { return rc; }
  void Show() override { visible = true; }
  void Hide() override { visible = false; }
  bool IsVisible() const override { return visible; }
  void SetOnButtonDown(std::function<void()> f) override { onButtonDown = std::move(f); }
  void Press() {
    if (onButtonDown) onButtonDown();
  }

  RECT rc{};
  bool visible = false;
  std::function<void()> onButtonDown;
};

class RecordingListPopup : public RecordingChildPopup<IListPopup> {
 public:
  void SetColumns(const std::vector<Column>& c) override { columns = c; }
  void SetRows(const std::vector<std::vector<std::string>>& r) override { rows = r; }
  int GetCount() const override { return int(rows.size()); }
  void SetSelection(int index) override { selection = index; }
  int GetSelection() const override { return selection; }
  void ScrollWheel(short delta) override { wheel += delta; }

  std::vector<Column> columns;
  std::vector<std::vector<std::string>> rows;
  int selection = -1;
  int wheel = 0;  // the deltas scrolled, summed
};

// Measures with the recording device context (8 pixels a byte).
class RecordingHintPopup : public RecordingChildPopup<IHintPopup> {
 public:
  void SetPainter(Painter p) override { painter = std::move(p); }
  std::unique_ptr<IDeviceContext> GetDC() override;
  // Paints the popup as the toolkit would on showing it.
  void Paint(IDeviceContext& dc) {
    if (painter) painter(dc, RECT{0, 0, rc.right - rc.left, rc.bottom - rc.top});
  }

  Painter painter;
};

class RecordingViewHost : public IViewHost {
 public:
  struct Caret {
    bool exists = false;
    int width = 0, height = 0;
    int hideLevel = 1;
    POINT pos{};
    bool Visible() const { return exists && hideLevel == 0; }
  };
  struct Scroll {
    int dx, dy;
    bool whole;
    RECT rc;
  };
  struct Drag {
    std::string text;
    bool columnBlock;
    DROPEFFECT allowed;
  };

  // What the test sets.
  RECT client{0, 0, 800, 600};
  bool frameActive = true;
  bool focus = false;
  int wheelLines = 3;
  int messageBoxAnswer = IDOK;
  DROPEFFECT dragResult = DROPEFFECT_NONE;
  // Runs inside the drag loop (a drop onto a view, say) before dragResult is answered.
  std::function<void()> duringDrag;
  std::map<int, short> keyStates;  // GetKeyState answers; 0 for the rest
  POINT cursorPos{};
  POINT screenOrigin{0, 0};  // where the client area's (0, 0) is on the screen

  // What the view asked for.
  std::vector<RECT> invalidated;  // the whole client area for InvalidateRect(null)
  std::vector<Scroll> scrolls;
  int updateWindowCalls = 0;
  Caret caret;
  SCROLLINFO scroll[2];
  bool scrollShown[2] = {true, true};
  bool capture = false;
  int captureChanges = 0;
  HCURSOR cursor = nullptr;
  int waitCursorDepth = 0;  // busy cursors put up and not yet taken down
  int waitCursorShows = 0;  // how often the busy cursor was put up
  std::map<UINT, UINT> timers;  // id -> period, while set
  std::string clipboard;        // code-page bytes, CR LF
  bool clipboardHasText = false;
  HGLOBAL clipboardColumn = nullptr;
  std::vector<Drag> drags;
  RECT imeRect{};
  struct MessageBoxCall {
    std::string text, caption;
    UINT type;
  };
  std::vector<MessageBoxCall> messageBoxes;
  std::vector<bool> findDialogs;  // findOnly of every dialog opened
  struct PopupMenuCall {
    int menuId, popupIndex;
    POINT screen;
  };
  std::vector<PopupMenuCall> popupMenus;
  RecordingListPopup list;
  RecordingHintPopup hint;
  bool viewDestroyed = false;

  // Forgets what was recorded (keeps the caret, scroll bars and settings).
  void ClearRecords();

  RECT GetClientRect() override { return client; }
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
  void SetCapture() override { capture = true; }
  void ReleaseCapture() override;
  bool HasCapture() override { return capture; }
  void SetCursor(HCURSOR c) override { cursor = c; }
  void BeginWaitCursor() override { ++waitCursorDepth, ++waitCursorShows; }
  void EndWaitCursor() override { --waitCursorDepth; }
  POINT GetCursorPos() override { return cursorPos; }
  POINT ScreenToClient(POINT p) override { return {p.x - screenOrigin.x, p.y - screenOrigin.y}; }
  POINT ClientToScreen(POINT p) override { return {p.x + screenOrigin.x, p.y + screenOrigin.y}; }
  void SetFocus() override { focus = true; }
  bool HasFocus() override { return focus; }
  short GetKeyState(int vk) override;
  int GetWheelScrollLines() override { return wheelLines; }
  bool IsFrameActive() override { return frameActive; }
  std::unique_ptr<IDeviceContext> GetClientDC() override;
  int MessageBox(const char* text, const char* caption, UINT type) override;
  void TrackPopupMenu(int menuId, int popupIndex, POINT screen) override;
  void OpenFindReplaceDialog(bool findOnly) override { findDialogs.push_back(findOnly); }
  void SetTimer(UINT id, UINT elapseMs) override { timers[id] = elapseMs; }
  void KillTimer(UINT id) override { timers.erase(id); }
  HGLOBAL SetClipboardText(const char* text, int len, bool columnBlock) override;
  bool GetClipboardText(std::string& text, HGLOBAL* columnHandle) override;
  bool IsClipboardTextAvailable() override { return clipboardHasText; }
  DROPEFFECT DoDragDrop(const char* text, int len, bool columnBlock, DROPEFFECT allowed,
                        HGLOBAL* columnHandle) override;
  void SetImeCursorRect(const RECT& rc) override { imeRect = rc; }
  IListPopup* GetListPopup() override { return &list; }
  IHintPopup* GetHintPopup() override { return &hint; }
  void ViewDestroyed() override { viewDestroyed = true; }

  // Puts text on the clipboard as another program would (no column marker).
  void SetForeignClipboard(const std::string& text);

 private:
  RECT m_pending{};
  std::uintptr_t m_serial = 0;
};
