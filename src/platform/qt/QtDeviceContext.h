// The device context on a QPainter: a widget, a QImage row bitmap or a QPrinter.
#pragma once
#include <QFont>
#include <QImage>
#include <QPainter>
#include <memory>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/DeviceContext.h"

namespace qtplatform {

QColor ToQColor(COLORREF c);
COLORREF FromQColor(const QColor& c);
// A font description realised as a toolkit font for a device of `dpi` pixels per inch;
// heights are given in pixels of that device.
QFont ToQFont(const LOGFONT& lf);
// Code-page bytes to a toolkit string.
QString FromCodePage(const char* text, int len);
// A toolkit string to code-page bytes; what the code page cannot hold becomes '?'.
std::string ToCodePage(const QString& text);

// Whether image contexts copy plain text runs they drew before instead of drawing them
// again (on unless turned off; off shows what the toolkit draws, for comparing).
void CopyDrawnTextRuns(bool on);

// A character's box on the screen or paper, in whole pixels.
struct CharBox {
  int width = 0;
  bool exact = false;  // the face's own advance is this width: a run of such draws as one
};

class QtDeviceContext : public DeviceContextState {
 public:
  // Paints on `device`; the painter lives as long as this object.
  explicit QtDeviceContext(QPaintDevice* device);
  // Paints on an image this object owns.
  QtDeviceContext(int width, int height);
  ~QtDeviceContext() override;

  QPainter& Painter() { return *m_painter; }
  const QImage* Image() const { return m_image.get(); }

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
  COLORREF GetNearestColor(COLORREF c) override;
  std::unique_ptr<IDeviceContext> CreateCompatibleBitmap(int width, int height) override;
  void BitBlt(int x, int y, int width, int height, IDeviceContext& src, int srcX,
              int srcY) override;

 private:
  void OnFontSelected() override { ApplyFont(); }
  void ApplyFont();
  // Width of code-page bytes in the current font: the sum of their characters' boxes.
  // Every printable ASCII byte has the same box in the faces the program uses, which spares
  // shaping such text.
  int TextWidth(const char* text, int len);
  CharBox CharBoxOf(const char* text, int n);
  void DrawOnBoxes(int x, int y, const char* text, int len);
  bool CopyDrawnText(int x, int y, const char* text, int len, int width);

  std::unique_ptr<QImage> m_image;
  QPaintDevice* m_device;
  std::unique_ptr<QPainter> m_painter;
  std::vector<State> m_saved;
  // Facts of the current font: the one advance of printable ASCII in 64ths of a pixel (0
  // when the face does not give all of it one advance, pairs included), ascent and height.
  LOGFONT m_appliedFont{};  // the description the facts below belong to
  int m_fontId = 0;
  int m_asciiAdvance = 0;
  int m_cell = 0;  // whole-pixel box of printable ASCII, 0 with it
  int m_ascent = 0;
  int m_height = 0;
  QFont m_plainFont;   // the face as described
  QFont m_spacedFont;  // the same with printable ASCII stretched to whole pixels
  std::shared_ptr<std::unordered_map<std::uint64_t, CharBox>> m_boxes;
};

}  // namespace qtplatform
