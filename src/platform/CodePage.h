// The active ANSI code page (936). The engine keeps text as bytes of this code page; these
// helpers are the only place that knows its double-byte structure and its mapping to
// UTF-16. None of them ever splits a lead byte from its trail byte.
#pragma once
#include <cstddef>

#include "platform/Types.h"

namespace codepage {

// A byte that starts a double-byte character.
constexpr bool IsLeadByte(BYTE b) { return b >= 0x81 && b <= 0xFE; }

// Converts code-page bytes to UTF-16. srcLen -1 means up to and including the zero byte.
// With dst null (or dstLen 0) only the number of units needed is returned. A sequence
// that does not map becomes '?'. Returns the number of units written, or 0 when dst is
// too small (nothing partial is promised then).
int ToUtf16(const char* src, int srcLen, char16_t* dst, int dstLen);

// Converts UTF-16 to code-page bytes; characters the code page cannot hold become '?',
// and *usedDefault (when given) is set to true. Same length and size-query rules.
int FromUtf16(const char16_t* src, int srcLen, char* dst, int dstLen,
              bool* usedDefault = nullptr);

// In-place letter-case changes of n bytes (or up to the zero byte with n -1). Only
// single-byte letters change; a double-byte character is left as it is even when its
// trail byte looks like a letter.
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
