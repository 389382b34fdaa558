#include "platform/qt/QtDeviceContext.h"

#include <QFontMetrics>
#include <QHash>
#include <QPaintDevice>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/CodePage.h"

namespace qtplatform {

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
COLORREF FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

QString FromCodePage(const char* text, int len) {
  if (len <= 0) return QString();
  int n = codepage::ToUtf16(text, len, nullptr, 0);
  QString s(n, Qt::Uninitialized);
  codepage::ToUtf16(text, len, reinterpret_cast<char16_t*>(s.data()), n);
  return s;
}

std::string ToCodePage(const QString& text) {
  if (text.isEmpty()) return std::string();
  const auto* src = reinterpret_cast<const char16_t*>(text.utf16());
  int n = codepage::FromUtf16(src, int(text.size()), nullptr, 0);
  std::string out(std::size_t(n), '\0');
  codepage::FromUtf16(src, int(text.size()), out.data(), n);
  return out;
}

namespace {
QFont MakeQFont(const LOGFONT& lf);
}  // namespace

// Realising a description measures the face several times; a paint selects the same font
// into every row's bitmap, so each description is realised once.
QFont ToQFont(const LOGFONT& lf) {
  QByteArray key(reinterpret_cast<const char*>(&lf.lfHeight), sizeof(int) * 3);
  key.append(char(lf.lfItalic));
  key.append(lf.lfFaceName, int(strnlen(lf.lfFaceName, sizeof lf.lfFaceName)));
  static QHash<QByteArray, QFont> cache;
  auto it = cache.constFind(key);
  if (it != cache.constEnd()) return *it;
  QFont f = MakeQFont(lf);
  if (cache.size() > 64) cache.clear();
  cache.insert(key, f);
  return f;
}

namespace {
QFont MakeQFont(const LOGFONT& lf) {
  QFont f;
  int nameLen = 0;
  while (nameLen < int(sizeof lf.lfFaceName) && lf.lfFaceName[nameLen]) ++nameLen;
  // A face this system lacks falls back to a CJK face whose Latin letters are half-width
  // and fixed, as the faces the program names are, so that columns line up.
  if (nameLen) f.setFamilies({FromCodePage(lf.lfFaceName, nameLen),
                              QStringLiteral("Noto Sans Mono CJK SC"), QStringLiteral("monospace")});
  else f.setFamily(QStringLiteral("monospace"));
  // A positive height asks for the whole character cell, a negative one for the em; CJK
  // faces have tall cells, so the em is scaled down until the cell fits the request.
  const int height = lf.lfHeight ? lf.lfHeight : 16;
  f.setPixelSize(std::abs(height));
  if (height > 0 && QFontMetrics(f).height() > height) {
    int size = std::max(1, height * height / QFontMetrics(f).height());
    f.setPixelSize(size + 1);
    while (size < height && QFontMetrics(f).height() <= height) f.setPixelSize(++size + 1);
    f.setPixelSize(size);
  }
  f.setWeight(lf.lfWeight >= 600 ? QFont::Bold : QFont::Normal);
  f.setItalic(lf.lfItalic != 0);
  return f;
}
}  // namespace

QtDeviceContext::QtDeviceContext(QPaintDevice* device)
    : m_device(device), m_painter(std::make_unique<QPainter>(device)) {
  ApplyFont();
}

QtDeviceContext::QtDeviceContext(int width, int height)
    : m_image(std::make_unique<QImage>(width > 0 ? width : 1, height > 0 ? height : 1,
                                       QImage::Format_RGB32)),
      m_device(m_image.get()) {
  m_image->fill(Qt::white);
  m_painter = std::make_unique<QPainter>(m_image.get());
  ApplyFont();
}

QtDeviceContext::~QtDeviceContext() {
  if (m_painter->isActive()) m_painter->end();
}

void QtDeviceContext::ApplyFont() { m_painter->setFont(ToQFont(GetFontDescription(m_state.font))); }

void QtDeviceContext::GetTextMetrics(TEXTMETRIC* tm) {
  QFontMetrics fm(m_painter->font(), m_device);
  *tm = TEXTMETRIC{};
  tm->tmAscent = fm.ascent();
  tm->tmDescent = fm.descent();
  tm->tmHeight = fm.height();
  tm->tmInternalLeading = tm->tmHeight - m_painter->font().pixelSize();
  if (tm->tmInternalLeading < 0) tm->tmInternalLeading = 0;
  tm->tmExternalLeading = fm.leading();
  tm->tmAveCharWidth = fm.averageCharWidth();
  tm->tmMaxCharWidth = fm.maxWidth();
  tm->tmWeight = GetFontDescription(m_state.font).lfWeight;
}

SIZE QtDeviceContext::GetTextExtent(const char* text, int len) {
  QFontMetrics fm(m_painter->font(), m_device);
  return SIZE{fm.horizontalAdvance(FromCodePage(text, len)), fm.height()};
}

void QtDeviceContext::ExtTextOut(int x, int y, UINT options, const RECT* rc, const char* text,
                                 int len) {
  if (m_state.align & TA_UPDATECP) {
    x = m_pos.x;
    y = m_pos.y;
  }
  QString s = FromCodePage(text, len);
  QFontMetrics fm(m_painter->font(), m_device);
  int width = fm.horizontalAdvance(s);
  m_painter->save();
  if (rc && (options & ETO_CLIPPED))
    m_painter->setClipRect(QRect(rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top),
                           Qt::IntersectClip);
  if (rc && (options & ETO_OPAQUE))
    m_painter->fillRect(QRect(rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top),
                        ToQColor(m_state.bg));
  else if (m_state.bkMode == OPAQUE && width > 0)
    m_painter->fillRect(QRect(x, y, width, fm.height()), ToQColor(m_state.bg));
  m_painter->setPen(ToQColor(m_state.fg));
  m_painter->drawText(QPoint(x, y + fm.ascent()), s);
  m_painter->restore();
  if (m_state.align & TA_UPDATECP) m_pos.x += width;
}

void QtDeviceContext::FillSolidRect(const RECT& rc, COLORREF c) {
  m_painter->fillRect(QRect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top), ToQColor(c));
}

void QtDeviceContext::InvertRect(const RECT& rc) {
  m_painter->save();
  m_painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  m_painter->fillRect(QRect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top), Qt::white);
  m_painter->restore();
}

void QtDeviceContext::LineTo(int x, int y) {
  m_painter->save();
  m_painter->setPen(QPen(ToQColor(m_state.pen), 0));
  // A GDI line leaves out its last pixel.
  QLineF line(m_pos.x, m_pos.y, x, y);
  if (line.length() > 0) line.setLength(line.length() - 1);
  m_painter->drawLine(line);
  m_painter->restore();
  m_pos = POINT{x, y};
}

void QtDeviceContext::IntersectClipRect(const RECT& rc) {
  m_painter->setClipRect(QRect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top),
                         m_painter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void QtDeviceContext::SelectClipRect(const RECT* rc) {
  if (!rc) {
    m_painter->setClipping(false);
    return;
  }
  m_painter->setClipRect(QRect(rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top));
}

void QtDeviceContext::GetClipBox(RECT* rc) {
  QRect r = m_painter->hasClipping() ? m_painter->clipBoundingRect().toAlignedRect()
                                     : QRect(0, 0, m_device->width(), m_device->height());
  *rc = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

int QtDeviceContext::SaveDC() {
  m_painter->save();
  m_saved.push_back(m_state);
  return int(m_saved.size());
}

void QtDeviceContext::RestoreDC(int saved) {
  while (int(m_saved.size()) >= saved && saved >= 1) {
    m_state = m_saved.back();
    m_saved.pop_back();
    m_painter->restore();
  }
  ApplyFont();
}

int QtDeviceContext::GetDeviceCaps(int index) {
  switch (index) {
    case LOGPIXELSX: return m_device->logicalDpiX();
    case LOGPIXELSY: return m_device->logicalDpiY();
    case HORZRES: return m_device->width();
    case VERTRES: return m_device->height();
    default: return 0;
  }
}

COLORREF QtDeviceContext::GetNearestColor(COLORREF c) { return c; }

std::unique_ptr<IDeviceContext> QtDeviceContext::CreateCompatibleBitmap(int width, int height) {
  return std::make_unique<QtDeviceContext>(width, height);
}

void QtDeviceContext::BitBlt(int x, int y, int width, int height, IDeviceContext& src, int srcX,
                             int srcY) {
  auto* qsrc = dynamic_cast<QtDeviceContext*>(&src);
  if (!qsrc || !qsrc->m_image) return;
  qsrc->m_painter->end();
  m_painter->drawImage(QPoint(x, y), *qsrc->m_image, QRect(srcX, srcY, width, height));
  qsrc->m_painter->begin(qsrc->m_image.get());
  qsrc->ApplyFont();
}

}  // namespace qtplatform
