// Byte-level character stepping, character classes and word boundaries.
//
// Text is code-page bytes: a character is one byte, a lead byte and its trail byte, or the
// four bytes lead, digit, lead, digit (codepage::CharLength). Nothing here decodes to wide
// characters;
// every operation takes the bound it must not cross, since lines are not zero-terminated.
// Classes: blank (space, tab), delimiter (a code in the scheme's delimiter set) and word
// character (everything else). A null scheme has no delimiters.
//
// The view's caret steps are written over the display-line array so that the view only
// adds the caret and the pixel mapping.
#pragma once
#include "engine/EditLine.h"
#include "platform/Types.h"

class CMyEditTypeInfo;

namespace syntax {

inline bool IsBlankByte(char c) { return c == ' ' || c == '\t'; }

// Code of the character at p: lead + 256 * trail for a double-byte character (a four-byte
// one by its first two bytes), else the byte value. A lead byte with no room for its trail
// before `end` is a single byte.
WORD CharCodeAt(const char* p, const char* end);
// Bytes of the character at p (1, 2 or 4), bounded by end.
int CharLengthAt(const char* p, const char* end);

const char* GetNextCharPos(const char* p, const char* end);
const char* GetPrevCharPos(const char* p, const char* start);
// The largest byte count <= maxLen that surely does not end inside a character (no byte
// past maxLen is read).
int CountWholeCharBytes(const char* data, int maxLen);
// Clamps a display position into the array and moves an offset that points at a trail
// byte forward to the end of its character.
TextPos SnapToCharBoundary(ConstLineRecords lines, int nLines, TextPos pos);

bool IsDelimiterCode(const CMyEditTypeInfo* scheme, WORD code);
bool IsDelimiterAt(const CMyEditTypeInfo* scheme, const char* p, const char* end);

const char* SkipBlanksBackward(const char* p, const char* start);
const char* SkipBlanksForward(const char* p, const char* end);

// Ctrl+Left / Ctrl+Right within one line; null when either argument is null.
const char* FindPrevWordStart(const CMyEditTypeInfo* scheme, const char* p, const char* start);
const char* FindNextWordStart(const CMyEditTypeInfo* scheme, const char* p, const char* end);
// The run of word characters around p (double click).
const char* GetWordRunStart(const CMyEditTypeInfo* scheme, const char* p, const char* start);
const char* GetWordRunEnd(const CMyEditTypeInfo* scheme, const char* p, const char* end);

// One character (or word) left/right of a display position `caret`, stepping inside the
// whole logical line as if it were not wrapped and crossing to the neighbouring display
// line at a logical line's start or end. At the document's start or end the result is the
// caret itself. An offset on a wrap point lands at the end of the earlier segment.
TextPos GetPrevCaretPos(const CMyEditTypeInfo* scheme, ConstLineRecords lines, int nLines,
                        TextPos caret, bool byWord);
TextPos GetNextCaretPos(const CMyEditTypeInfo* scheme, ConstLineRecords lines, int nLines,
                        TextPos caret, bool byWord);

}  // namespace syntax
