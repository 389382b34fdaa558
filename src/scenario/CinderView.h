// The scenario view: the edit view with the program's display font, its context menu, the
// routing of the Edit commands to the editing operations, and the completion list and
// hint that follow the caret while the user types.
#pragma once
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/Font.h"
#include "scenario/CompletionDialog.h"
#include "scenario/HintDialog.h"
#include "view/EditView.h"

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

  bool HasCommandHandler(UINT id) const override;
  bool OnCommand(UINT id) override;
  void OnFindReplace(const FindReplaceRequest& request) override;

  // The commands this view answers and what answers them; a null handler is a command
  // whose operation is not there yet, shown greyed.
  struct Route {
    UINT id;
    void (CCinderView::*handler)();
  };
  static std::span<const Route> Routes();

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
  HFONT m_displayFont = nullptr;
  std::function<void(int)> m_zoom;
};
