#include "scenario/CinderView.h"

#include <cstring>

#include "base/EditGlobals.h"
#include "view/CommandIds.h"

namespace {
// "宋体" in the code page; fontconfig falls back to an installed CJK face.
const char kDisplayFace[] = "\xCB\xCE\xCC\xE5";
constexpr int kMainMenu = 128;
constexpr int kEditPopup = 1;
}  // namespace

CCinderView::CCinderView() = default;

CCinderView::~CCinderView() {
  // The shared metrics must not keep naming a font that no longer exists.
  if (theEditGlobals.hMetricsFont == m_displayFont) theEditGlobals.hMetricsFont = nullptr;
  DeleteFont(m_displayFont);
}

std::span<const CCinderView::Route> CCinderView::Routes() {
  static const Route routes[] = {
      {ID_EDIT_COPY, &CCinderView::OnEditCopy},
      {ID_EDIT_CUT, &CCinderView::OnEditCut},
      {ID_EDIT_PASTE, &CCinderView::OnEditPaste},
      {ID_EDIT_SELECT_ALL, &CCinderView::OnEditSelectAll},
      {ID_EDIT_UNDO, &CCinderView::OnEditUndo},
      {ID_EDIT_REDO, &CCinderView::OnEditRedo},
      {ID_EDIT_FIND, nullptr},        // find dialog
      {ID_EDIT_REPLACE, nullptr},     // replace dialog
      {ID_FILE_PRINT, nullptr},       // print through the edit view's printing
  };
  return routes;
}

void CCinderView::OnEditCopy() { Copy(); }
void CCinderView::OnEditCut() { Cut(); }
void CCinderView::OnEditPaste() { Paste(-1, -1); }
void CCinderView::OnEditSelectAll() { SelectRange(0, 0, -1, -1); }
void CCinderView::OnEditUndo() { Undo(); }
void CCinderView::OnEditRedo() { Redo(); }

bool CCinderView::HasCommandHandler(UINT id) const {
  for (const Route& r : Routes())
    if (r.id == id) return r.handler != nullptr;
  return CLumEditView::HasCommandHandler(id);
}

bool CCinderView::OnCommand(UINT id) {
  for (const Route& r : Routes()) {
    if (r.id != id) continue;
    if (!r.handler) return false;
    (this->*r.handler)();
    return true;
  }
  return CLumEditView::OnCommand(id);
}

int CCinderView::OnCreate() {
  // The completion list and the hint popup are created here once they exist.
  return CLumEditView::OnCreate() == -1 ? -1 : 0;
}

LOGFONT CCinderView::DisplayFontDescription() {
  LOGFONT lf{};
  lf.lfHeight = 28;
  lf.lfWeight = 700;
  std::memcpy(lf.lfFaceName, kDisplayFace, sizeof kDisplayFace);
  return lf;
}

void CCinderView::OnShowWindow(bool show, UINT status) {
  CLumEditView::OnShowWindow(show, status);
  HFONT font = CreateFontIndirect(DisplayFontDescription());
  HFONT old = m_displayFont;
  m_displayFont = font;
  SetEditFont(font);
  if (theEditGlobals.hMetricsFont == old) theEditGlobals.hMetricsFont = nullptr;
  DeleteFont(old);
  // The toolkit sized the window before it was shown, with the metrics of the font there
  // was then; the first screen must already be laid out for this one.
  if (font && theEditGlobals.hMetricsFont == font) UpdateViews(UV_RELAYOUT, 0, -1);
}

void CCinderView::OnRButtonUp(UINT flags, POINT pt) {
  if (m_pHost) m_pHost->TrackPopupMenu(kMainMenu, kEditPopup, m_pHost->GetCursorPos());
  CLumEditView::OnRButtonUp(flags, pt);
}
