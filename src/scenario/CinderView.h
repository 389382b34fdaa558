// The scenario view: the edit view with the program's display font, its context menu, the
// routing of the Edit commands to the editing operations, and the completion list and
// hint that follow the caret while the user types.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Font.h"
#include "scenario/CompletionDialog.h"
#include "scenario/DocumentInput.h"
#include "scenario/HintDialog.h"
#include "scenario/InputModel.h"
#include "scenario/Navigation.h"
#include "view/EditView.h"

// Moving through the scenario by its IDs, in the 编辑 menu and the context menu.
enum : UINT {
  ID_NAV_DEFINITION = 32860,  // F12, Ctrl+click
  ID_NAV_REFERENCES = 32861,  // Shift+F12
  ID_NAV_RENAME = 32862,      // Ctrl+Shift+R
  ID_VIEW_OUTLINE = 32863,
};

class CCinderView : public CLumEditView {
 public:
  CCinderView();
  ~CCinderView() override;

  void AttachHost(IViewHost* host) override;
  int OnCreate() override;
  void OnDestroy() override;
  void OnShowWindow(bool show, UINT status) override;
  void OnRButtonUp(UINT flags, POINT pt) override;

  // The completion list and the hint see every key, character, button and wheel turn
  // before the edit view does; some keys stop there (Enter accepting the list, Up and
  // Down moving inside it, the wheel scrolling it).
  void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
  void OnChar(UINT ch, UINT repeat, UINT flags) override;
  void OnImeCommit(const char* text, int len) override;
  void OnLButtonDown(UINT flags, POINT pt) override;
  void OnRButtonDown(UINT flags, POINT pt) override;
  bool OnMouseWheel(UINT flags, short delta, POINT pt) override;

  CCompletionDialog& Completion() { return m_completion; }
  CHintDialog& Hint() { return m_hint; }
  // Shows the list 30 pixels right of the caret at its top, or above the caret when it
  // would reach below the view; its selection stays.
  void ShowCompletionList();
  // Shows the hint 15 pixels right of the caret at its top, or above the caret near the
  // view's bottom; an empty text keeps the one shown before.
  void ShowHint(const std::string& text);
  // Closes the list and the hint (a mouse button went down somewhere in the view).
  void HidePopups();

  // The word the caret follows, blanks between them skipped: a run of word characters,
  // with the '&' that opens a group name; empty right after any other delimiter and at
  // the start of a line.
  std::string GetWordBeforeCaret();
  // The byte before the caret; -1 at the start of a line.
  int GetCharBeforeCaret();
  // Replaces the word that ends at the caret (with the selection, when there is one) by
  // `text` as one undo step; the caret ends after it. False when the edit was refused.
  bool ReplaceWordBeforeCaret(const std::string& text);

  void OnFindReplace(const FindReplaceRequest& request) override;

  // Whether an edit command of the view's table would do anything now: undo with history,
  // copy with a selection, paste with text on the clipboard, none of the changing ones in
  // a read-only file. The context menu greys the rest; the menu bar and the keys keep them.
  bool CanDoNow(UINT id) const;

  // ---- Navigation by ID --------------------------------------------------------------
  // The document as the simulator reads it, read again when the text changed since.
  const scenario::InputModel& Model();
  // The document's revision: raised by every edit, undo, redo and load.
  std::uint64_t TextStamp() const;
  // Raised each time Model() read the text again.
  std::uint64_t ModelGeneration() const { return m_modelGeneration; }
  // What resting the mouse at `pt` shows (code-page text, see scenario::HoverText). In the
  // line-number margin it is the window's to say: `*marginLine` gets the logical line there.
  std::string HoverTextAt(POINT pt, int* marginLine);
  // The ID at the caret (or at a logical position), if one stands there.
  std::optional<scenario::IdAt> IdAtCaret();
  std::optional<scenario::IdAt> IdAt(int logicalLine, int offset);
  // Shows the record defining the ID at the caret with its ID selected; says so when the ID
  // is built in or defined nowhere. False when there was nothing to go to.
  bool GoToDefinition();
  // Renames the ID and every reference to it as one undo step, each value keeping its
  // quotes. Empty when done; otherwise why not (code-page text), and nothing changed.
  std::string RenameId(const scenario::IdAt& at, const std::string& newId);
  // Selects `length` bytes at a logical position and scrolls them into view.
  void ShowLogicalRange(int line, int offset, int length);
  // Asked for the references (Shift+F12) and the new name (rename); the window answers.
  void SetReferencesHandler(std::function<void()> f) { m_onReferences = std::move(f); }
  void SetRenameHandler(std::function<void()> f) { m_onRename = std::move(f); }

  HFONT DisplayFont() const { return m_displayFont; }
  // Makes the display font the edit font, as showing the window does. A print run from the
  // command line never shows the window, yet its pages must look like the print command's.
  void ApplyDisplayFont();

  // The display font's description: height 28, bold, face "宋体" (code-page bytes),
  // unless the user chose another size or face.
  static LOGFONT DisplayFontDescription();
  // The user's choice of face (code-page bytes; empty: the default) and cell height (0:
  // the default), clamped to heights that can be read and fit a window.
  static void ChooseDisplayFont(const std::string& face, int height);
  static int DisplayFontHeight() { return DisplayFontDescription().lfHeight; }
  static constexpr int kDefaultFontHeight = 28;
  static constexpr int kMinFontHeight = 10;
  static constexpr int kMaxFontHeight = 96;
  // Ctrl with the wheel asks for a larger (+1) or smaller (-1) font through this.
  void SetZoomHandler(std::function<void(int)> handler) { m_zoom = std::move(handler); }

 private:
  void OnEditCopy();
  void OnEditCut();
  void OnEditPaste();
  void OnEditSelectAll();
  void OnEditUndo();
  void OnEditRedo();
  void OnEditFind();
  void OnEditReplace();
  void OnNavDefinition() { GoToDefinition(); }
  void OnNavReferences() { if (m_onReferences) m_onReferences(); }
  void OnNavRename() { if (m_onRename) m_onRename(); }
  // Offers the group's parameters, the IDs a parameter may name or the output quantities
  // inside a record, the templates of funcs.ini elsewhere; `typed` is about to be inserted
  // at the caret.
  void ChooseCompletionSource(char typed);
  void UseCompletionSource(const scenario::CompletionContext& ctx);
  // Right after a quote opened a value naming an ID or a quantity: the whole list.
  void OfferValuesAfterQuote();
  void FindNext(const std::string& text, bool matchCase, bool wholeWord, bool down);
  void ShowNotFound(const std::string& text);
  // What typing `c` does to the list and the hint, before the character is inserted.
  void BeforeTyping(char c);
  // The caret's whole logical line and the caret's offset in it; false without text.
  bool CaretLine(std::string_view* line, TextPos* caret);
  // Where the word ending at `end` starts (see GetWordBeforeCaret).
  int WordStart(std::string_view line, int end) const;

  CHintDialog m_hint;
  CCompletionDialog m_completion;
  std::vector<CompletionEntry> m_fileEntries;  // funcs.ini, kept while the list shows others
  std::string m_sourceKey;                     // what the list shows now; empty: funcs.ini
  int m_ctxLine = -1, m_ctxWordStart = 0;      // where that list's word starts
  // Follows the document's edits: after a key only the records it touched are read again.
  scenario::DocumentModel m_model;
  std::uint64_t m_modelRevision = ~std::uint64_t(0);  // the InputModel revision last seen
  std::uint64_t m_modelGeneration = 0;
  std::function<void()> m_onReferences, m_onRename;
  HFONT m_displayFont = nullptr;
  std::function<void(int)> m_zoom;
};
