#include "engine/FileCodec.h"

#include "engine/EditCodes.h"

#include <climits>
#include <cstring>

#include "platform/CodePage.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Bytes in the sequence led by b (1 for ASCII); 0 for a byte that cannot lead. Used where
// the data is already known to be well formed, or where any answer is only a size.
inline int SequenceLength(BYTE b) {
  if (b < 0x80) return 1;
  if (b >= 0xC0 && b <= 0xDF) return 2;
  if (b >= 0xE0 && b <= 0xEF) return 3;
  if (b >= 0xF0 && b <= 0xF4) return 4;
  return 0;
}

// Length of the well-formed sequence at p (n bytes available), or 0. Only shortest forms
// of scalar values count: an overlong form, an encoded surrogate or a value past U+10FFFF
// would not come back as the same bytes once decoded and written again.
inline int WellFormedLength(const BYTE* p, int n) {
  BYTE b = p[0];
  if (b < 0x80) return 1;
  int len = SequenceLength(b);
  if (len == 0 || b < 0xC2 || n < len) return 0;
  BYTE lo = 0x80, hi = 0xBF;  // the range of the second byte
  if (b == 0xE0) lo = 0xA0;
  else if (b == 0xED) hi = 0x9F;
  else if (b == 0xF0) lo = 0x90;
  else if (b == 0xF4) hi = 0x8F;
  if (p[1] < lo || p[1] > hi) return 0;
  for (int k = 2; k < len; ++k)
    if ((p[k] & 0xC0) != 0x80) return 0;
  return len;
}

// Scenario files are nearly all ASCII, so every pass below first runs over ASCII a vector
// at a time and only falls back to one sequence at a time where something else shows up.

// Bytes from p (at most n) before the first byte >= 0x80, in whole steps of 16.
inline int AsciiPrefix16(const BYTE* p, int n) {
  int i = 0;
#if defined(__SSE2__)
  for (; n - i >= 16; i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    if (_mm_movemask_epi8(v)) break;
  }
#else
  (void)p, (void)n;
#endif
  return i;
}

// Widens the ASCII bytes of p to units as long as whole steps of 16 allow; returns the
// bytes done.
inline int WidenAscii16(const BYTE* p, int n, char16_t* out, int outRoom) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; n - i >= 16 && outRoom - i >= 16; i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    if (_mm_movemask_epi8(v)) break;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(v, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(v, zero));
  }
#else
  (void)p, (void)n, (void)out, (void)outRoom;
#endif
  return i;
}

// Narrows units below 0x80 to bytes in whole steps of 8 (dst null: only counts); returns
// the units done.
inline int NarrowAscii8(const char16_t* src, int n, char* dst, int dstRoom) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i high = _mm_set1_epi16(short(0xFF80));
  for (; n - i >= 8 && (!dst || dstRoom - i >= 8); i += 8) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, high), _mm_setzero_si128())) != 0xFFFF)
      break;
    if (dst) _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(v, v));
  }
#else
  (void)src, (void)n, (void)dst, (void)dstRoom;
#endif
  return i;
}

bool Utf16SignatureScan(const BYTE* data, int len, char16_t signature) {
  if (!data || len < 2) return false;
  // One byte too many (a file cut or appended to by a tool that counted bytes) does not
  // make the units before it any less UTF-16; the loader keeps that byte for the save.
  len &= ~1;
  auto unit = [data](int i) { return char16_t(data[i] | (data[i + 1] << 8)); };
  if (unit(0) != signature) return false;
  int i = 2;
#if defined(__SSE2__)
  const __m128i sig = _mm_set1_epi16(short(signature));
  const __m128i zero = _mm_setzero_si128();
  for (; len - i >= 16; i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    if (_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(v, sig), _mm_cmpeq_epi16(v, zero))))
      return false;
  }
#endif
  for (; i < len; i += 2) {
    char16_t u = unit(i);
    if (u == signature || u == 0) return false;
  }
  return true;
}

}  // namespace

int WellFormedUtf8Length(const BYTE* data, int len) {
  return data && len > 0 ? WellFormedLength(data, len) : 0;
}

bool IsValidUtf8(const BYTE* data, int len) {
  if (!data || len <= 0) return false;
  int i = 0;
  while (i < len) {
    i += AsciiPrefix16(data + i, len - i);
    if (i >= len) break;
    int n = WellFormedLength(data + i, len - i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

bool IsUtf8Text(const BYTE* data, int len) {
  if (!data || len <= 0) return false;
  int lineStart = 0;
  int i = 0;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i zero = _mm_setzero_si128();
#endif
  while (i < len) {
#if defined(__SSE2__)
    // Plain ASCII between breaks settles nothing: it is passed over a vector at a time, up
    // to the first break, NUL or byte at or above 0x80.
    if (len - i >= 16) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
      __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)),
                                 _mm_cmpeq_epi8(v, zero));
      unsigned mask = unsigned(_mm_movemask_epi8(_mm_or_si128(hit, v)));
      if (!mask) {
        i += 16;
        continue;
      }
      i += __builtin_ctz(mask);
    }
#endif
    BYTE b = data[i];
    if (b == '\r' || b == '\n') {
      // A CR LF pair ends the line as one break; a lone CR at the very end leaves nothing
      // to look at, which the loop's exit covers.
      i += (b == '\r' && i + 1 < len && data[i + 1] == '\n') ? 2 : 1;
      lineStart = i;
      continue;
    }
    if (b >= 0x80 || b == 0) {
      int lineEnd = i;
      while (lineEnd < len && data[lineEnd] != '\r' && data[lineEnd] != '\n') ++lineEnd;
      if (!IsValidUtf8(data + lineStart, lineEnd - lineStart)) return false;
      // Many GBK words happen to be well-formed UTF-8 on their own, so a first line that
      // passes does not settle it: one byte anywhere that is not UTF-8 makes the file
      // ANSI, which keeps every byte. Everything before this line is ASCII.
      return lineEnd >= len || IsValidUtf8(data + lineEnd, len - lineEnd);
    }
    ++i;
  }
  return false;
}

bool HasUtf16LeSignature(const BYTE* data, int len) {
  return Utf16SignatureScan(data, len, 0xFEFF);
}

bool HasUtf16BeSignature(const BYTE* data, int len) {
  return Utf16SignatureScan(data, len, 0xFFFE);
}

bool LooksBinary(const BYTE* data, int len) {
  if (!data || len <= 0) return false;
  if (std::memchr(data, 0, std::size_t(len))) return true;
  const int sample = len < 65536 ? len : 65536;
  int control = 0;
  for (int i = 0; i < sample; ++i) {
    BYTE b = data[i];
    if (b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f' && b != 0x1A) ++control;
  }
  return control * 16 > sample;
}

bool IsUnsignedUtf16(const BYTE* data, int len, bool bigEndian) {
  if (!data || len < 4 || len % 2 != 0) return false;
  const int units = len / 2;
  const int hiAt = bigEndian ? 0 : 1;
  auto unit = [&](int k) { return unsigned(data[2 * k + hiAt] << 8 | data[2 * k + 1 - hiAt]); };
  if (unit(0) == 0xFEFF || unit(0) == 0xFFFE) return false;  // signed: not this test's
  // A first look: text that is not UTF-16 fails within its first few dozen units.
  auto scan = [&](int count, int& ascii, int& lowNul) {
    ascii = lowNul = 0;
    for (int k = 0; k < count; ++k) {
      unsigned u = unit(k);
      if (u == 0) return false;
      if (u < 0x80) ++ascii;
      else if ((u & 0xFF) == 0) ++lowNul;
      if (u >= 0xDC00 && u <= 0xDFFF) return false;  // a low surrogate without its pair
      if (u >= 0xD800 && u <= 0xDBFF) {
        if (k + 1 >= units || unit(k + 1) < 0xDC00 || unit(k + 1) > 0xDFFF) return false;
        ++k;
      }
    }
    return true;
  };
  int ascii = 0, lowNul = 0;
  const int first = units < 64 ? units : 64;
  if (!scan(first, ascii, lowNul) || ascii * 2 < first) return false;
  if (first < units && !scan(units, ascii, lowNul)) return false;
  return ascii * 2 >= units && lowNul * 8 <= ascii;
}

int DetectEncoding(const BYTE* data, int len) {
  if (HasUtf16LeSignature(data, len)) return ENC_UTF16LE;
  // Before UTF-8: ASCII text in UTF-16 is NUL bytes and ASCII, which is well-formed UTF-8,
  // and read as bytes its CR LF pairs would come apart into lone breaks.
  if (IsUnsignedUtf16(data, len, false)) return ENC_UTF16LE;
  if (IsUnsignedUtf16(data, len, true)) return ENC_UTF16BE;
  if (IsUtf8Text(data, len)) return ENC_UTF8;
  if (HasUtf16BeSignature(data, len)) return ENC_UTF16BE;
  return ENC_ANSI;
}

int Utf8ToUtf16(const BYTE* data, int len, char16_t* out, int outCount) {
  if (!data || len <= 0 || (outCount != 0 && !out)) return 0;
  int i = 0;
  if (outCount == 0) {
    int units = 0;
    while (i < len) {
      int ascii = AsciiPrefix16(data + i, len - i);
      i += ascii;
      units += ascii;
      if (i >= len) break;
      int n = SequenceLength(data[i]);
      if (n == 0) n = 1;
      if (len - i < n) return units + (len - i);  // cut short: one unit per byte present
      i += n;
      units += n == 4 ? 2 : 1;  // beyond U+FFFF: a surrogate pair
    }
    return units;
  }
  int w = 0;
  while (i < len && w < outCount) {
    int ascii = WidenAscii16(data + i, len - i, out + w, outCount - w);
    i += ascii;
    w += ascii;
    if (i >= len || w >= outCount) break;
    BYTE lead = data[i];
    auto next = [&](int k) -> unsigned { return i + k < len ? data[i + k] : 0u; };
    switch (SequenceLength(lead)) {
      case 2:
        out[w++] = char16_t(((lead & 0x1Fu) << 6) | (next(1) & 0x3Fu));
        i += 2;
        break;
      case 3:
        out[w++] = char16_t(((lead & 0x0Fu) << 12) | ((next(1) & 0x3Fu) << 6) | (next(2) & 0x3Fu));
        i += 3;
        break;
      case 4: {
        unsigned cp = ((lead & 0x07u) << 18) | ((next(1) & 0x3Fu) << 12) |
                      ((next(2) & 0x3Fu) << 6) | (next(3) & 0x3Fu);
        if (w + 2 > outCount) return w;  // half a pair is no character
        i += 4;
        if (cp < 0x10000 || cp > 0x10FFFF) {  // not well formed: no pair can stand for it
          out[w++] = char16_t(0xFFFD);
          break;
        }
        cp -= 0x10000;
        out[w++] = char16_t(0xD800 | (cp >> 10));
        out[w++] = char16_t(0xDC00 | (cp & 0x3FF));
        break;
      }
      default:  // ASCII, or a byte that cannot lead: its own value
        out[w++] = char16_t(lead);
        i += 1;
        break;
    }
  }
  return w;
}

namespace {
inline bool IsHighSurrogate(unsigned u) { return u >= 0xD800 && u <= 0xDBFF; }
inline bool IsLowSurrogate(unsigned u) { return u >= 0xDC00 && u <= 0xDFFF; }
}  // namespace

int Utf16ToUtf8(const char16_t* src, int count, BYTE* dst, int dstCap) {
  if (!src || count <= 0 || (dstCap != 0 && !dst)) return 0;
  if (dstCap == 0) {
    int bytes = 0;
    for (int i = 0; i < count; ++i) {
      unsigned u = src[i];
      if (IsHighSurrogate(u) && i + 1 < count && IsLowSurrogate(src[i + 1])) {
        bytes += 4;
        ++i;
      } else {
        bytes += u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
      }
    }
    return bytes;
  }
  int w = 0;
  for (int i = 0; i < count && w < dstCap; ++i) {
    unsigned u = src[i];
    BYTE seq[4];
    int n;
    if (u < 0x80) {
      seq[0] = BYTE(u);
      n = 1;
    } else if (u < 0x800) {
      seq[0] = BYTE(0xC0 | (u >> 6));
      seq[1] = BYTE(0x80 | (u & 0x3F));
      n = 2;
    } else if (IsHighSurrogate(u) && i + 1 < count && IsLowSurrogate(src[i + 1])) {
      // A pair is one character beyond U+FFFF and takes one four-byte sequence; a lone
      // surrogate has no such form and keeps its three bytes.
      unsigned cp = 0x10000 + ((u - 0xD800) << 10) + (unsigned(src[++i]) - 0xDC00);
      seq[0] = BYTE(0xF0 | (cp >> 18));
      seq[1] = BYTE(0x80 | ((cp >> 12) & 0x3F));
      seq[2] = BYTE(0x80 | ((cp >> 6) & 0x3F));
      seq[3] = BYTE(0x80 | (cp & 0x3F));
      n = 4;
    } else {
      seq[0] = BYTE(0xE0 | (u >> 12));
      seq[1] = BYTE(0x80 | ((u >> 6) & 0x3F));
      seq[2] = BYTE(0x80 | (u & 0x3F));
      n = 3;
    }
    for (int k = 0; k < n && w < dstCap; ++k) dst[w++] = seq[k];
  }
  return w;
}

int WideToAnsi(const char16_t* src, int count, char* dst, int dstCap) {
  if (!src || count <= 0) return 0;
  const bool counting = dst == nullptr || dstCap == 0;
  // Wider than the result: a unit can take two bytes, so a count of INT_MAX / 2 units or
  // more can overflow an int before the end is reached.
  std::int64_t w = 0;
  int i = 0;
  while (i < count) {
    int ascii = NarrowAscii8(src + i, count - i, counting ? nullptr : dst + w, int(dstCap - w));
    i += ascii;
    w += ascii;
    if (i >= count) break;
    if (src[i] < 0x80) {
      if (!counting) {
        if (w >= dstCap) return 0;
        dst[w] = char(src[i]);
      }
      ++w;
      ++i;
      continue;
    }
    // From this unit to the last non-ASCII unit before the line's break goes to the
    // platform in one call: a line with a few Chinese words costs one conversion.
    int end = i + 1, last = i + 1;
    while (end < count && src[end] != '\r' && src[end] != '\n') {
      if (src[end] >= 0x80) last = end + 1;
      ++end;
    }
    if (!counting && w >= dstCap) return 0;  // a cap of 0 would read as a size query
    int n = counting ? codepage::FromUtf16(src + i, last - i, nullptr, 0)
                     : codepage::FromUtf16(src + i, last - i, dst + w, int(dstCap - w));
    if (n == 0) return 0;  // the platform refused the run, or dst is too small
    w += n;
    i = last;
  }
  return w > INT_MAX ? 0 : int(w);
}

bool IsAscii(const char* text, int len) {
  const BYTE* p = reinterpret_cast<const BYTE*>(text);
  int i = AsciiPrefix16(p, len);
  while (i < len && p[i] < 0x80) ++i;
  return i >= len;
}

void SwapUnits(const char16_t* src, int count, char16_t* dst) {
  for (int i = 0; i < count; ++i) dst[i] = char16_t((src[i] >> 8) | (src[i] << 8));
}

int ChooseEolType(int nCrLf, int nLf, int nCr) {
  if (nLf > nCrLf && nLf >= nCr) return EOL_LF;
  if (nCr > nCrLf && nCr >= nLf) return EOL_CR;
  return EOL_CRLF;
}

std::size_t CountLines(const char* data, std::size_t len) {
  // Every LF ends a line, and every CR that no LF follows; a CR LF pair is one break.
  std::size_t breaks = 0;
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i zero = _mm_setzero_si128();
  // Byte lanes count breaks (a match is -1, subtracted); they are summed before any lane
  // can pass 255.
  while (len - i >= 17) {
    __m128i acc = zero;
    for (int round = 0; round < 255 && len - i >= 17; ++round, i += 16) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
      __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 1));
      __m128i loneCr = _mm_andnot_si128(_mm_cmpeq_epi8(next, lf), _mm_cmpeq_epi8(v, cr));
      acc = _mm_sub_epi8(acc, _mm_or_si128(_mm_cmpeq_epi8(v, lf), loneCr));
    }
    __m128i sums = _mm_sad_epu8(acc, zero);
    breaks += std::size_t(_mm_cvtsi128_si32(sums)) +
              std::size_t(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
  }
#endif
  for (; i < len; ++i) {
    if (data[i] == '\n' || (data[i] == '\r' && (i + 1 == len || data[i + 1] != '\n'))) ++breaks;
  }
  return breaks + 1;
}

namespace filecodec_detail {

const char* FindBreak(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  while (end - p >= 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)));
    if (mask) return p + __builtin_ctz(unsigned(mask));
    p += 16;
  }
#endif
  while (p < end && *p != '\r' && *p != '\n') ++p;
  return p;
}

}  // namespace filecodec_detail
