#include "support/RecordingViewHost.h"

#include "support/RecordingDC.h"

void RecordingViewHost::ClearRecords() {
  invalidated.clear();
  scrolls.clear();
  updateWindowCalls = 0;
  captureChanges = 0;
  drags.clear();
  messageBoxes.clear();
  findDialogs.clear();
  popupMenus.clear();
  waitCursorShows = 0;
  m_pending = RECT{};
}

void RecordingViewHost::InvalidateRect(const RECT* rc) {
  RECT r = rc ? *rc : client;
  invalidated.push_back(r);
  RECT inside;
  if (!IntersectRect(&inside, r, client)) return;
  RECT joined;
  UnionRect(&joined, m_pending, inside);
  m_pending = joined;
}

bool RecordingViewHost::GetUpdateRect(RECT* rc) {
  const bool any = !m_pending.IsEmpty();
  if (rc) *rc = any ? m_pending : RECT{};
  return any;
}

void RecordingViewHost::UpdateWindow() {
  ++updateWindowCalls;
  m_pending = RECT{};
}

void RecordingViewHost::ScrollWindow(int dx, int dy, const RECT* rc) {
  scrolls.push_back(Scroll{dx, dy, rc == nullptr, rc ? *rc : client});
}

void RecordingViewHost::CreateCaret(int width, int height) {
  caret.exists = true;
  caret.width = width;
  caret.height = height;
  caret.hideLevel = 1;
}

void RecordingViewHost::DestroyCaret() {
  caret.exists = false;
  caret.hideLevel = 1;
}

void RecordingViewHost::ShowCaret() {
  if (caret.exists && caret.hideLevel > 0) --caret.hideLevel;
}

void RecordingViewHost::HideCaret() {
  if (caret.exists) ++caret.hideLevel;
}

void RecordingViewHost::SetCaretPos(int x, int y) { caret.pos = POINT{x, y}; }

void RecordingViewHost::SetScrollInfo(int bar, const SCROLLINFO& si, bool) {
  if (bar == SB_HORZ || bar == SB_VERT) scroll[bar] = si;
}

SCROLLINFO RecordingViewHost::GetScrollInfo(int bar) {
  return bar == SB_HORZ || bar == SB_VERT ? scroll[bar] : SCROLLINFO{};
}

void RecordingViewHost::ShowScrollBar(int bar, bool show) {
  if (bar == SB_HORZ || bar == SB_BOTH) scrollShown[SB_HORZ] = show;
  if (bar == SB_VERT || bar == SB_BOTH) scrollShown[SB_VERT] = show;
}

void RecordingViewHost::ReleaseCapture() {
  if (!capture) return;
  capture = false;
  ++captureChanges;
}

short RecordingViewHost::GetKeyState(int vk) {
  auto it = keyStates.find(vk);
  return it == keyStates.end() ? 0 : it->second;
}

std::unique_ptr<IDeviceContext> RecordingViewHost::GetClientDC() {
  auto dc = std::make_unique<RecordingDC>();
  dc->width = client.right - client.left;
  dc->height = client.bottom - client.top;
  return dc;
}

int RecordingViewHost::MessageBox(const char* text, const char* caption, UINT type) {
  messageBoxes.push_back({text ? text : "", caption ? caption : "", type});
  return messageBoxAnswer;
}

void RecordingViewHost::TrackPopupMenu(int menuId, int popupIndex, POINT screen) {
  popupMenus.push_back({menuId, popupIndex, screen});
}

HGLOBAL RecordingViewHost::SetClipboardText(const char* text, int len, bool columnBlock) {
  clipboard.assign(text, std::size_t(len));
  clipboardHasText = true;
  HGLOBAL handle = reinterpret_cast<HGLOBAL>(++m_serial);
  clipboardColumn = columnBlock ? handle : nullptr;
  return handle;
}

bool RecordingViewHost::GetClipboardText(std::string& text, HGLOBAL* columnHandle) {
  if (columnHandle) *columnHandle = clipboardHasText ? clipboardColumn : nullptr;
  text = clipboardHasText ? clipboard : std::string();
  return clipboardHasText;
}

void RecordingViewHost::SetForeignClipboard(const std::string& text) {
  clipboard = text;
  clipboardHasText = true;
  clipboardColumn = nullptr;
}

DROPEFFECT RecordingViewHost::DoDragDrop(const char* text, int len, bool columnBlock,
                                         DROPEFFECT allowed, HGLOBAL* columnHandle) {
  drags.push_back(Drag{std::string(text, std::size_t(len)), columnBlock, allowed});
  if (columnHandle)
    *columnHandle = columnBlock ? reinterpret_cast<HGLOBAL>(++m_serial) : nullptr;
  if (duringDrag) duringDrag();
  return dragResult & allowed;
}

std::unique_ptr<IDeviceContext> RecordingHintPopup::GetDC() {
  return std::make_unique<RecordingDC>();
}
