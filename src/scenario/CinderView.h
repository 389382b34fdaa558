// The scenario view: the edit view with the program's display font, its context menu and
// the routing of the Edit commands to the editing operations.
#pragma once
#include <span>
#include <string>

#include "platform/Font.h"
#include "view/EditView.h"

class CCinderView : public CLumEditView {
 public:
  CCinderView();
  ~CCinderView() override;

  int OnCreate() override;
  void OnShowWindow(bool show, UINT status) override;
  void OnRButtonUp(UINT flags, POINT pt) override;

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

  // The display font's description: height 28, bold, face "宋体" (code-page bytes).
  static LOGFONT DisplayFontDescription();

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

  HFONT m_displayFont = nullptr;
};
