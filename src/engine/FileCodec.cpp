#include "engine/FileCodec.h"

#include <cstring>

#include "platform/CodePage.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Bytes in a 2- or 3-byte sequence led by b; 1 for ASCII; 0 for a byte that cannot lead.
inline int SequenceLength(BYTE b) {
  if (b < 0x80) return 1;
  if (b >= 0xC0 && b <= 0xDF) return 2;
  if (b >= 0xE0 && b <= 0xEF) return 3;
  return 0;
}

// Eight bytes at p (any alignment) are all below 0x80.
inline bool Ascii8(const BYTE* p) {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  return (w & 0x8080808080808080ull) == 0;
}

bool Utf16SignatureScan(const BYTE* data, int len, char16_t signature) {
  if (!data || len < 2 || len % 2 != 0) return false;
  auto unit = [data](int i) { return char16_t(data[i] | (data[i + 1] << 8)); };
  if (unit(0) != signature) return false;
  for (int i = 2; i < len; i += 2) {
    char16_t u = unit(i);
    if (u == signature || u == 0) return false;
  }
  return true;
}

}  // namespace

bool IsValidUtf8(const BYTE* data, int len) {
  if (!data || len <= 0) return false;
  int i = 0;
  while (i < len) {
    int n = SequenceLength(data[i]);
    if (n == 0 || len - i < n) return false;
    for (int k = 1; k < n; ++k)
      if ((data[i + k] & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

bool IsUtf8Text(const BYTE* data, int len) {
  if (!data || len <= 0) return false;
  int lineStart = 0;
  int i = 0;
  while (i < len) {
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
      return IsValidUtf8(data + lineStart, lineEnd - lineStart);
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

int DetectEncoding(const BYTE* data, int len) {
  if (HasUtf16LeSignature(data, len)) return ENC_UTF16LE;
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
      if (len - i >= 8 && Ascii8(data + i)) {
        i += 8;
        units += 8;
        continue;
      }
      int n = SequenceLength(data[i]);
      if (n == 0) n = 1;
      if (len - i < n) return units + (len - i);  // cut short: one unit per byte present
      i += n;
      ++units;
    }
    return units;
  }
  int w = 0;
  while (i < len && w < outCount) {
    if (len - i >= 8 && outCount - w >= 8 && Ascii8(data + i)) {
      for (int k = 0; k < 8; ++k) out[w + k] = char16_t(data[i + k]);
      i += 8;
      w += 8;
      continue;
    }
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
      default:  // ASCII, or a byte that cannot lead: its own value
        out[w++] = char16_t(lead);
        i += 1;
        break;
    }
  }
  return w;
}

int Utf16ToUtf8(const char16_t* src, int count, BYTE* dst, int dstCap) {
  if (!src || count <= 0 || (dstCap != 0 && !dst)) return 0;
  if (dstCap == 0) {
    int bytes = 0;
    for (int i = 0; i < count; ++i) bytes += src[i] < 0x80 ? 1 : src[i] < 0x800 ? 2 : 3;
    return bytes;
  }
  int w = 0;
  for (int i = 0; i < count && w < dstCap; ++i) {
    unsigned u = src[i];
    BYTE seq[3];
    int n;
    if (u < 0x80) {
      seq[0] = BYTE(u);
      n = 1;
    } else if (u < 0x800) {
      seq[0] = BYTE(0xC0 | (u >> 6));
      seq[1] = BYTE(0x80 | (u & 0x3F));
      n = 2;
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
  int w = 0;
  int i = 0;
  while (i < count) {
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
    int n = codepage::FromUtf16(src + i, last - i, nullptr, 0);
    if (!counting) {
      if (n > dstCap - w || codepage::FromUtf16(src + i, last - i, dst + w, n) != n) return 0;
    }
    w += n;
    i = last;
  }
  return w;
}

void SwapUnits(const char16_t* src, int count, char16_t* dst) {
  for (int i = 0; i < count; ++i) dst[i] = char16_t((src[i] >> 8) | (src[i] << 8));
}

int ChooseEolType(int nCrLf, int nLf, int nCr) {
  if (nLf > nCrLf && nLf >= nCr) return 1;
  if (nCr > nCrLf && nCr >= nLf) return 2;
  return 0;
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
