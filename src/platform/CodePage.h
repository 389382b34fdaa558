// The editor's code page: GB18030, the national superset of GBK that holds every Unicode
// character. Every GBK character keeps its one or two bytes; every other character takes
// four (lead byte, digit 0x30-0x39, lead byte, digit). The engine keeps text as bytes of
// this code page; these helpers are the only place that knows its structure and its
// mapping to UTF-16. None of them ever splits a character. Any thread may call them at
// any time: each thread converts with converters of its own (the scenario check converts
// on its worker while the window draws).
#pragma once
#include <cstddef>

#include "platform/Types.h"

namespace codepage {

// A byte that starts a character of two or four bytes.
constexpr bool IsLeadByte(BYTE b) { return b >= 0x81 && b <= 0xFE; }
// The second and fourth byte of a four-byte character.
constexpr bool IsDigitByte(BYTE b) { return b >= 0x30 && b <= 0x39; }

// Bytes of the character at p (1, 2 or 4), never reaching end (p < end): a lead byte
// followed by digit, lead byte, digit is one character of four; otherwise a lead byte takes
// the byte after it, whatever that is; a lead byte with nothing after it stands alone.
inline int CharLength(const char* p, const char* end) {
  if (!IsLeadByte(BYTE(p[0])) || end - p < 2) return 1;
  if (end - p >= 4 && IsDigitByte(BYTE(p[1])) && IsLeadByte(BYTE(p[2])) &&
      IsDigitByte(BYTE(p[3])))
    return 4;
  return 2;
}

// Start of the character that ends at or runs over p - 1 (start when p <= start), with
// characters counted from start. A byte that is neither a lead byte nor a digit always ends
// its character, so only the run of such bytes before p is read again.
const char* PrevChar(const char* p, const char* start);

// Converts code-page bytes to UTF-16. srcLen -1 means up to and including the zero byte.
// With dst null (or dstLen 0) only the number of units needed is returned. A sequence
// that does not map becomes '?'. Returns the number of units written, or 0 when dst is
// too small (nothing partial is promised then).
int ToUtf16(const char* src, int srcLen, char16_t* dst, int dstLen);

// Converts UTF-16 to code-page bytes; what has no place (a lone surrogate) becomes '?',
// and *usedDefault (when given) is set to true. Same length and size-query rules. The euro
// sign is the single byte 0x80, as in GBK files, and that byte reads back as the euro sign.
int FromUtf16(const char16_t* src, int srcLen, char* dst, int dstLen,
              bool* usedDefault = nullptr);

// In-place letter-case changes of n bytes (or up to the zero byte with n -1). Only
// single-byte letters change; a character of two or four bytes is left as it is even when
// one of its bytes looks like a letter.
void LowerBuff(char* s, int n);
void UpperBuff(char* s, int n);
inline void MbsLower(char* s) { LowerBuff(s, -1); }

// Case-blind comparisons that fold only single-byte letters; <0, 0, >0 like strcmp.
int StrNICmp(const char* a, const char* b, std::size_t n);
int StrICmp(const char* a, const char* b);

}  // namespace codepage

// The names the engine's code uses for these roles.
inline bool IsDBCSLeadByte(BYTE b) { return codepage::IsLeadByte(b); }
inline void CharLowerBuffA(char* s, int n) { codepage::LowerBuff(s, n); }
inline void CharUpperBuffA(char* s, int n) { codepage::UpperBuff(s, n); }
