// The line lexer: cuts one display line into coloured tokens, marker spans and blanks,
// and keeps the carry-in state (which comment or string is open where a line begins) in
// the top bits of each line's flags.
//
// Everything it knows about the language comes from a scheme. A CLineLexer caches what it
// needs per byte value (blank, delimiter, possible marker start, possible keyword start)
// and points at the scheme's marker strings when it is built, so make one per paint or
// print pass, not one per program: a scheme changed afterwards is not seen, and a marker
// replaced by SetMarker would be read from freed memory. A null scheme lexes every line as
// plain words and blanks.
#pragma once
#include <cstdint>

#include "engine/EditLine.h"
#include "platform/CodePage.h"
#include "platform/Types.h"

class CMyEditTypeInfo;
struct KeywordEntry;

// Carry-in state bits; at most one is set by the state pass. When several are set, the
// first in this order wins: line comments, block comments, strings.
enum : std::uint32_t {
  LEX_STRING1 = 0x01000000,
  LEX_STRING2 = 0x02000000,
  LEX_LINECOMMENT1 = 0x04000000,
  LEX_LINECOMMENT2 = 0x08000000,
  LEX_BLOCK1 = 0x10000000,
  LEX_BLOCK2 = 0x20000000,
  LEX_STATE_MASK = ELF_LEX_MASK,
};

// What a painter receives from LexLine, in text order. The column counter handed to
// LexLine holds the column where each piece starts while its receiver runs; LexLine moves
// it past the piece afterwards (tabs to the next stop, every other byte one column).
// A receiver returns false once the painter's drawing position has passed its right
// edge: nothing after that would be visible, and LexLine stops.
class ILexPainter {
 public:
  virtual ~ILexPainter() = default;
  // A word, a number or a keyword (possibly beginning with delimiters).
  virtual bool OnToken(const char* text, int length, int colorIndex) = 0;
  // Comment or string text; may contain blanks and tabs.
  virtual bool OnSpan(const char* text, int length, int colorIndex) = 0;
  // One space or tab byte between tokens.
  virtual bool OnBlank(const char* blank) = 0;
};

class CLineLexer {
 public:
  explicit CLineLexer(const CMyEditTypeInfo* scheme);

  const CMyEditTypeInfo* Scheme() const { return m_pScheme; }

  // Whether the slot's opening (closing) string starts at p and is not escaped.
  bool MatchMarkerOpen(const char* lineStart, const char* p, const char* end, int slot) const;
  bool MatchMarkerClose(const char* lineStart, const char* p, const char* end, int slot) const;
  // Position just after the first unescaped closing string at or after `from` (moved past
  // the opening string first when skipOpen); null when there is none; lineStart itself
  // when the slot is empty or has no closing string.
  const char* FindMarkerClose(const char* lineStart, const char* from, const char* end,
                              bool skipOpen, int slot) const;
  // An odd number of escape characters right before end. A scheme whose escape
  // character is 0 has none.
  bool EndsWithOddEscapes(const char* lineStart, const char* end) const;

  // Decimal digits, or "0x"/"0X" followed by hexadecimal digits ("0x" alone counts).
  static bool IsNumberToken(const char* text, int length);

  // The carry-in state of the display line after one with these bytes and flags.
  std::uint32_t ComputeLineEndState(const char* text, int length, std::uint32_t flags) const;

  // Brings the carry-in states up to date as far as line `target`, starting after what
  // `valid` says is known (carry-in states of lines 0 .. valid + 1 are right; -1 nothing).
  // Returns true when a line at or before prevValid got a different state, i.e. a line
  // that may already be on screen changed colour. Works on any line array (the
  // document's or a print job's).
  bool UpdateLexStates(int target, int last, int prevValid, int& valid, LineRecords lines) const;

  // Calls the painter's receivers for one display line. `col` starts at the line's
  // nStartCol (the caller sets it). Numbers get their own colour only when colorNumbers
  // (the screen does, printing does not).
  void LexLine(const EditLine& line, int& col, ILexPainter& painter,
               bool colorNumbers = true) const;

  // Colour-table entry of a finished token.
  int TokenColor(const char* text, int length, bool colorNumbers) const;

  // The state bit carried in by a slot (0..5) and back; the state that wins in `flags`.
  static std::uint32_t StateForSlot(int slot);
  static int SlotForState(std::uint32_t state);
  static std::uint32_t CarryState(std::uint32_t flags);

 private:
  enum : BYTE { kBlank = 1, kDelim = 2, kMark = 4, kLead = 8 };
  // m_keyStart bits: some coloured keyword begins with this byte; one of two bytes or more.
  enum : BYTE { kKeyword = 1, kLongKeyword = 2 };
  struct Slot {
    const char* open = nullptr;
    int openLength = 0;
    WORD openLower = 0, openUpper = 0;
    const char* close = nullptr;
    int closeLength = 0;
    WORD closeLower = 0, closeUpper = 0;
  };

  bool IsDelimiter(const char* p, const char* end) const;
  bool IsEscaped(const char* lineStart, const char* p) const;
  bool SameText(const char* marker, const char* p, int length) const;
  // The first slot (0..5) whose opening string starts at p, or -1.
  int OpeningSlotAt(const char* lineStart, const char* p, const char* end) const;
  bool HasClose(int slot) const { return m_slots[slot].closeLength > 0; }
  // Where the scan resumes after the opening marker of `slot` at p, or null when the
  // construct runs to the end of the line.
  const char* CloseAfterOpen(const char* lineStart, const char* p, const char* end,
                             int slot) const;
  const char* Next(const char* p, const char* end) const {
    return (m_class[BYTE(*p)] & kLead) ? p + codepage::CharLength(p, end) : p + 1;
  }
  const KeywordEntry* ColoredKeyword(const char* text, int length) const;
  void AdvanceColumns(const char* text, int length, int& col) const;

  const CMyEditTypeInfo* m_pScheme;
  BYTE m_class[256] = {};
  BYTE m_keyStart[256] = {};
  Slot m_slots[6];
  WORD m_escape = 0;
  bool m_caseSensitive = true;
  int m_nTabWidth = 8;
};
