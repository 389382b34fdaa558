// Plain stand-ins for the layout, caret, scrolling and printing routines, so the view can
// be created, shown and sized before those arrive. Each keeps to the contract its caller
// relies on and nothing more.
#include "engine/EditGlobals.h"
#include "view/EditView.h"

void CLumEditView::RecalcLayout() {
  m_rcRuler = RECT{m_rcClient.left, m_rcClient.top, m_rcClient.right, m_rcClient.top};
  m_rcLineNumbers = RECT{m_rcClient.left, m_rcClient.top, m_rcClient.left, m_rcClient.bottom};
  m_rcText = RECT{m_rcClient.left + 4, m_rcClient.top, m_rcClient.right, m_rcClient.bottom};
  int h = theEditGlobals.nLineHeight;
  m_nVisibleLines = h > 0 ? m_rcText.Height() / h : 0;
}

void CLumEditView::PlaceCaret(int x, BOOL updatePreferred, BOOL /*show*/) {
  m_nCaretX = x;
  m_nCaretY = m_caret.nLine * theEditGlobals.nLineHeight;
  if (updatePreferred) m_nPreferredX = x;
}

BOOL CLumEditView::SetWrapMode(int, int) { return 0; }

void CLumEditView::SetScrollRanges(int) {}

void CLumEditView::SetScrollPosition(int bar, int pos) {
  if (bar == SB_VERT) m_nTopLine = pos;
  else m_nScrollCol = pos;
}

BOOL CLumEditView::ScrollToShow(int, int) { return 0; }

void CLumEditView::UpdateViews(int, int, int) {
  if (m_pHost) m_pHost->InvalidateRect(nullptr);
}

void CLumEditView::ReleasePrintContext() {
  delete m_pPrintContext;
  m_pPrintContext = nullptr;
}

BOOL CLumEditView::OnSetupPrintContext(RenderContext*) { return 0; }

void CLumEditView::OnPaint(IDeviceContext&, const RECT&) {}

// Until the document arrives the view behaves as if it shows none.
bool CLumEditView::IsPrimaryView() const { return false; }
int CLumEditView::DocLineCount() const { return 0; }
int CLumEditView::DocWrapMode() const { return 0; }
int CLumEditView::DocWrapWidth() const { return 0; }
CMyEditTypeInfo* CLumEditView::DocFirstViewScheme() const { return nullptr; }
