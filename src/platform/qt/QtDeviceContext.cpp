#include "platform/qt/QtDeviceContext.h"

#include <QFontMetrics>
#include <QHash>
#include <QPaintDevice>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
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

namespace {
// Every character stands in a box a whole number of pixels wide: the caret, clicks, the
// selection, wrapping and the printer all add up these boxes, and the painter puts each
// glyph at the left edge of its box. A face's own advances are often fractional (9.5 px),
// and sums of rounded pieces then drift away from where the glyphs are drawn.
struct FontFacts {
  int id = 0;  // never reused: names the font (on its device) in the drawn-text cache
  int asciiAdvance = 0;  // 64ths of a pixel; 0 when printable ASCII has no one advance
  int cell = 0;          // whole-pixel box of printable ASCII (0 as above)
  int ascent = 0;
  int height = 0;
  QFont spaced;  // the face with its ASCII advance stretched to the cell
  std::shared_ptr<std::unordered_map<std::uint64_t, CharBox>> boxes;
};

// The one advance of every printable ASCII character in 64ths of a pixel, the toolkit's own
// unit, when any two of them side by side are exactly two advances wide (no kerning, no
// ligature); 0 otherwise. Such text then measures without being shaped.
int UniformAsciiAdvance(const QFont& font, QPaintDevice* device) {
  QFontMetricsF fm(font, device);
  const qreal advance = fm.horizontalAdvance(QLatin1Char('a'));
  const qreal units = advance * 64;
  const int advance64 = qRound(units);
  if (advance64 <= 0 || std::abs(units - advance64) > 1e-6) return 0;
  QString pairs;
  pairs.reserve(2 * 95 * 95);
  for (char16_t a = 0x20; a < 0x7F; ++a) {
    if (fm.horizontalAdvance(QChar(a)) != advance) return 0;
    for (char16_t b = 0x20; b < 0x7F; ++b) {
      pairs.append(QChar(a));
      pairs.append(QChar(b));
    }
  }
  if (fm.horizontalAdvance(pairs) != advance * pairs.size()) return 0;
  return advance64;
}

const FontFacts& Facts(const QFont& font, QPaintDevice* device) {
  static QHash<QString, FontFacts> cache;
  const QString key = font.key() + QLatin1Char('@') + QString::number(device->logicalDpiY());
  auto it = cache.constFind(key);
  if (it != cache.constEnd()) return *it;
  if (cache.size() > 64) cache.clear();
  QFontMetrics fm(font, device);
  static int lastId = 0;
  FontFacts f;
  f.id = ++lastId;
  f.asciiAdvance = UniformAsciiAdvance(font, device);
  f.cell = f.asciiAdvance > 0 ? std::max(1, (f.asciiAdvance + 32) >> 6) : 0;
  f.ascent = fm.ascent();
  f.height = fm.height();
  f.spaced = font;
  if (f.cell > 0 && f.cell * 64 != f.asciiAdvance)
    f.spaced.setLetterSpacing(QFont::AbsoluteSpacing, (f.cell * 64 - f.asciiAdvance) / 64.0);
  f.boxes = std::make_shared<std::unordered_map<std::uint64_t, CharBox>>();
  return *cache.insert(key, f);
}

bool PrintableAscii(const char* text, int len) {
  unsigned bad = 0;
  for (int i = 0; i < len; ++i) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    bad |= unsigned(b < 0x20) | unsigned(b > 0x7E);
  }
  return bad == 0;
}

int CellsWidth(int cell, int n) {
  const std::int64_t w = std::int64_t(cell) * n;
  return w > INT_MAX ? INT_MAX : int(w);
}
}  // namespace

void QtDeviceContext::ApplyFont() {
  const LOGFONT& lf = GetFontDescription(m_state.font);
  const QFont font = ToQFont(lf);
  // A row bitmap selects the same font again after every copy; its facts stay.
  if (!m_fontId || std::memcmp(&lf, &m_appliedFont, sizeof lf) != 0) {
    m_appliedFont = lf;
    const FontFacts& f = Facts(font, m_device);
    m_fontId = f.id;
    m_asciiAdvance = f.asciiAdvance;
    m_cell = f.cell;
    m_ascent = f.ascent;
    m_height = f.height;
    m_plainFont = font;
    m_spacedFont = f.spaced;
    m_boxes = f.boxes;
  }
  // Most text is ASCII: the painter holds the face that draws it on its cells.
  m_painter->setFont(m_spacedFont);
}

CharBox QtDeviceContext::CharBoxOf(const char* text, int n) {
  std::uint64_t key = std::uint64_t(n) << 32;
  for (int i = 0; i < n && i < 4; ++i) key |= std::uint64_t(std::uint8_t(text[i])) << (8 * i);
  auto it = m_boxes->find(key);
  if (it != m_boxes->end()) return it->second;
  CharBox b;
  if (m_cell > 0 && n == 1 && PrintableAscii(text, 1)) {
    b.width = m_cell;
    b.exact = m_cell * 64 == m_asciiAdvance;
  } else {
    const qreal advance = QFontMetricsF(m_plainFont, m_device).horizontalAdvance(FromCodePage(text, n));
    b.width = std::max(0, qRound(advance));
    b.exact = std::abs(advance - b.width) < 1.0 / 128;
  }
  if (m_boxes->size() > 65536) m_boxes->clear();
  m_boxes->emplace(key, b);
  return b;
}

int QtDeviceContext::TextWidth(const char* text, int len) {
  if (len <= 0) return 0;
  if (m_cell > 0 && PrintableAscii(text, len)) return CellsWidth(m_cell, len);
  std::int64_t w = 0;
  for (int i = 0; i < len;) {
    const int n = codepage::CharLength(text + i, text + len);
    w += CharBoxOf(text + i, n).width;
    i += n;
  }
  return w > INT_MAX ? INT_MAX : int(w);
}

// Draws the text with every glyph at the left edge of its box. Printable ASCII goes in runs
// in the stretched face, characters whose advance is already whole in runs in the face
// itself, and any other character alone.
void QtDeviceContext::DrawOnBoxes(int x, int y, const char* text, int len) {
  const int baseline = y + m_ascent;
  if (m_cell > 0 && PrintableAscii(text, len)) {
    m_painter->drawText(QPoint(x, baseline), QString::fromLatin1(text, len));
    return;
  }
  enum Kind { kNone, kAscii, kWhole, kAlone };
  const bool asciiWhole = m_cell > 0 && m_cell * 64 == m_asciiAdvance;
  Kind kind = kNone;
  int from = 0, runX = x, atX = x;
  auto flush = [&](int to) {
    if (kind != kNone && to > from) {
      m_painter->setFont(kind == kAscii ? m_spacedFont : m_plainFont);
      m_painter->drawText(QPoint(runX, baseline), FromCodePage(text + from, to - from));
    }
    from = to;
    runX = atX;
  };
  for (int i = 0; i < len;) {
    const int n = codepage::CharLength(text + i, text + len);
    const CharBox b = CharBoxOf(text + i, n);
    Kind k = kAlone;
    if (m_cell > 0 && n == 1 && PrintableAscii(text + i, 1)) k = asciiWhole ? kWhole : kAscii;
    else if (b.exact) k = kWhole;
    if (k != kind || k == kAlone) {
      flush(i);
      kind = k;
    }
    atX += b.width;
    i += n;
  }
  flush(len);
  m_painter->setFont(m_spacedFont);
}

void QtDeviceContext::GetTextMetrics(TEXTMETRIC* tm) {
  QFontMetrics fm(m_plainFont, m_device);
  *tm = TEXTMETRIC{};
  tm->tmAscent = fm.ascent();
  tm->tmDescent = fm.descent();
  tm->tmHeight = fm.height();
  tm->tmInternalLeading = tm->tmHeight - m_plainFont.pixelSize();
  if (tm->tmInternalLeading < 0) tm->tmInternalLeading = 0;
  tm->tmExternalLeading = fm.leading();
  // Columns scroll and wrap by the box the text is drawn on.
  tm->tmAveCharWidth = m_cell > 0 ? m_cell : fm.averageCharWidth();
  tm->tmMaxCharWidth = fm.maxWidth();
  tm->tmWeight = GetFontDescription(m_state.font).lfWeight;
}

namespace {
// Runs of text as the toolkit drew them on a plain background, whole rows of the bitmap
// high, by font, colours, baseline and text. A screen of a scenario file repeats a few
// hundred such runs (names, numbers, punctuation), and copying the pixels the toolkit made
// once costs far less than blending every glyph again.
struct DrawnText {
  enum State { kSeenOnce, kInkOutside, kUsable };
  State state = kSeenOnce;
  std::vector<QRgb> pixels;  // width x height, row by row, when usable
};

class DrawnTextCache {
 public:
  static DrawnTextCache& Instance() {
    static DrawnTextCache cache;
    return cache;
  }
  // The run's pixels, or null when the caller draws it itself: the first time a run shows
  // (most runs that show once never come back: a number, a comment) it is only noted, and
  // a run whose glyphs reach outside its box is never copied.
  const DrawnText* Get(const std::string& key, const QFont& font, QRgb fg, QRgb bg, int y,
                       int ascent, int width, int height, const QString& text) {
    DrawnText* d = Find(key);
    if (!d) {
      Add(key, DrawnText{});
      return nullptr;
    }
    if (d->state == DrawnText::kSeenOnce) {
      *d = Draw(font, fg, bg, y, ascent, width, height, text);
      m_bytes += d->pixels.size() * sizeof(QRgb);
    }
    return d->state == DrawnText::kUsable ? d : nullptr;
  }

 private:
  // The newer generation's entry, brought over from the older one when it was used since
  // the last turn-over.
  DrawnText* Find(const std::string& key) {
    auto it = m_now.find(key);
    if (it != m_now.end()) return &it->second;
    auto old = m_before.find(key);
    if (old == m_before.end()) return nullptr;
    DrawnText d = std::move(old->second);
    m_before.erase(old);
    return &Add(key, std::move(d));
  }

  static DrawnText Draw(const QFont& font, QRgb fg, QRgb bg, int y, int ascent, int width,
                        int height, const QString& text) {
    DrawnText d;
    d.state = DrawnText::kInkOutside;
    // Drawn with room on both sides, so that ink beyond the run's box shows.
    const int margin = height;
    QImage scratch(width + 2 * margin, height, QImage::Format_RGB32);
    scratch.fill(bg);
    {
      QPainter p(&scratch);
      p.setFont(font);
      p.setPen(QColor::fromRgb(fg));
      p.drawText(QPoint(margin, y + ascent), text);
    }
    const QRgb plain = bg | 0xFF000000u;
    for (int r = 0; r < height; ++r) {
      const QRgb* line = reinterpret_cast<const QRgb*>(scratch.constScanLine(r));
      for (int c = 0; c < scratch.width(); ++c)
        if ((c < margin || c >= margin + width) && (line[c] | 0xFF000000u) != plain) return d;
    }
    d.state = DrawnText::kUsable;
    d.pixels.resize(std::size_t(width) * std::size_t(height));
    for (int r = 0; r < height; ++r)
      std::memcpy(&d.pixels[std::size_t(r) * std::size_t(width)],
                  reinterpret_cast<const QRgb*>(scratch.constScanLine(r)) + margin,
                  std::size_t(width) * sizeof(QRgb));
    return d;
  }

  DrawnText& Add(const std::string& key, DrawnText d) {
    // Two generations: when the newer is full it becomes the older and what the older
    // still held (not used since) goes.
    if (m_bytes > kMaxBytes / 2) {
      m_before = std::move(m_now);
      m_now.clear();
      m_bytes = 0;
    }
    m_bytes += key.size() + d.pixels.size() * sizeof(QRgb) + 64;
    return m_now.insert_or_assign(key, std::move(d)).first->second;
  }

  static constexpr std::size_t kMaxBytes = std::size_t(32) << 20;
  std::unordered_map<std::string, DrawnText> m_now, m_before;
  std::size_t m_bytes = 0;  // held by m_now
};

// Printable ASCII as the toolkit draws each character alone at the left edge of its box,
// whole rows of the bitmap high, by font, colours and baseline. Glyphs stand on whole
// pixels one box apart, so where no glyph's ink leaves its box a run is the boxes side by
// side, pixel for pixel: a run seen for the first time (a new number, paging to rows never
// shown) is copied too, instead of blended glyph by glyph.
struct CellSet {
  static constexpr int kChars = 0x7F - 0x20;
  enum State : signed char { kUnknown = -1, kInkOutside = 0, kUsable = 1 };
  int cell = 0;
  int height = 0;
  State state[kChars];
  std::vector<QRgb> pixels;  // kChars boxes of cell x height, each row by row
};

class CellCache {
 public:
  static CellCache& Instance() {
    static CellCache cache;
    return cache;
  }
  CellSet& Get(const std::string& key, int cell, int height) {
    auto it = m_sets.find(key);
    if (it != m_sets.end()) return *it->second;
    if (m_sets.size() >= 256) m_sets.clear();  // a handful of fonts and colours in use
    auto set = std::make_unique<CellSet>();
    set->cell = cell;
    set->height = height;
    std::fill(std::begin(set->state), std::end(set->state), CellSet::kUnknown);
    set->pixels.assign(std::size_t(CellSet::kChars) * std::size_t(cell) * std::size_t(height), 0);
    return *m_sets.emplace(key, std::move(set)).first->second;
  }

  // Draws character `c` alone to learn whether its ink keeps inside its box.
  static void Learn(CellSet& set, int c, const QFont& font, QRgb fg, QRgb bg, int y, int ascent) {
    const int i = c - 0x20;
    const int margin = set.height, w = set.cell;
    QImage scratch(w + 2 * margin, set.height, QImage::Format_RGB32);
    scratch.fill(bg);
    {
      QPainter p(&scratch);
      p.setFont(font);
      p.setPen(QColor::fromRgb(fg));
      p.drawText(QPoint(margin, y + ascent), QString(QChar(char16_t(c))));
    }
    const QRgb plain = bg | 0xFF000000u;
    set.state[i] = CellSet::kInkOutside;
    for (int r = 0; r < set.height; ++r) {
      const QRgb* line = reinterpret_cast<const QRgb*>(scratch.constScanLine(r));
      for (int x = 0; x < scratch.width(); ++x)
        if ((x < margin || x >= margin + w) && (line[x] | 0xFF000000u) != plain) return;
    }
    for (int r = 0; r < set.height; ++r)
      std::memcpy(&set.pixels[(std::size_t(i) * std::size_t(set.height) + std::size_t(r)) * std::size_t(w)],
                  reinterpret_cast<const QRgb*>(scratch.constScanLine(r)) + margin,
                  std::size_t(w) * sizeof(QRgb));
    set.state[i] = CellSet::kUsable;
  }

 private:
  std::unordered_map<std::string, std::unique_ptr<CellSet>> m_sets;
};

bool g_copyDrawnText = true;
}  // namespace

void CopyDrawnTextRuns(bool on) { g_copyDrawnText = on; }

// Plain ASCII on a plain background in this object's own image comes from the cache of
// drawn runs: the pixels are the toolkit's own for the same text, font, colours and
// position, so the picture is the same. A box that is not of one colour, a clip, another
// composition or a transform draws as usual.
bool QtDeviceContext::CopyDrawnText(int x, int y, const char* text, int len, int width) {
  if (width <= 0 || m_state.bkMode == OPAQUE) return false;
  const int height = m_image->height();
  if (x < 0 || x + width > m_image->width() || m_painter->hasClipping() ||
      m_painter->compositionMode() != QPainter::CompositionMode_SourceOver ||
      !m_painter->transform().isIdentity())
    return false;
  uchar* bits = m_image->bits();
  const qsizetype stride = m_image->bytesPerLine();
  auto row = [&](int r) { return reinterpret_cast<QRgb*>(bits + r * stride) + x; };
  const QRgb bg = row(0)[0] | 0xFF000000u;
  for (int r = 0; r < height; ++r) {
    const QRgb* p = row(r);
    for (int c = 0; c < width; ++c)
      if ((p[c] | 0xFF000000u) != bg) return false;
  }
  const QRgb fg = ToQColor(m_state.fg).rgb();
  if (m_cell > 0 && width == CellsWidth(m_cell, len)) {
    const int cellHead[] = {m_fontId, int(fg), int(bg), y, height, m_cell};
    CellSet& set = CellCache::Instance().Get(
        std::string(reinterpret_cast<const char*>(cellHead), sizeof cellHead), m_cell, height);
    bool usable = true;
    for (int k = 0; k < len && usable; ++k) {
      const int i = static_cast<unsigned char>(text[k]) - 0x20;
      if (set.state[i] == CellSet::kUnknown)
        CellCache::Learn(set, i + 0x20, m_painter->font(), fg, bg, y, m_ascent);
      usable = set.state[i] == CellSet::kUsable;
    }
    if (usable) {
      const std::size_t w = std::size_t(m_cell);
      for (int r = 0; r < height; ++r) {
        QRgb* out = row(r);
        for (int k = 0; k < len; ++k, out += w) {
          const std::size_t i = std::size_t(static_cast<unsigned char>(text[k]) - 0x20);
          std::memcpy(out, &set.pixels[(i * std::size_t(height) + std::size_t(r)) * w],
                      w * sizeof(QRgb));
        }
      }
      return true;
    }
  }
  std::string key;
  key.reserve(std::size_t(len) + 24);
  const int head[] = {m_fontId, int(fg), int(bg), y, height, width};
  key.append(reinterpret_cast<const char*>(head), sizeof head);
  key.append(text, std::size_t(len));
  const DrawnText* d = DrawnTextCache::Instance().Get(key, m_painter->font(), fg, bg, y, m_ascent,
                                                      width, height,
                                                      QString::fromLatin1(text, len));
  if (!d) return false;
  for (int r = 0; r < height; ++r)
    std::memcpy(row(r), &d->pixels[std::size_t(r) * std::size_t(width)],
                std::size_t(width) * sizeof(QRgb));
  return true;
}

SIZE QtDeviceContext::GetTextExtent(const char* text, int len) {
  return SIZE{TextWidth(text, len), m_height};
}

void QtDeviceContext::ExtTextOut(int x, int y, UINT options, const RECT* rc, const char* text,
                                 int len) {
  if (m_state.align & TA_UPDATECP) {
    x = m_pos.x;
    y = m_pos.y;
  }
  const bool clipped = rc && (options & ETO_CLIPPED);
  const bool opaqueBox = rc && (options & ETO_OPAQUE);
  // A clip, when asked for, is this same box: the fill comes first for either way of drawing.
  if (opaqueBox)
    m_painter->fillRect(QRect(rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top),
                        ToQColor(m_state.bg));
  if (len > 0 && m_image && g_copyDrawnText && m_cell > 0 && PrintableAscii(text, len)) {
    const int width = CellsWidth(m_cell, len);
    // A clip that leaves the whole run and the bitmap's height inside changes nothing.
    const bool inside = !clipped || (x >= rc->left && x + width <= rc->right && rc->top <= 0 &&
                                     rc->bottom >= m_image->height());
    if (inside && CopyDrawnText(x, y, text, len, width)) {
      if (m_state.align & TA_UPDATECP) m_pos.x += width;
      return;
    }
  }
  const int width = TextWidth(text, len);
  // Only a clip needs undoing afterwards; the pen is set before every use.
  if (clipped) {
    m_painter->save();
    m_painter->setClipRect(QRect(rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top),
                           Qt::IntersectClip);
  }
  if (!opaqueBox && m_state.bkMode == OPAQUE && width > 0)
    m_painter->fillRect(QRect(x, y, width, m_height), ToQColor(m_state.bg));
  if (len > 0) {
    m_painter->setPen(ToQColor(m_state.fg));
    DrawOnBoxes(x, y, text, len);
  }
  if (clipped) m_painter->restore();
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
