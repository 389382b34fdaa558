// Recognising and converting the four encodings a scenario file may come in. The engine
// keeps text as bytes of the active code page; these functions decide what a file holds
// and move text between UTF-8, UTF-16 and the code page. None of them allocates.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/Types.h"

enum : int {
  ENC_ANSI = 1,
  ENC_UTF8 = 2,
  ENC_UTF16LE = 3,
  ENC_UTF16BE = 4,
};

// Well-formed UTF-8: shortest forms of scalar values only (no overlong forms, no encoded
// surrogates, nothing past U+10FFFF), so that decoding and encoding again gives back the
// same bytes. Four-byte sequences (characters beyond U+FFFF) are well formed.
bool IsValidUtf8(const BYTE* data, int len);

// Bytes in the well-formed UTF-8 sequence at data (len bytes available; 1 for ASCII), or 0
// where none starts there. For callers that go on past a stretch that is not UTF-8.
int WellFormedUtf8Length(const BYTE* data, int len);

// Plain ASCII proves nothing: data that runs out before a line holding a byte >= 0x80 or a
// NUL is not UTF-8. The first such line must be well formed, and then all the rest too.
bool IsUtf8Text(const BYTE* data, int len);

// FF FE (or FE FF) followed by units of which none is a second signature or a NUL; a last
// odd byte after them is left out of the test (see CLumEditDoc::m_nStrayByte).
bool HasUtf16LeSignature(const BYTE* data, int len);
bool HasUtf16BeSignature(const BYTE* data, int len);

// Bytes that are not text: a NUL byte anywhere, or more than one in sixteen of the first
// 64 KB being control bytes other than tab, breaks, form feed and the old end-of-file mark.
bool LooksBinary(const BYTE* data, int len);

// UTF-16 without a signature: an even length, no NUL unit, surrogates in pairs, and at least
// half the units ASCII characters (high byte 0), which no ANSI or UTF-8 text has. Scenario
// text is mostly ASCII, so this holds for real files and a short look rejects others.
bool IsUnsignedUtf16(const BYTE* data, int len, bool bigEndian);

// ENC_UTF16LE, ENC_UTF8, ENC_UTF16BE or ENC_ANSI: a little-endian signature, then UTF-16
// without one (little-endian first), then UTF-8, then a big-endian signature.
int DetectEncoding(const BYTE* data, int len);

// Decodes UTF-8 one sequence per character, taking what it finds (an invalid lead byte is a
// unit of its own value); a four-byte sequence gives a surrogate pair. With outCount 0 only
// counts (never fewer than are written). Returns units written or counted.
int Utf8ToUtf16(const BYTE* data, int len, char16_t* out, int outCount);

// Encodes in one to three bytes per unit, and a surrogate pair in one four-byte sequence (a
// lone surrogate keeps three bytes). With dstCap 0 only counts. A sequence that does not
// fit is written as far as it fits.
int Utf16ToUtf8(const char16_t* src, int count, BYTE* dst, int dstCap);

// UTF-16 to code-page bytes with the platform's conversion, feeding it only the stretches
// of each line that are not ASCII (ASCII maps to itself, and converting it through the
// platform costs far more than copying it). The result equals converting the whole text at
// once. With dst null only counts; returns 0 when dst is too small.
int WideToAnsi(const char16_t* src, int count, char* dst, int dstCap);

// No byte of the text is 0x80 or above: it reads the same in the code page, UTF-8 and as
// UTF-16 units, so the writers can skip converting it.
bool IsAscii(const char* text, int len);

// Swaps the two bytes of each of `count` units from src into dst (which may equal src).
void SwapUnits(const char16_t* src, int count, char16_t* dst);

// The break style that wins a file: LF (1) when it outnumbers CR LF and is not fewer than
// CR; else CR (2) when it outnumbers CR LF and is not fewer than LF; else CR LF (0).
int ChooseEolType(int nCrLf, int nLf, int nCr);

// Number of lines ScanLines will report: breaks (CR LF, lone CR, lone LF) plus one.
std::size_t CountLines(const char* data, std::size_t len);

// Splits bytes into lines at CR LF, lone CR or lone LF, calling
// onLine(const char* text, int len, int eolSize) for every line; eolSize is 0 only for the
// last piece, which is always reported (possibly empty). Counts each kind of break.
struct EolCounts {
  int nCrLf = 0;
  int nLf = 0;
  int nCr = 0;
};
template <typename F>
EolCounts ScanLines(const char* data, std::size_t len, F&& onLine);

// The same split one line at a time: the line that starts at `p`, moving `p` past its break
// (to `end` after the last piece). Called CountLines times it gives ScanLines' lines.
inline std::string_view NextLine(const char*& p, const char* end);

// ---------------------------------------------------------------------------------------
// implementation of the scanner (a template: the loader's per-line work inlines into it)

namespace filecodec_detail {
// First CR or LF in [p, end), or end. Scenario lines are short, so a word-at-a-time test
// beats calling memchr twice per line.
const char* FindBreak(const char* p, const char* end);
}  // namespace filecodec_detail

inline std::string_view NextLine(const char*& p, const char* end) {
  const char* from = p;
  const char* brk = filecodec_detail::FindBreak(p, end);
  p = brk == end ? end : brk + (*brk == '\r' && brk + 1 < end && brk[1] == '\n' ? 2 : 1);
  return std::string_view(from, std::size_t(brk - from));
}

template <typename F>
EolCounts ScanLines(const char* data, std::size_t len, F&& onLine) {
  EolCounts counts;
  const char* p = data;
  const char* end = data + len;
  for (;;) {
    const char* brk = filecodec_detail::FindBreak(p, end);
    if (brk == end) {
      onLine(p, int(end - p), 0);
      return counts;
    }
    int eol = 1;
    if (*brk == '\n') {
      ++counts.nLf;
    } else if (brk + 1 < end && brk[1] == '\n') {
      ++counts.nCrLf;
      eol = 2;
    } else {
      ++counts.nCr;
    }
    onLine(p, int(brk - p), eol);
    p = brk + eol;
  }
}
