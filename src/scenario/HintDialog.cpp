#include "scenario/HintDialog.h"

#include <algorithm>

#include "base/EditGlobals.h"
#include "platform/DeviceContext.h"
#include "platform/ViewHost.h"

void CHintDialog::Create(IHintPopup* popup) {
  m_pPopup = popup;
  if (!m_pPopup) return;
  m_pPopup->MoveWindow(RECT{0, 0, kExtraWidth, kHeight});
  m_pPopup->SetPainter([this](IDeviceContext& dc, const RECT& client) { OnPaint(dc, client); });
}

void CHintDialog::Destroy() {
  if (m_pPopup) {
    m_pPopup->SetPainter(nullptr);
    m_pPopup->Hide();
  }
  m_pPopup = nullptr;
}

void CHintDialog::Show(const RECT& place, const std::string& text) {
  if (!text.empty()) m_strText = text;
  m_rcPlace = place;
  if (!m_pPopup) return;
  m_pPopup->Hide();
  SizeToText();
  m_pPopup->Show();
}

void CHintDialog::SizeToText() {
  RECT r = m_rcPlace;
  if (!m_strText.empty()) {
    int width = 0;
    if (auto dc = m_pPopup->GetDC()) {
      dc->SelectFont(theEditGlobals.hMetricsFont);
      width = dc->GetTextExtent(m_strText.data(), int(m_strText.size())).cx;
      dc->SelectFont(nullptr);
    }
    r.right = r.left + width + kExtraWidth;
    r.bottom = r.top + Height();
  }
  m_pPopup->MoveWindow(r);
}

void CHintDialog::Hide() {
  if (m_pPopup) m_pPopup->Hide();
}

bool CHintDialog::IsVisible() const { return m_pPopup && m_pPopup->IsVisible(); }

RECT CHintDialog::GetWindowRect() const {
  return m_pPopup ? m_pPopup->GetWindowRect() : RECT{0, 0, kExtraWidth, kHeight};
}

int CHintDialog::Height() {
  return std::max(int(kHeight), theEditGlobals.nCharHeight + 4);
}

// In the editor's own face and size: the hint names what is typed there.
void CHintDialog::OnPaint(IDeviceContext& dc, const RECT& client) const {
  HFONT old = dc.SelectFont(theEditGlobals.hMetricsFont);
  dc.SetBkColor(kBackground);
  const int y = std::max(0, (int(client.bottom - client.top) - theEditGlobals.nCharHeight) / 2);
  dc.ExtTextOut(0, y, ETO_OPAQUE, &client, m_strText.data(), int(m_strText.size()));
  dc.SelectFont(old);
}
