// Printing: the print job's render context and its life.
#include "view/EditView.h"

void CLumEditView::ReleasePrintContext() {
  delete m_pPrintContext;
  m_pPrintContext = nullptr;
}
