// Plain stand-ins for the layout, caret, scrolling and printing routines, so the view can
// be created, shown and sized before those arrive. Each keeps to the contract its caller
// relies on and nothing more.
#include <algorithm>

#include "engine/EditDoc.h"
#include "base/EditGlobals.h"
#include "platform/SysColors.h"
#include "view/EditView.h"

void CLumEditView::RecalcLayout() {
  m_rcRuler = RECT{m_rcClient.left, m_rcClient.top, m_rcClient.right, m_rcClient.top};
  m_rcLineNumbers = RECT{m_rcClient.left, m_rcClient.top, m_rcClient.left, m_rcClient.bottom};
  m_rcText = RECT{m_rcClient.left + 4, m_rcClient.top, m_rcClient.right, m_rcClient.bottom};
  int h = theEditGlobals.nLineHeight;
  m_nVisibleLines = h > 0 ? m_rcText.Height() / h : 0;
}

void CLumEditView::PlaceCaret(int x, int /*updateColumn*/, int updatePreferred) {
  m_nCaretX = x;
  m_nCaretY = m_caret.nLine * theEditGlobals.nLineHeight;
  if (updatePreferred) m_nPreferredX = x;
}

int CLumEditView::SetWrapMode(int, int) { return 0; }

void CLumEditView::SetScrollRanges(int) {}

void CLumEditView::SetScrollPosition(int bar, int pos) {
  if (bar == SB_VERT) m_nTopLine = pos;
  else m_nScrollCol = pos;
}

void CLumEditView::ScrollToShow(int, int) {}

void CLumEditView::UpdateViews(int, int, int) {
  if (m_pHost) m_pHost->InvalidateRect(nullptr);
}

BOOL CLumEditView::OnSetupPrintContext(RenderContext*) { return 0; }

// Plain black lines on white, no colours, marks or margins: enough to see the file.
void CLumEditView::OnPaint(IDeviceContext& dc, const RECT& update) {
  dc.FillSolidRect(update, GetSysColor(COLOR_WINDOW));
  if (!m_pEditDoc || !m_pEditDoc->m_pLines) return;
  HFONT old = dc.SelectFont(theEditGlobals.hMetricsFont);
  dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
  dc.SetBkMode(TRANSPARENT);
  int h = std::max(1, theEditGlobals.nLineHeight);
  int x = m_rcText.left - m_nScrollCol * theEditGlobals.nAveCharWidth;
  for (int i = std::max(0, m_nTopLine); i < m_pEditDoc->m_nLines; ++i) {
    int y = m_rcText.top + (i - m_nTopLine) * h;
    if (y >= update.bottom) break;
    if (y + h <= update.top) continue;
    const EditLine& line = m_pEditDoc->m_pLines[i];
    if (line.pText && line.nLength > 0) dc.TextOut(x, y, line.pText, line.nLength);
  }
  dc.SelectFont(old);
}

