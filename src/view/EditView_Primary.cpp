// The primary selection of X11 desktops: what is selected is offered to other programs,
// and the middle button pastes what another program (or this one) has selected.
#include "engine/EditDoc.h"
#include "engine/Undo.h"
#include "view/EditScopes.h"
#include "view/EditView.h"

bool CLumEditView::HasSelectedText() { return HasSelection(); }

bool CLumEditView::GetSelectedText(std::string& text) {
  return CopySelectionToGlobal(false, text);
}

void CLumEditView::OnPastePrimary(POINT pt, const char* text, int len) {
  if (!text || len <= 0 || m_bTracking || RefuseReadOnly()) return;
  if (HitTest(pt.x, pt.y) != ViewArea::Text) return;
  int x = 0, y = 0;
  TextPos at = PointToPos(pt, x, y);
  // The text goes where the pointer is; the selection stays what it was in the text, as
  // the pasted text may come from it.
  ClearSelection();
  {
    UndoGroupScope group(*m_pEditDoc, UA_PASTE);
    InsertAt(at, text, len, true);
  }
  MoveCaretTo(at.nOffset, at.nLine);
  EnsureCaretVisible();
}
