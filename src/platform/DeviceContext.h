// What the engine draws and measures with. Text is always code-page bytes here; the
// implementation converts at the point where it reaches the toolkit.
#pragma once
#include <memory>

#include "platform/Font.h"
#include "platform/Types.h"

enum : int { TRANSPARENT = 1, OPAQUE = 2 };
// Text alignment: TA_UPDATECP makes TextOut start at and advance the current position.
enum : UINT { TA_NOUPDATECP = 0, TA_UPDATECP = 1 };
// ExtTextOut options.
enum : UINT { ETO_OPAQUE = 0x2, ETO_CLIPPED = 0x4 };
// GetDeviceCaps indexes.
enum : int { HORZRES = 8, VERTRES = 10, LOGPIXELSX = 88, LOGPIXELSY = 90 };

class IDeviceContext {
 public:
  virtual ~IDeviceContext() = default;

  // Fonts and measuring.
  virtual HFONT SelectFont(HFONT font) = 0;  // returns the font selected before
  virtual void GetTextMetrics(TEXTMETRIC* tm) = 0;
  virtual SIZE GetTextExtent(const char* text, int len) = 0;

  // Text output.
  virtual COLORREF SetTextColor(COLORREF c) = 0;
  virtual COLORREF SetBkColor(COLORREF c) = 0;
  virtual int SetBkMode(int mode) = 0;
  virtual UINT SetTextAlign(UINT align) = 0;
  virtual POINT MoveTo(int x, int y) = 0;  // returns the old current position
  virtual POINT GetCurrentPosition() = 0;
  virtual void TextOut(int x, int y, const char* text, int len) = 0;
  // Draws text, first filling `rc` with the background colour when ETO_OPAQUE is given
  // and clipping to it with ETO_CLIPPED.
  virtual void ExtTextOut(int x, int y, UINT options, const RECT* rc, const char* text,
                          int len) = 0;

  // Fills and lines. Pens are always one pixel wide and solid.
  virtual void FillSolidRect(const RECT& rc, COLORREF c) = 0;
  virtual void InvertRect(const RECT& rc) = 0;
  virtual COLORREF SelectPen(COLORREF c) = 0;  // returns the previous pen colour
  virtual void LineTo(int x, int y) = 0;       // from the current position, which moves

  // Clipping.
  virtual void IntersectClipRect(const RECT& rc) = 0;
  virtual void SelectClipRect(const RECT* rc) = 0;  // null removes the clip
  virtual void GetClipBox(RECT* rc) = 0;
  virtual int SaveDC() = 0;
  virtual void RestoreDC(int saved) = 0;

  // Device.
  virtual int GetDeviceCaps(int index) = 0;
  virtual COLORREF GetNearestColor(COLORREF c) = 0;

  // An off-screen surface of the same kind, and copying one back.
  virtual std::unique_ptr<IDeviceContext> CreateCompatibleBitmap(int width, int height) = 0;
  virtual void BitBlt(int x, int y, int width, int height, IDeviceContext& src, int srcX,
                      int srcY) = 0;
};

// The drawing state every device context keeps the same way: selected font, colours,
// background mode, text alignment, pen and current position. Implementations draw with it.
class DeviceContextState : public IDeviceContext {
 public:
  HFONT SelectFont(HFONT font) override {
    HFONT old = m_state.font;
    m_state.font = font;
    OnFontSelected();
    return old;
  }
  COLORREF SetTextColor(COLORREF c) override { return Swap(m_state.fg, c); }
  COLORREF SetBkColor(COLORREF c) override { return Swap(m_state.bg, c); }
  int SetBkMode(int mode) override { return Swap(m_state.bkMode, mode); }
  UINT SetTextAlign(UINT align) override { return Swap(m_state.align, align); }
  COLORREF SelectPen(COLORREF c) override { return Swap(m_state.pen, c); }
  POINT MoveTo(int x, int y) override { return Swap(m_pos, POINT{x, y}); }
  POINT GetCurrentPosition() override { return m_pos; }

 protected:
  struct State {
    HFONT font = nullptr;
    COLORREF fg = 0, bg = 0xFFFFFF, pen = 0;
    int bkMode = OPAQUE;
    UINT align = TA_NOUPDATECP;
  };
  virtual void OnFontSelected() {}

  State m_state;
  POINT m_pos{};

 private:
  template <typename T>
  static T Swap(T& slot, T value) {
    T old = slot;
    slot = value;
    return old;
  }
};
