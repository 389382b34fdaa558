#include "scenario/CinderView.h"

#include <algorithm>
#include <cstring>

#include "base/EditGlobals.h"
#include "engine/EditDoc.h"
#include "engine/Undo.h"
#include "platform/ViewHost.h"
#include "scenario/CaretContext.h"
#include "scenario/DocumentInput.h"
#include "search/TextSearch.h"
#include "syntax/CharClass.h"
#include "view/CommandIds.h"
#include "view/EditScopes.h"

namespace {
// "宋体" in the code page; fontconfig falls back to an installed CJK face.
const char kDisplayFace[] = "\xCB\xCE\xCC\xE5";
constexpr int kMainMenu = 128;
constexpr int kEditPopup = 1;
}  // namespace

CCinderView::CCinderView() {
  // Printing is the application's (through the edit view's print hooks), not the view's.
  const auto always = CCommandTable::Always;
  m_commands.Add(ID_EDIT_COPY, always, [this] { OnEditCopy(); }, [this] { return CanDoNow(ID_EDIT_COPY); })
      .Add(ID_EDIT_CUT, always, [this] { OnEditCut(); }, [this] { return CanDoNow(ID_EDIT_CUT); })
      .Add(ID_EDIT_PASTE, always, [this] { OnEditPaste(); }, [this] { return CanDoNow(ID_EDIT_PASTE); })
      .Add(ID_EDIT_SELECT_ALL, always, [this] { OnEditSelectAll(); })
      .Add(ID_EDIT_UNDO, always, [this] { OnEditUndo(); }, [this] { return CanDoNow(ID_EDIT_UNDO); })
      .Add(ID_EDIT_REDO, always, [this] { OnEditRedo(); }, [this] { return CanDoNow(ID_EDIT_REDO); })
      .Add(ID_EDIT_FIND, always, [this] { OnEditFind(); })
      .Add(ID_EDIT_REPLACE, always, [this] { OnEditReplace(); })
      .Add(ID_NAV_DEFINITION, always, [this] { OnNavDefinition(); })
      .Add(ID_NAV_REFERENCES, always, [this] { OnNavReferences(); })
      .Add(ID_NAV_RENAME, always, [this] { OnNavRename(); });
}

bool CCinderView::CanDoNow(UINT id) const {
  const CLumEditDoc* doc = m_pEditDoc;
  if (!doc) return true;
  const bool writable = !doc->IsReadOnly();
  switch (id) {
    case ID_EDIT_UNDO: return writable && doc->CanUndo();
    case ID_EDIT_REDO: return writable && doc->CanRedo();
    case ID_EDIT_COPY: return HasSelection();
    case ID_EDIT_CUT: return writable && HasSelection();
    case ID_EDIT_PASTE: return writable && m_pHost && m_pHost->IsClipboardTextAvailable();
    default: return true;
  }
}

CCinderView::~CCinderView() {
  m_completion.Destroy();
  m_hint.Destroy();
  // The shared metrics must not keep naming a font that no longer exists.
  if (theEditGlobals.hMetricsFont == m_displayFont) theEditGlobals.hMetricsFont = nullptr;
  DeleteFont(m_displayFont);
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

namespace {
// A replace of every match of `text` (the replace command narrows it to the selection).
// The request points into the strings, which outlive it.
SearchRequest ReplaceRequest(const std::string& text, const std::string& replacement,
                             bool matchCase, bool wholeWord) {
  SearchRequest req;
  req.findText = text.data();
  req.findLength = int(text.size());
  req.replaceText = replacement.data();
  req.replaceLength = int(replacement.size());
  req.matchCase = matchCase;
  req.wholeWord = wholeWord;
  return req;
}
}  // namespace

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
      SearchRequest req = ReplaceRequest(text, request.replaceText, matchCase, wholeWord);
      req.rangeOnly = 1;
      GetSelectionBounds(&req.start, &req.end);
      CTextSearch search(*this);
      if (!search.ReplaceText(req)) return;
    }
    FindNext(text, matchCase, wholeWord, down);
  } else if (request.flags & FR_REPLACEALL) {
    SearchRequest req = ReplaceRequest(text, request.replaceText, matchCase, wholeWord);
    CTextSearch search(*this);
    if (!search.ReplaceText(req)) {
      ShowNotFound(text);
    } else if (IViewHost* host = Host()) {
      // "已替换 N 处" in the code page.
      const std::string message =
          "\xD2\xD1\xCC\xE6\xBB\xBB " + std::to_string(search.ReplacedCount()) + " \xB4\xA6";
      host->ShowStatusMessage(message.c_str());
    }
  }
}

void CCinderView::FindNext(const std::string& text, bool matchCase, bool wholeWord, bool down) {
  TextPos start;
  GetCaretLogicalPos(&start, false);
  SearchRequest req;
  req.findText = text.data();
  req.findLength = int(text.size());
  req.matchCase = matchCase;
  req.wholeWord = wholeWord;
  // A selected occurrence must not be found again, in either direction: step past it.
  if (HasSelection() && !IsColumnSelection()) {
    SearchRequest probe = req;
    GetSelectionBounds(&probe.start, &probe.end);
    if (CTextSearch(*this).FindText(probe)) {
      TextPos selStart, selEnd;
      GetSelectionBounds(&selStart, &selEnd);
      start = down ? selEnd : selStart;
    }
  }
  req.forward = down;
  req.wrap = 1;
  req.start = start;
  CTextSearch search(*this);
  const TextPos from = start;
  if (search.FindText(req)) {
    start = req.start;
    const TextPos end = req.end;
    SelectRange(start.nLine, start.nOffset, end.nLine, end.nOffset);
    // A match behind the starting point (ahead of it, searching up) was found by going
    // round the end of the text: say so, quietly.
    const bool before = start.nLine < from.nLine ||
                        (start.nLine == from.nLine && start.nOffset < from.nOffset);
    const bool after = start.nLine > from.nLine ||
                       (start.nLine == from.nLine && start.nOffset > from.nOffset);
    IViewHost* host = Host();
    if (host && (down ? before : after))
      // "已到文件末尾，从开头继续查找" / "已到文件开头，从末尾继续查找".
      host->ShowStatusMessage(down ? "\xD2\xD1\xB5\xBD\xCE\xC4\xBC\xFE\xC4\xA9\xCE\xB2\xA3\xAC\xB4\xD3\xBF\xAA\xCD\xB7\xBC\xCC\xD0\xF8\xB2\xE9\xD5\xD2"
                                   : "\xD2\xD1\xB5\xBD\xCE\xC4\xBC\xFE\xBF\xAA\xCD\xB7\xA3\xAC\xB4\xD3\xC4\xA9\xCE\xB2\xBC\xCC\xD0\xF8\xB2\xE9\xD5\xD2");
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

void CCinderView::AttachHost(IViewHost* host) {
  // The popups belong to the old window.
  if (host != m_pHost) {
    m_completion.Destroy();
    m_hint.Destroy();
  }
  CLumEditView::AttachHost(host);
}

int CCinderView::OnCreate() {
  m_completion.Create(this, m_pHost ? m_pHost->GetListPopup() : nullptr, CompletionFilePath());
  m_sourceKey.clear();
  m_hint.Create(m_pHost ? m_pHost->GetHintPopup() : nullptr);
  return CLumEditView::OnCreate() == -1 ? -1 : 0;
}

void CCinderView::OnDestroy() {
  m_completion.Destroy();
  m_hint.Destroy();
  CLumEditView::OnDestroy();
}

// ---- Completion list and hint ----------------------------------------------------------

namespace {
// FDS group names begin with this delimiter; it belongs to the word being completed.
constexpr char kGroupMark = '&';
}  // namespace

bool CCinderView::CaretLine(std::string_view* line, TextPos* caret) {
  CLumEditDoc* doc = GetEditDoc();
  if (!doc || !doc->HasLines() || doc->LineCount() <= 0) return false;
  GetCaretLogicalPos(caret, false);
  TextPos head{0, caret->nLine};
  doc->LogicalToDisplay(head);
  if (head.nLine < 0 || head.nLine >= doc->LineCount()) return false;
  const EditLine& h = doc->Line(head.nLine);
  *line = h.pText ? std::string_view(h.pText, std::size_t(h.nSpan)) : std::string_view();
  caret->nOffset = std::clamp(caret->nOffset, 0, int(line->size()));
  return true;
}

int CCinderView::WordStart(std::string_view line, int end) const {
  const char* ls = line.data();
  if (!ls) return end;
  // Inside a value or a record the word is what the model's reading says it is: after a
  // quote an ID may hold any character.
  if (!m_sourceKey.empty() && m_ctxLine >= 0 && m_ctxWordStart <= end) {
    TextPos caret;
    const_cast<CCinderView*>(this)->GetCaretLogicalPos(&caret, false);
    if (caret.nLine == m_ctxLine) return m_ctxWordStart;
  }
  const char* w = syntax::GetWordRunStart(m_pTypeInfo, ls + end, ls);
  // "&MESH" is completed as a whole: the mark joins the word when it opens it, i.e. when
  // no word character stands right before it. ('&' is below every trail byte, so it is
  // always a character of its own.)
  if (w > ls && w[-1] == kGroupMark) {
    const char* mark = w - 1;
    const char* before = mark > ls ? syntax::GetPrevCharPos(mark, ls) : nullptr;
    if (!before || syntax::IsBlankByte(*before) || syntax::IsDelimiterAt(m_pTypeInfo, before, mark))
      w = mark;
  }
  return int(w - ls);
}

std::string CCinderView::GetWordBeforeCaret() {
  std::string_view line;
  TextPos caret;
  if (!CaretLine(&line, &caret) || line.empty()) return {};
  const char* ls = line.data();
  const int end = int(syntax::SkipBlanksBackward(ls + caret.nOffset, ls) - ls);
  const int start = WordStart(line, end);
  return std::string(line.substr(std::size_t(start), std::size_t(end - start)));
}

int CCinderView::GetCharBeforeCaret() {
  std::string_view line;
  TextPos caret;
  if (!CaretLine(&line, &caret) || caret.nOffset <= 0) return -1;
  return static_cast<unsigned char>(line[std::size_t(caret.nOffset - 1)]);
}

bool CCinderView::ReplaceWordBeforeCaret(const std::string& text) {
  std::string_view line;
  TextPos caret;
  if (!CaretLine(&line, &caret)) return false;
  TextPos start{WordStart(line, caret.nOffset), caret.nLine};
  TextPos end = caret;
  // Typing replaces a selection, and accepting a title is typing it: a stream selection
  // is replaced along with the word.
  TextPos selStart, selEnd;
  if (m_nSelMode != SelMode::Column && GetSelectionBounds(&selStart, &selEnd)) {
    auto before = [](const TextPos& a, const TextPos& b) {
      return a.nLine != b.nLine ? a.nLine < b.nLine : a.nOffset < b.nOffset;
    };
    if (before(selStart, start)) start = selStart;
    if (before(end, selEnd)) end = selEnd;
  }
  SearchRequest req;
  req.rangeOnly = 1;
  req.replaceText = text.data();
  req.replaceLength = int(text.size());
  req.start = start;
  req.end = end;
  return CTextSearch(*this).ReplaceText(req) != 0;
}

void CCinderView::ShowCompletionList() {
  // Nothing can be typed into a read-only file: nothing to complete.
  if (!m_pHost || (m_pEditDoc && m_pEditDoc->IsReadOnly())) return;
  TextPos caret;
  GetCaretLogicalPos(&caret, false);
  const POINT pt = LogicalPosToClientPoint(caret.nOffset, caret.nLine);
  const RECT list = m_completion.GetWindowRect();
  const int h = list.bottom - list.top;
  const RECT client = m_pHost->GetClientRect();
  // Below the caret's row, or above it when the window ends first: never over the text
  // right of the caret, which is still being typed and read.
  const int below = pt.y + theEditGlobals.nLineHeight;
  const int x = std::max(0, std::min(pt.x, int(client.right) - int(list.right - list.left)));
  m_completion.ShowAt(POINT{x, below + h > client.bottom && pt.y - h >= 0 ? pt.y - h : below});
  m_pHost->SetFocus();
}

void CCinderView::ShowHint(const std::string& text) {
  if (!m_pHost) return;
  TextPos caret;
  GetCaretLogicalPos(&caret, false);
  const POINT pt = LogicalPosToClientPoint(caret.nOffset, caret.nLine);
  const RECT now = m_hint.GetWindowRect();
  const int w = now.right - now.left, h = now.bottom - now.top;
  // Like the list: on the row below the caret's, or the one above.
  const int below = pt.y + theEditGlobals.nLineHeight;
  RECT place{pt.x, below, pt.x + w, below + h};
  if (place.bottom > m_pHost->GetClientRect().bottom && pt.y - h >= 0) {
    place.top = pt.y - h;
    place.bottom = pt.y;
  }
  m_hint.Show(place, text);
  m_pHost->SetFocus();
}

void CCinderView::HidePopups() {
  if (m_completion.IsVisible()) m_completion.OnCancel();
  if (m_hint.IsVisible()) m_hint.Hide();
}

void CCinderView::BeforeTyping(char c) {
  ChooseCompletionSource(c);
  const std::string word = GetWordBeforeCaret();
  const int prev = GetCharBeforeCaret();
  const std::string prefix =
      word.empty() || prev == ' ' || prev == '\t' ? std::string(1, c) : word + c;
  if (c == ' ') {
    std::string hint = m_completion.GetHintFor(word);
    // A template's title typed whole, now inside the record it opens: its hint still comes
    // from the templates.
    if (hint.empty() && !m_sourceKey.empty()) hint = CCompletionDialog::HintIn(m_fileEntries, word);
    if (!hint.empty()) ShowHint(hint);
    else m_hint.Hide();
  } else if (m_hint.IsVisible()) {
    ShowHint(std::string());
  }
  if (m_completion.IsVisible()) {
    if (c == ' ') m_completion.OnCancel();
    else if (m_completion.SelectFirstMatch(-1, prefix)) ShowCompletionList();
    else m_completion.OnCancel();
  } else if (m_completion.FindFirstMatch(-1, prefix) >= 0) {
    ShowCompletionList();
    m_completion.SelectFirstMatch(-1, prefix);
  }
}

void CCinderView::OnChar(UINT ch, UINT repeat, UINT flags) {
  if (ch >= 0x20 && ch <= 0xFF) BeforeTyping(char(ch));
  CLumEditView::OnChar(ch, repeat, flags);
  if (ch == '\'' || ch == '"') OfferValuesAfterQuote();
}

void CCinderView::ChooseCompletionSource(char typed) {
  std::string_view line;
  TextPos caret;
  scenario::CompletionContext ctx;
  if (CaretLine(&line, &caret)) {
    std::string text(line.substr(0, std::size_t(caret.nOffset)));
    text += typed;
    if (CLumEditDoc* doc = GetEditDoc())
      ctx = scenario::CaretCompletionContext(m_model, *doc, caret.nLine, text, int(text.size()));
    m_ctxLine = caret.nLine;
  }
  UseCompletionSource(ctx);
}

void CCinderView::UseCompletionSource(const scenario::CompletionContext& ctx) {
  m_ctxWordStart = ctx.wordStart;
  std::string key;
  if (ctx.kind != scenario::CompletionContext::Kind::None)
    key = std::to_string(int(ctx.kind)) + ":" + ctx.group;
  if (key == m_sourceKey) return;
  // The templates step aside while another list shows, and come back unchanged.
  if (m_sourceKey.empty()) m_fileEntries = m_completion.Entries();
  m_sourceKey = key;
  if (key.empty()) {
    m_completion.SetEntries(std::move(m_fileEntries));
    m_fileEntries.clear();
    return;
  }
  std::vector<CompletionEntry> entries;
  // Only a list of IDs is read from the text; parameters and quantities come from the
  // schema, and reading the model for them would cost a key its time on a huge file.
  static const scenario::InputModel kNoText;
  const bool needsText = ctx.kind == scenario::CompletionContext::Kind::Id;
  for (scenario::CompletionItem& item :
       scenario::CompletionItems(needsText ? Model() : kNoText, ctx))
    entries.push_back({std::move(item.title), std::move(item.comment), std::move(item.parameters)});
  m_completion.SetEntries(std::move(entries));
}

void CCinderView::OfferValuesAfterQuote() {
  std::string_view line;
  TextPos caret;
  if (!CaretLine(&line, &caret)) return;
  CLumEditDoc* doc = GetEditDoc();
  if (!doc) return;
  const auto ctx = scenario::CaretCompletionContext(
      m_model, *doc, caret.nLine, line.substr(0, std::size_t(caret.nOffset)), caret.nOffset);
  using Kind = scenario::CompletionContext::Kind;
  if (ctx.kind != Kind::Id && ctx.kind != Kind::Quantity) return;
  m_ctxLine = caret.nLine;
  UseCompletionSource(ctx);
  if (m_completion.GetCount() == 0) return;
  m_completion.SelectRow(0);
  ShowCompletionList();
}

void CCinderView::OnImeCommit(const char* text, int len) {
  if (text && len > 0) BeforeTyping(text[0]);
  CLumEditView::OnImeCommit(text, len);
}

void CCinderView::OnKeyDown(UINT vk, UINT repeat, UINT flags) {
  const bool listShown = m_completion.IsVisible();
  const int mark = m_completion.GetSelectionMark();
  switch (vk) {
    case VK_RETURN:
      m_hint.Hide();
      if (listShown) {
        m_completion.OnOK();
        return;
      }
      break;
    case VK_ESCAPE:
      HidePopups();
      break;
    case VK_UP:
      // The caret moves away from where the hint points.
      m_hint.Hide();
      if (listShown && mark > 0) {
        m_completion.SelectRow(mark - 1);
        return;
      }
      break;
    case VK_DOWN:
      m_hint.Hide();
      if (listShown && mark < m_completion.GetCount() - 1) {
        m_completion.SelectRow(mark + 1);
        return;
      }
      break;
    case VK_LEFT:
    case VK_RIGHT:
      if (m_hint.IsVisible()) ShowHint(std::string());
      break;
    case VK_F2:
      ShowCompletionList();
      m_hint.Hide();
      break;
    default:
      break;
  }
  CLumEditView::OnKeyDown(vk, repeat, flags);
}

void CCinderView::OnLButtonDown(UINT flags, POINT pt) {
  HidePopups();
  // Ctrl+click on an ID goes to its definition; elsewhere it is an ordinary click.
  if ((flags & MK_CONTROL) && !(flags & MK_SHIFT) && GetEditDoc()) {
    int x = 0, y = 0;
    TextPos pos = PointToPos(pt, x, y);
    GetEditDoc()->ToLogicalPos(pos);
    if (IdAt(pos.nLine, pos.nOffset)) {
      TextPos display = pos;
      GetEditDoc()->LogicalToDisplay(display);
      MoveCaretTo(display.nOffset, display.nLine);
      GoToDefinition();
      return;
    }
  }
  CLumEditView::OnLButtonDown(flags, pt);
}

void CCinderView::OnRButtonDown(UINT flags, POINT pt) {
  HidePopups();
  CLumEditView::OnRButtonDown(flags, pt);
}

bool CCinderView::OnMouseWheel(UINT flags, short delta, POINT pt) {
  m_hint.Hide();
  if ((flags & MK_CONTROL) && m_zoom) {
    if (delta != 0) m_zoom(delta > 0 ? 1 : -1);
    return true;
  }
  if (m_completion.IsVisible()) {
    m_completion.ScrollWheel(delta);
    return true;
  }
  return CLumEditView::OnMouseWheel(flags, delta, pt);
}

namespace {
std::string g_chosenFace;
int g_chosenHeight = 0;
}  // namespace

LOGFONT CCinderView::DisplayFontDescription() {
  LOGFONT lf{};
  lf.lfHeight = g_chosenHeight > 0 ? g_chosenHeight : kDefaultFontHeight;
  lf.lfWeight = 700;
  if (g_chosenFace.empty()) {
    std::memcpy(lf.lfFaceName, kDisplayFace, sizeof kDisplayFace);
  } else {
    const std::size_t n = std::min(g_chosenFace.size(), sizeof lf.lfFaceName - 1);
    std::memcpy(lf.lfFaceName, g_chosenFace.data(), n);
  }
  return lf;
}

void CCinderView::ChooseDisplayFont(const std::string& face, int height) {
  g_chosenFace = face;
  g_chosenHeight = height > 0 ? std::clamp(height, kMinFontHeight, kMaxFontHeight) : 0;
}

void CCinderView::OnShowWindow(bool show, UINT status) {
  CLumEditView::OnShowWindow(show, status);
  ApplyDisplayFont();
}

void CCinderView::ApplyDisplayFont() {
  const LOGFONT lf = DisplayFontDescription();
  // The gap between rows grows and shrinks with the font, a sixth of its height.
  theEditGlobals.nLineGap = std::max(2, lf.lfHeight / 6);
  HFONT font = CreateFontIndirect(lf);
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

// ---- Navigation by ID ------------------------------------------------------------------

std::uint64_t CCinderView::TextStamp() const {
  const CLumEditDoc* doc = GetEditDoc();
  return doc ? doc->Revision() : 0;
}

const scenario::InputModel& CCinderView::Model() {
  CLumEditDoc* doc = GetEditDoc();
  if (!doc) {
    static const scenario::InputModel kNone;
    return kNone;
  }
  const scenario::InputModel& model = m_model.Current(*doc);
  if (model.Revision() != m_modelRevision) {
    m_modelRevision = model.Revision();
    ++m_modelGeneration;
  }
  return model;
}

std::string CCinderView::HoverTextAt(POINT pt, int* marginLine) {
  *marginLine = -1;
  CLumEditDoc* doc = GetEditDoc();
  if (!doc || !doc->HasLines() || doc->LineCount() <= 0) return {};
  int x = 0, y = 0;
  TextPos pos = PointToPos(pt, x, y);
  doc->ToLogicalPos(pos);
  if (pt.x < m_nGutterWidth) {
    *marginLine = pos.nLine;
    return {};
  }
  return scenario::HoverText(Model(), pos.nLine, pos.nOffset);
}

std::optional<scenario::IdAt> CCinderView::IdAt(int logicalLine, int offset) {
  return scenario::IdAtPosition(Model(), logicalLine, offset);
}

std::optional<scenario::IdAt> CCinderView::IdAtCaret() {
  TextPos caret;
  GetCaretLogicalPos(&caret, false);
  return IdAt(caret.nLine, caret.nOffset);
}

void CCinderView::ShowLogicalRange(int line, int offset, int length) {
  CLumEditDoc* doc = GetEditDoc();
  if (!doc || doc->LineCount() <= 0) return;
  TextPos from{offset, doc->ClampLogicalLine(line)};
  from.nOffset = doc->ClampLogicalOffset(from.nLine, from.nOffset);
  TextPos to{doc->ClampLogicalOffset(from.nLine, offset + length), from.nLine};
  doc->LogicalToDisplay(from);
  doc->LogicalToDisplay(to);
  SelectRange(from.nLine, from.nOffset, to.nLine, to.nOffset);
}

bool CCinderView::GoToDefinition() {
  const auto at = IdAtCaret();
  if (!at) return false;
  IViewHost* host = Host();
  const scenario::InputModel& model = Model();
  const scenario::InputRecord* def = scenario::Definition(model, at->group, at->id);
  if (!def) {
    if (host) {
      const std::string text = scenario::HoverText(model, at->place.line, at->place.column);
      host->MessageBox(text.c_str(), "Scorchpad", MB_OK | MB_ICONINFORMATION);
    }
    return false;
  }
  // The definition's own ID value, selected.
  for (const scenario::IdPlace& p : scenario::References(model, at->group, at->id)) {
    if (!p.definition) continue;
    ShowLogicalRange(p.line, p.column, p.length);
    return true;
  }
  ShowLogicalRange(def->firstLine, def->column, 1 + def->groupLength);
  return true;
}

std::string CCinderView::RenameId(const scenario::IdAt& at, const std::string& newId) {
  CLumEditDoc* doc = GetEditDoc();
  if (!doc) return {};
  if (doc->IsReadOnly()) {
    doc->Notify(EN_READONLY, 0);
    return "\xCE\xC4\xBC\xFE\xCA\xC7\xD6\xBB\xB6\xC1\xB5\xC4\xA1\xA3";  // 文件是只读的。
  }
  const scenario::InputModel& model = Model();
  std::string refusal = scenario::RenameRefusal(model, at.group, at.id, newId);
  if (!refusal.empty()) return refusal;
  std::vector<scenario::IdPlace> places = scenario::References(model, at.group, at.id);
  if (places.empty()) return {};
  // From the last place to the first, so that no replacement moves a place still to come.
  std::sort(places.begin(), places.end(), [](const scenario::IdPlace& a, const scenario::IdPlace& b) {
    return a.line != b.line ? a.line > b.line : a.column > b.column;
  });
  TextPos caret;
  GetCaretLogicalPos(&caret, false);
  {
    UndoGroupScope group(*doc, UA_REPLACE_ALL);
    ClearSelection();
    for (const scenario::IdPlace& p : places) {
      TextPos from{p.column, p.line}, to{p.column + p.length, p.line};
      doc->LogicalToDisplay(from);
      doc->LogicalToDisplay(to);
      ReplaceRange(from, to, newId.data(), int(newId.size()), true);
    }
  }
  // The caret stays on its line, inside the renamed value when it was in one.
  if (caret.nLine == at.place.line && caret.nOffset > at.place.column)
    caret.nOffset = std::min(caret.nOffset, at.place.column + int(newId.size()));
  TextPos display{doc->ClampLogicalOffset(caret.nLine, caret.nOffset), doc->ClampLogicalLine(caret.nLine)};
  doc->LogicalToDisplay(display);
  MoveCaretTo(display.nOffset, display.nLine);
  return {};
}
