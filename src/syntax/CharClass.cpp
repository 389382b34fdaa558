#include "syntax/CharClass.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "base/TypeInfo.h"
#include "platform/CodePage.h"

namespace syntax {

namespace {

int Length(const char* p, const char* end) { return codepage::CharLength(p, end); }

// The byte offset of `caret` counted from the start of its logical line, and that
// line's head index.
TextPos ToHead(ConstLineRecords lines, TextPos caret) {
  const EditLine& line = lines[caret.nLine];
  if (!(line.flags & ELF_CONTINUATION)) return caret;
  int head = caret.nLine - line.nSpan;
  return TextPos{caret.nOffset + int(line.pText - lines[head].pText), head};
}

// An offset counted from a head line's start, turned into the display line holding it;
// an offset equal to a segment's length stays at the end of that segment.
TextPos Locate(ConstLineRecords lines, int nLines, int head, int offset) {
  int i = head;
  while (i < nLines - 1 && offset - lines[i].nLength > 0 &&
         (lines[i + 1].flags & ELF_CONTINUATION)) {
    offset -= lines[i].nLength;
    ++i;
  }
  return TextPos{offset, i};
}

bool ValidCaret(ConstLineRecords lines, int nLines, TextPos caret) {
  return lines && caret.nLine >= 0 && caret.nLine < nLines;
}

// GetPrevCharPos for a walk that steps back character after character. Each step reads
// again the run of lead and digit bytes below it (only a byte outside that run surely ends
// a character), and in Chinese text that run is the whole stretch of characters, so asking
// afresh at every step would make one word step over a long line quadratic. The walk keeps
// the character starts of the run it last read instead; the answers are those of
// GetPrevCharPos.
class PrevCharWalker {
 public:
  explicit PrevCharWalker(const char* start) : m_start(start) {}
  const char* Prev(const char* p) {
    if (p > m_base && p <= m_top) return Below(p);
    return ReadRun(p);
  }

 private:
  [[gnu::noinline]] const char* ReadRun(const char* p) {
    if (p <= m_start) return m_start;
    // Read the run's characters up to p once; the next steps down are looked up.
    const char* sync = RunStart(p - 1);
    if (p - sync <= 12) return codepage::PrevChar(p, m_start);
    {
      // One bit per byte, set where a character starts: a long line's walk keeps an
      // eighth of its length, not a pointer per character.
      m_base = sync;
      m_top = p;
      m_bits.assign(std::size_t(p - sync) / 64 + 1, 0);
      for (const char* q = sync; q < p; q += Length(q, p)) {
        const std::size_t i = std::size_t(q - sync);
        m_bits[i / 64] |= std::uint64_t(1) << (i % 64);
      }
    }
    // The same reading as codepage::PrevChar's: from the run's first byte up to p.
    return Below(p);
  }

  static bool InRun(BYTE b) { return codepage::IsLeadByte(b) || codepage::IsDigitByte(b); }

  // The first byte of the run of lead and digit bytes that ends just below `top` (top
  // itself when the byte below it is neither): what codepage::PrevChar reads back to.
  const char* RunStart(const char* top) const {
    const char* q = top;  // bytes from q up to top are in the run
#ifdef __SSE2__
    // Chinese text is one long run: sixteen bytes at a time.
    const __m128i lowLead = _mm_set1_epi8(char(0x80)), highLead = _mm_set1_epi8(char(0xFF));
    const __m128i lowDigit = _mm_set1_epi8(0x2F), highDigit = _mm_set1_epi8(0x3A);
    while (q - m_start >= 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q - 16));
      const __m128i lead = _mm_and_si128(_mm_cmpgt_epi8(v, lowLead), _mm_cmpgt_epi8(highLead, v));
      const __m128i digit =
          _mm_and_si128(_mm_cmpgt_epi8(v, lowDigit), _mm_cmpgt_epi8(highDigit, v));
      if (_mm_movemask_epi8(_mm_or_si128(lead, digit)) != 0xFFFF) break;
      q -= 16;
    }
#endif
    while (q > m_start && InRun(BYTE(q[-1]))) --q;
    return q;
  }

  // The highest character start below p, within the run read last.
  const char* Below(const char* p) const {
    std::size_t i = std::size_t(p - m_base) - 1;  // the highest index that may answer
    std::size_t w = i / 64;
    std::uint64_t word = m_bits[w] & (~std::uint64_t(0) >> (63 - i % 64));
    while (!word) word = m_bits[--w];  // bit 0 (the run's first byte) is always set
    return m_base + w * 64 + std::size_t(63 - __builtin_clzll(word));
  }

  const char* m_start;
  const char* m_base = nullptr;  // the run read last: its first byte
  const char* m_top = nullptr;   // and the position it was read up to
  std::vector<std::uint64_t> m_bits;
};

}  // namespace

WORD CharCodeAt(const char* p, const char* end) {
  BYTE b = BYTE(*p);
  // A four-byte character is named by its first two bytes, which no one- or two-byte
  // character shares (a digit is never the trail of a GBK character).
  if (Length(p, end) >= 2) return WORD(b + 256 * BYTE(p[1]));
  return b;
}

int CharLengthAt(const char* p, const char* end) { return p < end ? Length(p, end) : 1; }

const char* GetNextCharPos(const char* p, const char* end) {
  if (p >= end) return end;
  return p + Length(p, end);
}

const char* GetPrevCharPos(const char* p, const char* start) {
  return codepage::PrevChar(p, start);
}

int CountWholeCharBytes(const char* data, int maxLen) {
  if (!data || maxLen <= 0) return 0;
  // Nothing past maxLen is read, so a character whose bytes so far could still be the start
  // of a longer one is left out: a lead byte alone, or lead and digit (and lead) at the end.
  int n = 0;
  while (n < maxLen) {
    const int room = maxLen - n;
    const BYTE b = BYTE(data[n]);
    if (codepage::IsLeadByte(b)) {
      if (room == 1) break;
      if (room < 4 && codepage::IsDigitByte(BYTE(data[n + 1])) &&
          (room == 2 || codepage::IsLeadByte(BYTE(data[n + 2]))))
        break;
    }
    n += Length(data + n, data + maxLen);
  }
  return n;
}

TextPos SnapToCharBoundary(ConstLineRecords lines, int nLines, TextPos pos) {
  if (!lines || nLines <= 0) return TextPos{};
  if (pos.nLine < 0) pos.nLine = 0;
  if (pos.nLine > nLines - 1) pos.nLine = nLines - 1;
  if (pos.nOffset < 0) pos.nOffset = 0;
  const EditLine& line = lines[pos.nLine];
  int limit = pos.nOffset < line.nLength ? pos.nOffset : line.nLength;
  int walk = 0;
  if (line.pText)
    while (walk < limit) walk += Length(line.pText + walk, line.pText + line.nLength);
  pos.nOffset = walk < line.nLength ? walk : line.nLength;
  return pos;
}

bool IsDelimiterCode(const CMyEditTypeInfo* scheme, WORD code) {
  if (!scheme || code == 0) return false;
  for (const WORD* d = scheme->delimiters; *d; ++d)
    if (*d == code) return true;
  return false;
}

bool IsDelimiterAt(const CMyEditTypeInfo* scheme, const char* p, const char* end) {
  if (p >= end) return false;
  return IsDelimiterCode(scheme, CharCodeAt(p, end));
}

namespace {

// The scheme's delimiters looked up by table for the walks that test every character of a
// long line; the answers are IsDelimiterAt's.
class DelimiterSet {
 public:
  explicit DelimiterSet(const CMyEditTypeInfo* scheme) : m_scheme(scheme) {
    if (!scheme) return;
    for (const WORD* d = scheme->delimiters; *d; ++d) {
      if (*d < 256) m_single[*d / 64] |= std::uint64_t(1) << (*d % 64);
      else m_wide = true;
    }
  }
  bool At(const char* p, const char* end) const {
    if (p >= end) return false;
    const WORD code = CharCodeAt(p, end);
    if (code < 256) return code != 0 && (m_single[code / 64] >> (code % 64) & 1);
    return m_wide && IsDelimiterCode(m_scheme, code);
  }

 private:
  const CMyEditTypeInfo* m_scheme;
  std::uint64_t m_single[4] = {};
  bool m_wide = false;
};

}  // namespace

const char* SkipBlanksBackward(const char* p, const char* start) {
  while (p > start && IsBlankByte(p[-1])) --p;
  return p > start ? p : start;
}

const char* SkipBlanksForward(const char* p, const char* end) {
  while (p < end && IsBlankByte(*p)) ++p;
  return p < end ? p : end;
}

const char* FindPrevWordStart(const CMyEditTypeInfo* scheme, const char* p, const char* start) {
  if (!p || !start) return nullptr;
  const char* q = SkipBlanksBackward(p, start);
  if (q <= start) return q;
  PrevCharWalker walk(start);
  const DelimiterSet delimiters(scheme);
  q = walk.Prev(q);
  const bool delimiterRun = delimiters.At(q, p);
  for (;;) {
    if (q <= start) return q;
    q = walk.Prev(q);
    if (IsBlankByte(*q) || delimiters.At(q, p) != delimiterRun)
      return GetNextCharPos(q, p);
  }
}

const char* FindNextWordStart(const CMyEditTypeInfo* scheme, const char* p, const char* end) {
  if (!p || !end) return nullptr;
  if (p >= end) return end;
  const char* r = GetNextCharPos(p, end);
  if (IsBlankByte(*p)) return SkipBlanksForward(r, end);
  const bool delimiterRun = IsDelimiterAt(scheme, p, end);
  for (;;) {
    if (r >= end) return r;
    if (IsBlankByte(*r)) return SkipBlanksForward(r, end);
    if (IsDelimiterAt(scheme, r, end) != delimiterRun) return r;
    r = GetNextCharPos(r, end);
  }
}

const char* GetWordRunStart(const CMyEditTypeInfo* scheme, const char* p, const char* start) {
  const char* w = p;
  PrevCharWalker walk(start);
  const DelimiterSet delimiters(scheme);
  while (w > start) {
    const char* q = walk.Prev(w);
    if (IsBlankByte(*q) || delimiters.At(q, w)) break;
    w = q;
  }
  return w;
}

const char* GetWordRunEnd(const CMyEditTypeInfo* scheme, const char* p, const char* end) {
  const char* w = p;
  while (w < end && !IsBlankByte(*w) && !IsDelimiterAt(scheme, w, end))
    w = GetNextCharPos(w, end);
  return w;
}

TextPos GetPrevCaretPos(const CMyEditTypeInfo* scheme, ConstLineRecords lines, int nLines,
                        TextPos caret, bool byWord) {
  if (!ValidCaret(lines, nLines, caret)) return caret;
  TextPos head = ToHead(lines, caret);
  const char* start = lines[head.nLine].pText;
  int offset = 0;
  if (start) {
    const char* p = start + head.nOffset;
    offset = int((byWord ? FindPrevWordStart(scheme, p, start) : GetPrevCharPos(p, start)) - start);
  }
  TextPos result = Locate(lines, nLines, head.nLine, offset);
  if (result == caret && caret.nLine > 0)
    result = TextPos{lines[caret.nLine - 1].nLength, caret.nLine - 1};
  return result;
}

TextPos GetNextCaretPos(const CMyEditTypeInfo* scheme, ConstLineRecords lines, int nLines,
                        TextPos caret, bool byWord) {
  if (!ValidCaret(lines, nLines, caret)) return caret;
  TextPos head = ToHead(lines, caret);
  const EditLine& headLine = lines[head.nLine];
  const char* start = headLine.pText;
  int offset = 0;
  if (start) {
    const char* p = start + head.nOffset;
    const char* end = start + headLine.nSpan;
    offset = int((byWord ? FindNextWordStart(scheme, p, end) : GetNextCharPos(p, end)) - start);
  }
  TextPos result = Locate(lines, nLines, head.nLine, offset);
  if (result == caret && caret.nLine < nLines - 1) result = TextPos{0, caret.nLine + 1};
  return result;
}

}  // namespace syntax
