// Positions and the display-line record of the line store.
#pragma once
#include <climits>
#include <cstdint>

struct TextBlock;

// A position: byte offset, then line index. Display positions count entries of the line
// array; logical positions count text between line breaks.
struct TextPos {
  int nOffset = 0;
  int nLine = 0;
  friend bool operator==(const TextPos&, const TextPos&) = default;
};

enum : std::uint32_t {
  ELF_CONTINUATION = 0x10000,  // continues the logical line of the display line above
  ELF_HAS_EOL = 0x20000,       // a line break follows this display line
  ELF_LEX_MASK = 0x3F000000,   // lexer carry-in state at the start of the line
};

// One display line.
struct EditLine {
  std::uint32_t flags;
  int nLogical;   // head line with wrap on: its logical line number; otherwise -1
  int nStartCol;  // continuation: visual column it starts at; 0 on head lines
  int nLength;    // bytes shown on this display line, break excluded
  int nSpan;      // head: bytes of the whole logical line; continuation: lines back to head
  int nSelStart;  // selection start within this display line, -1 when none
  int nSelEnd;    // selection end; nLength + 1 when the break is selected too
  char* pText;    // first byte; null when the logical line is empty
  TextBlock* pBlock;  // block holding the logical line's bytes (head lines only)
};

// The display-line records as the document keeps them: one allocation with a gap of unused
// records at the place of the last edit, so a line break moves no record below it. Index i
// is display line i wherever the gap is; nothing outside the store ever sees the gap. An
// array of records without a gap converts to it implicitly.
template <class Rec>
struct BasicLineRecords {
  Rec* base = nullptr;
  int gapStart = INT_MAX;  // records from here on sit gapLen further on
  int gapLen = 0;

  BasicLineRecords() = default;
  BasicLineRecords(Rec* records) : base(records) {}  // NOLINT: a plain array is one
  BasicLineRecords(Rec* records, int start, int len) : base(records), gapStart(start), gapLen(len) {}
  template <class Other>
  BasicLineRecords(const BasicLineRecords<Other>& o)  // NOLINT: mutable to const
      : base(o.base), gapStart(o.gapStart), gapLen(o.gapLen) {}

  Rec& operator[](int i) const { return base[i < gapStart ? i : i + gapLen]; }
  // The same records seen from display line k on (k >= 0).
  BasicLineRecords From(int k) const {
    return {base + k, gapStart == INT_MAX ? INT_MAX : gapStart - k, gapLen};
  }
  explicit operator bool() const { return base != nullptr; }
};
using LineRecords = BasicLineRecords<EditLine>;
using ConstLineRecords = BasicLineRecords<const EditLine>;

// One allocation holding line bytes one after the other.
struct TextBlock {
  int nGarbage;    // bytes given back and not yet reclaimed
  int nThreshold;  // nCapacity / 10
  int nFree;       // bytes never handed out, at the end
  int nCapacity;   // payload bytes
  char* pFree;     // first byte never handed out
  TextBlock* pNext;
  TextBlock* pPrev;
  char* Payload() { return reinterpret_cast<char*>(this + 1); }
};
