#include "scenario/CinderView.h"

#include <cstring>

#include "base/EditGlobals.h"
#include "engine/EditDoc.h"
#include "platform/ViewHost.h"
#include "search/TextSearch.h"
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
      {ID_EDIT_FIND, &CCinderView::OnEditFind},
      {ID_EDIT_REPLACE, &CCinderView::OnEditReplace},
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

// Every command opens a further dialog; an open one is never reused.
void CCinderView::OnEditFind() {
  if (IViewHost* host = Host()) host->OpenFindReplaceDialog(true);
}
void CCinderView::OnEditReplace() {
  if (IViewHost* host = Host()) host->OpenFindReplaceDialog(false);
}

void CCinderView::OnFindReplace(const FindReplaceRequest& request) {
  const std::string& text = request.findText;
  if (text.empty()) return;
  const bool matchCase = request.flags & FR_MATCHCASE;
  const bool wholeWord = request.flags & FR_WHOLEWORD;
  const bool down = request.flags & FR_DOWN;
  if (request.flags & FR_FINDNEXT) {
    FindNext(text, matchCase, wholeWord, down);
  } else if (request.flags & FR_REPLACE) {
    // With nothing selected there is nothing to replace: the bounds would name the
    // document's start and the replacement would land there. Only search on.
    if (HasSelection()) {
      TextPos start, end;
      GetSelectionBounds(&start, &end);
      CTextSearch search(*this);
      if (!search.ReplaceText(start, end, text.data(), int(text.size()),
                              request.replaceText.data(), int(request.replaceText.size()),
                              matchCase, wholeWord, 1))
        return;
    }
    FindNext(text, matchCase, wholeWord, down);
  } else if (request.flags & FR_REPLACEALL) {
    TextPos start{0, 0}, end{0, 0};
    CTextSearch search(*this);
    if (!search.ReplaceText(start, end, text.data(), int(text.size()),
                            request.replaceText.data(), int(request.replaceText.size()),
                            matchCase, wholeWord, 0))
      ShowNotFound(text);
  }
}

void CCinderView::FindNext(const std::string& text, bool matchCase, bool wholeWord, bool down) {
  TextPos start;
  GetCaretLogicalPos(&start, false);
  const CLumEditDoc* doc = GetEditDoc();
  // A selected occurrence must not be found again, in either direction: step past it.
  if (HasSelection() && !(m_nSelMode == 2 && doc && doc->m_nDocLength > 0)) {
    TextPos selStart, selEnd;
    GetSelectionBounds(&selStart, &selEnd);
    CTextSearch probe(*this);
    if (probe.FindText(selStart, selEnd, text.data(), int(text.size()), matchCase, wholeWord,
                       1, 0)) {
      GetSelectionBounds(&selStart, &selEnd);
      start = down ? selEnd : selStart;
    }
  }
  TextPos end{0, 0};
  CTextSearch search(*this);
  if (search.FindText(start, end, text.data(), int(text.size()), matchCase, wholeWord, down,
                      1)) {
    SelectRange(start.nLine, start.nOffset, end.nLine, end.nOffset);
  } else {
    SelectRange(-1, 0, -1, 0);
    ShowNotFound(text);
  }
}

void CCinderView::ShowNotFound(const std::string& text) {
  IViewHost* host = Host();
  if (!host) return;
  // "找不到" in the code page, then the text in double quotes.
  const std::string message = "\xD5\xD2\xB2\xBB\xB5\xBD \"" + text + "\"";
  host->MessageBox(message.c_str(), "Scorchpad", MB_OK | MB_ICONINFORMATION);
}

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
  ApplyDisplayFont();
}

void CCinderView::ApplyDisplayFont() {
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
