// A device context with fixed, known metrics that records what is drawn, so view
// behaviour can be tested without a toolkit.
//
// Metrics: tmHeight is |lfHeight| of the selected font (16 when 0); tmInternalLeading is
// tmHeight / 8; tmAscent is tmHeight - tmHeight / 5; tmAveCharWidth 8; tmMaxCharWidth 16.
// Every single byte is 8 pixels wide except TAB, which is 32; a double-byte character is
// 16. Pixels per inch are 96 unless set with `dpi`.
#pragma once
#include <string>
#include <vector>

#include "platform/DeviceContext.h"

class RecordingDC : public DeviceContextState {
 public:
  struct Op {
    std::string kind;  // "text", "fill", "invert", "line", "blt"
    RECT rc{};         // text: x, y, x + extent, y + height
    std::string text;
    COLORREF fg = 0, bg = 0;
  };

  static constexpr int kCharWidth = 8, kWideWidth = 16, kTabWidth = 32;
  static int WidthOf(const char* text, int len);

  std::vector<Op> ops;
  int dpi = 96;
  int width = 800, height = 600;

  void GetTextMetrics(TEXTMETRIC* tm) override;
  SIZE GetTextExtent(const char* text, int len) override;
  void ExtTextOut(int x, int y, UINT options, const RECT* rc, const char* text, int len) override;
  void FillSolidRect(const RECT& rc, COLORREF c) override;
  void InvertRect(const RECT& rc) override;
  void LineTo(int x, int y) override;
  void IntersectClipRect(const RECT& rc) override;
  void SelectClipRect(const RECT* rc) override;
  void GetClipBox(RECT* rc) override;
  int SaveDC() override;
  void RestoreDC(int saved) override;
  int GetDeviceCaps(int index) override;
  COLORREF GetNearestColor(COLORREF c) override { return c; }
  std::unique_ptr<IDeviceContext> CreateCompatibleBitmap(int w, int h) override;
  void BitBlt(int x, int y, int w, int h, IDeviceContext& src, int sx, int sy) override;

 private:
  struct Saved {
    State state;
    RECT clip{};
    bool clipped = false;
  };
  RECT m_clip{};
  bool m_clipped = false;
  std::vector<Saved> m_saved;
  std::size_t m_copied = 0;  // ops a copy of this bitmap has already replayed
};
