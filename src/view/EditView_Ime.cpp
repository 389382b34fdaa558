// The text an input method is composing, shown at the caret until it is committed: Linux
// input methods expect the application to draw it in place.
#include <algorithm>

#include "base/EditGlobals.h"
#include "engine/EditDoc.h"
#include "platform/SysColors.h"
#include "view/EditView.h"

void CLumEditView::ShowPreedit(const char* text, int len, int cursor) {
  std::string next = text && len > 0 ? std::string(text, std::size_t(len)) : std::string();
  if (next == m_strPreedit) return;
  m_strPreedit.swap(next);
  m_nPreeditCursor = std::clamp(cursor, 0, int(m_strPreedit.size()));
  if (m_pEditDoc && m_pEditDoc->HasLines()) InvalidateLines(m_caret.nLine, m_caret.nLine);
}

// Drawn over the caret's row on a window-coloured box, underlined as input methods mark
// text that is not yet part of the document.
void CLumEditView::PaintPreedit(IDeviceContext& dc) {
  if (m_strPreedit.empty() || !m_pEditDoc || !m_pEditDoc->HasLines()) return;
  const int x = ClientXFromDoc(m_nCaretX);
  const int y = ClientYFromDoc(LineToY(m_caret.nLine));
  const int h = theEditGlobals.nLineHeight;
  HFONT old = dc.SelectFont(theEditGlobals.hMetricsFont);
  const int len = int(m_strPreedit.size());
  const int w = dc.GetTextExtent(m_strPreedit.data(), len).cx;
  const int top = y + theEditGlobals.nLineGap / 2;
  const RECT box{x, y, x + w, y + h};
  dc.FillSolidRect(box, GetSysColor(COLOR_WINDOW));
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
  dc.TextOut(x, top, m_strPreedit.data(), len);
  const COLORREF pen = dc.SelectPen(GetSysColor(COLOR_WINDOWTEXT));
  const int base = top + theEditGlobals.nCharHeight;
  dc.MoveTo(x, base);
  dc.LineTo(x + w, base);
  dc.SelectPen(pen);
  dc.SelectFont(old);
}
