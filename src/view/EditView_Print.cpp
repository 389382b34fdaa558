// Printing: the print job's render context and its life.
#include "view/EditView.h"

void CLumEditView::ReleasePrintContext() {
  delete m_pPrintContext;
  m_pPrintContext = nullptr;
}

// The print job's set-up arrives with printing; until then there is nothing to print with.
BOOL CLumEditView::OnSetupPrintContext(RenderContext*) { return 0; }
