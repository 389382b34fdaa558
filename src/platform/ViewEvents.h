// What a view window receives from its host: the toolkit's events turned into plain calls
// (virtual-key codes, MK_ flags, SB_ codes, points in client coordinates), so a test can
// drive a view without a window and the toolkit side never knows which view it hosts.
// Every handler does nothing by default; a view overrides the ones it handles.
#pragma once
#include <string>

#include "platform/DeviceContext.h"
#include "platform/Types.h"

// Drag and drop effects (a drop target's answer, a drag source's permission).
using DROPEFFECT = DWORD;
enum : DWORD { DROPEFFECT_NONE = 0, DROPEFFECT_COPY = 1, DROPEFFECT_MOVE = 2 };

// What a drag offers a drop target.
class IViewHost;

struct DragData {
  bool hasText = false;  // text is offered (the data may be anything else)
  std::string text;      // code-page bytes, lines ending in CR LF; filled on a drop only
  // Non-null when this process offered the text as its own column block; the same handle
  // IViewHost::DoDragDrop reported to the source.
  HGLOBAL hColumn = nullptr;
};

// A request from a find or find-and-replace dialog: its texts (code-page bytes) and what
// was asked, as FR_ flags.
enum : DWORD {
  FR_DOWN = 1,
  FR_WHOLEWORD = 2,
  FR_MATCHCASE = 4,
  FR_FINDNEXT = 8,
  FR_REPLACE = 0x10,
  FR_REPLACEALL = 0x20,
  FR_DIALOGTERM = 0x40,
};
struct FindReplaceRequest {
  std::string findText;
  std::string replaceText;
  DWORD flags = 0;
};

class IViewEvents {
 public:
  virtual ~IViewEvents() = default;

  // The host gives the view its window; it stays attached until one of them goes (the
  // host then attaches null, the view calls IViewHost::ViewDestroyed).
  virtual void AttachHost(IViewHost* host) { (void)host; }
  virtual IViewHost* Host() const { return nullptr; }

  // Window life and painting. Paint draws into `dc`, clipped to the update region whose
  // bounding box is `update`.
  virtual void OnPaint(IDeviceContext& dc, const RECT& update) { (void)dc, (void)update; }
  virtual void OnSize(UINT type, int cx, int cy) { (void)type, (void)cx, (void)cy; }
  virtual void OnShowWindow(bool show, UINT status) { (void)show, (void)status; }
  virtual void OnDestroy() {}

  // Keyboard. `flags` carries the repeat count in its low word. A character is one byte of
  // the code page (a double-byte character comes as two calls, lead byte first); text that
  // holds anything beyond ASCII arrives whole as an input-method result instead, so no
  // character is ever split or dropped.
  virtual void OnKeyDown(UINT vk, UINT repeat, UINT flags) { (void)vk, (void)repeat, (void)flags; }
  virtual void OnKeyUp(UINT vk, UINT repeat, UINT flags) { (void)vk, (void)repeat, (void)flags; }
  virtual void OnChar(UINT ch, UINT repeat, UINT flags) { (void)ch, (void)repeat, (void)flags; }
  // The input method's result string, code-page bytes.
  virtual void OnImeCommit(const char* text, int len) { (void)text, (void)len; }
  // The text being composed (empty when composition ends), with the cursor as a byte
  // offset into it.
  virtual void OnImePreedit(const char* text, int len, int cursor) {
    (void)text, (void)len, (void)cursor;
  }

  // Mouse; `flags` are MK_ flags, points are client coordinates.
  virtual void OnLButtonDown(UINT flags, POINT pt) { (void)flags, (void)pt; }
  virtual void OnLButtonUp(UINT flags, POINT pt) { (void)flags, (void)pt; }
  virtual void OnLButtonDblClk(UINT flags, POINT pt) { (void)flags, (void)pt; }
  virtual void OnRButtonDown(UINT flags, POINT pt) { (void)flags, (void)pt; }
  virtual void OnRButtonUp(UINT flags, POINT pt) { (void)flags, (void)pt; }
  virtual void OnMouseMove(UINT flags, POINT pt) { (void)flags, (void)pt; }
  // delta: 120 per notch, positive away from the user; `pt` in screen coordinates.
  // Returns whether the wheel was used.
  virtual bool OnMouseWheel(UINT flags, short delta, POINT pt) {
    (void)flags, (void)delta, (void)pt;
    return false;
  }
  // X11 habits. Whether text is selected; the selected text (code page, CR LF), asked for
  // only when another program wants the primary selection; text pasted with the middle
  // button at a client point (code page, CR LF).
  virtual bool HasSelectedText() { return false; }
  virtual bool GetSelectedText(std::string& text) { (void)text; return false; }
  virtual void OnPastePrimary(POINT pt, const char* text, int len) { (void)pt, (void)text, (void)len; }
  // The mouse capture went elsewhere without the view releasing it.
  virtual void OnCaptureChanged() {}
  // The pointer is over the client area at `pt`; true when the view set the cursor itself.
  virtual bool OnSetCursor(POINT pt) { (void)pt; return false; }

  // Focus.
  virtual void OnSetFocus() {}
  virtual void OnKillFocus() {}

  // Scroll-bar actions: an SB_ request code and, for SB_THUMBTRACK and SB_THUMBPOSITION,
  // the thumb's position.
  virtual void OnHScroll(int code, int pos) { (void)code, (void)pos; }
  virtual void OnVScroll(int code, int pos) { (void)code, (void)pos; }

  // A timer set with IViewHost::SetTimer fired.
  virtual void OnTimer(UINT id) { (void)id; }

  // Drag and drop onto this view; `keyState` holds MK_ flags.
  virtual DROPEFFECT OnDragEnter(const DragData& data, DWORD keyState, POINT pt) {
    (void)data, (void)keyState, (void)pt;
    return DROPEFFECT_NONE;
  }
  virtual DROPEFFECT OnDragOver(const DragData& data, DWORD keyState, POINT pt) {
    (void)data, (void)keyState, (void)pt;
    return DROPEFFECT_NONE;
  }
  virtual void OnDragLeave() {}
  virtual bool OnDrop(const DragData& data, DROPEFFECT effect, POINT pt) {
    (void)data, (void)effect, (void)pt;
    return false;
  }

  // Commands (menus, accelerators, toolbar, popup menus). A view that has no handler for
  // `id` says so, and the command goes on to the document and the frame.
  virtual bool HasCommandHandler(UINT id) const { (void)id; return false; }
  virtual bool OnCommand(UINT id) { (void)id; return false; }
  // A button of a dialog the view opened through IViewHost::OpenFindReplaceDialog.
  virtual void OnFindReplace(const FindReplaceRequest& request) { (void)request; }
};
