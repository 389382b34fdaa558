#include "support/RecordingDC.h"

#include <cstdlib>

#include "platform/CodePage.h"

int RecordingDC::WidthOf(const char* text, int len) {
  int w = 0;
  for (int i = 0; i < len; ++i) {
    BYTE b = BYTE(text[i]);
    if (IsDBCSLeadByte(b) && i + 1 < len) {
      w += kWideWidth;
      ++i;
    } else {
      w += b == '\t' ? kTabWidth : kCharWidth;
    }
  }
  return w;
}

void RecordingDC::GetTextMetrics(TEXTMETRIC* tm) {
  const LOGFONT& lf = GetFontDescription(m_state.font);
  int h = lf.lfHeight ? std::abs(lf.lfHeight) : 16;
  *tm = TEXTMETRIC{};
  tm->tmHeight = h;
  tm->tmInternalLeading = h / 8;
  tm->tmAscent = h - h / 5;
  tm->tmDescent = h - tm->tmAscent;
  tm->tmAveCharWidth = kCharWidth;
  tm->tmMaxCharWidth = kWideWidth;
  tm->tmWeight = lf.lfWeight;
}

SIZE RecordingDC::GetTextExtent(const char* text, int len) {
  TEXTMETRIC tm;
  GetTextMetrics(&tm);
  return SIZE{WidthOf(text, len), tm.tmHeight};
}

void RecordingDC::ExtTextOut(int x, int y, UINT options, const RECT* rc, const char* text,
                             int len) {
  if (m_state.align & TA_UPDATECP) {
    x = m_pos.x;
    y = m_pos.y;
  }
  SIZE ext = GetTextExtent(text, len);
  if ((options & ETO_OPAQUE) && rc) ops.push_back(Op{"fill", *rc, "", m_state.bg, m_state.bg});
  ops.push_back(Op{"text", RECT{x, y, x + ext.cx, y + ext.cy}, std::string(text, std::size_t(len)),
                   m_state.fg, m_state.bg});
  if (m_state.align & TA_UPDATECP) m_pos.x += ext.cx;
}

void RecordingDC::FillSolidRect(const RECT& rc, COLORREF c) { ops.push_back(Op{"fill", rc, "", c, c}); }
void RecordingDC::InvertRect(const RECT& rc) { ops.push_back(Op{"invert", rc, "", 0, 0}); }

void RecordingDC::LineTo(int x, int y) {
  ops.push_back(Op{"line", RECT{m_pos.x, m_pos.y, x, y}, "", m_state.pen, 0});
  m_pos = POINT{x, y};
}

void RecordingDC::IntersectClipRect(const RECT& rc) {
  if (m_clipped) IntersectRect(&m_clip, m_clip, rc);
  else m_clip = rc;
  m_clipped = true;
}
void RecordingDC::SelectClipRect(const RECT* rc) {
  m_clipped = rc != nullptr;
  m_clip = rc ? *rc : RECT{};
}
void RecordingDC::GetClipBox(RECT* rc) {
  *rc = m_clipped ? m_clip : RECT{0, 0, width, height};
}
int RecordingDC::SaveDC() {
  m_saved.push_back(Saved{m_state, m_clip, m_clipped});
  return int(m_saved.size());
}
void RecordingDC::RestoreDC(int saved) {
  if (saved < 1 || saved > int(m_saved.size())) return;
  const Saved& s = m_saved[std::size_t(saved - 1)];
  m_state = s.state;
  m_clip = s.clip;
  m_clipped = s.clipped;
  m_saved.resize(std::size_t(saved - 1));
}

int RecordingDC::GetDeviceCaps(int index) {
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY: return dpi;
    case HORZRES: return width;
    case VERTRES: return height;
    default: return 0;
  }
}

std::unique_ptr<IDeviceContext> RecordingDC::CreateCompatibleBitmap(int w, int h) {
  auto dc = std::make_unique<RecordingDC>();
  dc->width = w;
  dc->height = h;
  dc->dpi = dpi;
  return dc;
}

void RecordingDC::BitBlt(int x, int y, int w, int h, IDeviceContext& src, int sx, int sy) {
  auto* rec = dynamic_cast<RecordingDC*>(&src);
  ops.push_back(Op{"blt", RECT{x, y, x + w, y + h}, "", COLORREF(sx), COLORREF(sy)});
  if (!rec) return;
  // Replay what the bitmap recorded since it was last copied, moved to where it lands: a
  // bitmap reused row after row shows each row once, as its pixels would.
  for (std::size_t i = rec->m_copied; i < rec->ops.size(); ++i) {
    Op op = rec->ops[i];
    op.rc.left += x - sx;
    op.rc.right += x - sx;
    op.rc.top += y - sy;
    op.rc.bottom += y - sy;
    ops.push_back(op);
  }
  rec->m_copied = rec->ops.size();
}
