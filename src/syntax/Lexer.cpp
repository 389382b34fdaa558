/*
 * Cuts a display line into coloured pieces for a painter, and works out which comment or string is
 * still open where the next line begins. The constructor boils the scheme down to per-byte tables
 * and six marker slots, so that the scans try the costlier marker, delimiter and keyword tests
 * only where a first byte allows them. UpdateLexStates chains ComputeLineEndState down the line
 * array and leaves each result in the next line's flags, where LexLine reads it; it therefore has
 * to run before the lines are lexed. ComputeLineEndState and LexLine follow the same rules for
 * opening and closing markers, and a change to one needs the same change in the other, or colours
 * and carried states disagree.
 */
#include "syntax/Lexer.h"

#include <cstring>

#include "base/EditGlobals.h"
#include "platform/CodePage.h"
#include "syntax/CharClass.h"
#include "base/TypeInfo.h"

namespace {

// Carry-in bits in the order that decides between several set at once.
constexpr std::uint32_t kStateOrder[6] = {LEX_LINECOMMENT1, LEX_LINECOMMENT2, LEX_BLOCK1,
                                          LEX_BLOCK2, LEX_STRING1, LEX_STRING2};
// Indexed by slot number, in the same order as kBySlot in StateForSlot; reorder them together.
constexpr int kSlotColor[6] = {CLR_LINECOMMENT1, CLR_LINECOMMENT2, CLR_BLOCKCOMMENT1,
                               CLR_BLOCKCOMMENT2, CLR_STRING1, CLR_STRING2};

// Relies on the line comment slots having the lowest numbers. A slot of -1 would pass as well, so
// it must be handed a real slot.
bool IsLineCommentSlot(int slot) { return slot <= MARK_LINECOMMENT2; }
bool IsBlockSlot(int slot) { return slot == MARK_BLOCKCOMMENT1 || slot == MARK_BLOCKCOMMENT2; }

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

// A class of 0 means a plain word character, which LexLine skips without further tests. Bits are
// combined, since one byte can be, say, both a delimiter and the start of a marker. With a null
// scheme only lead bytes and blanks are classed, and the other members keep their defaults.
CLineLexer::CLineLexer(const CMyEditTypeInfo* scheme) : m_pScheme(scheme) {
  for (int b = 0; b < 256; ++b)
    if (theEditGlobals.IsLead(BYTE(b))) m_class[b] |= kLead;
  m_class[BYTE(' ')] |= kBlank;
  m_class[BYTE('\t')] |= kBlank;
  if (!scheme) return;

  // A double-byte delimiter can only begin with its own low byte, a lead byte; the lead
  // is then marked as a candidate and the full code decides.
  for (const WORD* d = scheme->delimiters; *d; ++d) {
    BYTE low = BYTE(*d & 0xFF);
    if (*d < 256 || (m_class[low] & kLead)) m_class[low] |= kDelim;
  }
  for (int slot = 0; slot < 6; ++slot) {
    const MarkerPair* m = scheme->markers[slot];
    if (!m) continue;
    Slot& s = m_slots[slot];
    s.open = m->openText;
    // A missing string gets length 0 whatever the pair says, and the matching code takes length 0
    // as "no such marker".
    s.openLength = m->openText ? m->openLength : 0;
    s.openLower = m->openFirstLower;
    s.openUpper = m->openFirstUpper;
    s.close = m->closeText;
    s.closeLength = m->closeText ? m->closeLength : 0;
    s.closeLower = m->closeFirstLower;
    s.closeUpper = m->closeFirstUpper;
    if (s.openLength > 0) {
      // The low byte of a character code is its first byte, so this also covers markers beginning
      // with a double-byte character. Both cases are entered even for case-sensitive markers;
      // SameText decides later.
      m_class[s.openLower & 0xFF] |= kMark;
      m_class[s.openUpper & 0xFF] |= kMark;
    }
  }
  // Most words (numbers, quoted values) cannot be keywords by their first byte alone.
  for (const KeywordEntry* head : scheme->keywords.buckets) {
    for (const KeywordEntry* e = head; e; e = e->next) {
      if (e->classIndex == -1 || e->length <= 0) continue;
      m_keyStart[BYTE(e->Text()[0])] |= e->length >= 2 ? kKeyword | kLongKeyword : kKeyword;
    }
  }
  m_escape = scheme->escapeChar;
  m_caseSensitive = scheme->keywords.caseSensitiveMarkers != 0;
  // Must stay at least 1, because the column arithmetic takes a remainder by it.
  m_nTabWidth = scheme->tabWidth > 0 ? scheme->tabWidth : 1;
}

std::uint32_t CLineLexer::StateForSlot(int slot) {
  static constexpr std::uint32_t kBySlot[6] = {LEX_LINECOMMENT1, LEX_LINECOMMENT2, LEX_BLOCK1,
                                               LEX_BLOCK2, LEX_STRING1, LEX_STRING2};
  return slot >= 0 && slot < 6 ? kBySlot[slot] : 0;
}

// Matches one single bit. A value with two state bits set gives -1, so flags have to go through
// CarryState first.
int CLineLexer::SlotForState(std::uint32_t state) {
  for (int slot = 0; slot < 6; ++slot)
    if (StateForSlot(slot) == state) return slot;
  return -1;
}

std::uint32_t CLineLexer::CarryState(std::uint32_t flags) {
  if (!(flags & LEX_STATE_MASK)) return 0;
  for (std::uint32_t bit : kStateOrder)
    if (flags & bit) return bit;
  return 0;
}

bool CLineLexer::IsDelimiter(const char* p, const char* end) const {
  BYTE cls = m_class[BYTE(*p)];
  if (!(cls & kDelim)) return false;
  // For a lead byte the delimiter bit only says that some delimiter may begin here; the whole code
  // is looked up.
  if (!(cls & kLead)) return true;
  return syntax::IsDelimiterCode(m_pScheme, syntax::CharCodeAt(p, end));
}

// Counts the escape characters right before p, stepping back by whole characters: a
// trail byte that happens to equal the escape character is not one.
bool CLineLexer::IsEscaped(const char* lineStart, const char* p) const {
  if (m_escape == 0) return false;
  int count = 0;
  for (const char* q = p; q > lineStart;) {
    const char* prev = syntax::GetPrevCharPos(q, lineStart);
    if (syntax::CharCodeAt(prev, q) != m_escape) break;
    ++count;
    q = prev;
  }
  // Escapes cancel in pairs: after two backslashes the next character is not escaped (2 & 1 is 0),
  // after three it is (3 & 1 is 1).
  return (count & 1) != 0;
}

bool CLineLexer::SameText(const char* marker, const char* p, int length) const {
  if (m_caseSensitive) return std::memcmp(marker, p, std::size_t(length)) == 0;
  return codepage::StrNICmp(marker, p, std::size_t(length)) == 0;
}

bool CLineLexer::MatchMarkerOpen(const char* lineStart, const char* p, const char* end,
                                 int slot) const {
  if (slot < 0 || slot >= 6) return false;
  const Slot& s = m_slots[slot];
  // The length test comes first so that SameText does not read past end.
  if (s.openLength <= 0 || s.openLength > end - p) return false;
  return SameText(s.open, p, s.openLength) && !IsEscaped(lineStart, p);
}

bool CLineLexer::MatchMarkerClose(const char* lineStart, const char* p, const char* end,
                                  int slot) const {
  if (slot < 0 || slot >= 6) return false;
  const Slot& s = m_slots[slot];
  if (s.closeLength <= 0 || s.closeLength > end - p) return false;
  return SameText(s.close, p, s.closeLength) && !IsEscaped(lineStart, p);
}

// Steps by whole characters, so a trail byte equal to the closer's first byte cannot begin a
// match. With a double quote as both markers and backslash as escape, the six bytes "a\"b" scanned
// with skipOpen start at offset 1, pass the escaped quote at 3, match at 5 and give offset 6.
const char* CLineLexer::FindMarkerClose(const char* lineStart, const char* from,
                                        const char* end, bool skipOpen, int slot) const {
  if (slot < 0 || slot >= 6 || !HasClose(slot)) return lineStart;
  const Slot& s = m_slots[slot];
  // Where opener and closer are the same string, a search starting on the opener would take it for
  // its own closer.
  const char* q = skipOpen ? from + s.openLength : from;
  while (q < end) {
    WORD code = syntax::CharCodeAt(q, end);
    if ((code == s.closeLower || code == s.closeUpper) && MatchMarkerClose(lineStart, q, end, slot))
      return q + s.closeLength;
    q = syntax::GetNextCharPos(q, end);
  }
  return nullptr;
}

bool CLineLexer::EndsWithOddEscapes(const char* lineStart, const char* end) const {
  // A single-byte escape can only end the line as its last byte: a character of two or
  // more bytes has a larger code. Most lines are settled without walking back.
  if (m_escape == 0 || !lineStart || end <= lineStart) return false;
  if (m_escape < 256 && BYTE(end[-1]) != m_escape) return false;
  return IsEscaped(lineStart, end);
}

bool CLineLexer::IsNumberToken(const char* text, int length) {
  if (!text) return false;
  // A negative length asks for a zero-terminated text to be measured.
  if (length < 0) length = int(std::strlen(text));
  if (length <= 0) return false;
  if (length >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    for (int i = 2; i < length; ++i)
      if (!IsHexDigit(text[i])) return false;
    return true;
  }
  for (int i = 0; i < length; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

// The lowest matching slot wins, not the longest marker: with "#" in slot 0 and "#{" in slot 2,
// the text "#{" opens slot 0.
int CLineLexer::OpeningSlotAt(const char* lineStart, const char* p, const char* end) const {
  WORD code = syntax::CharCodeAt(p, end);
  for (int slot = 0; slot < 6; ++slot) {
    const Slot& s = m_slots[slot];
    if (s.openLength > 0 && (code == s.openLower || code == s.openUpper) &&
        MatchMarkerOpen(lineStart, p, end, slot))
      return slot;
  }
  return -1;
}

const char* CLineLexer::CloseAfterOpen(const char* lineStart, const char* p, const char* end,
                                       int slot) const {
  // A slot without a closing string runs to the end of its line.
  if (!HasClose(slot)) return nullptr;
  return FindMarkerClose(lineStart, p, end, true, slot);
}

std::uint32_t CLineLexer::ComputeLineEndState(const char* text, int length,
                                              std::uint32_t flags) const {
  // An empty line can still hand on an open block comment, because the carried state is examined
  // before the byte scan.
  if (!text || length < 0) length = 0;
  const char* end = text + length;
  const bool hasEol = (flags & ELF_HAS_EOL) != 0;
  auto continues = [&] { return !hasEol || EndsWithOddEscapes(text, end); };
  // Without a block comment that has a closing string, only an unclosed construct on a
  // line that goes on (wrapped, or its break escaped) reaches the next line; every other
  // line ends with nothing open, whatever it holds. This keeps the state pass over a huge
  // file (the first jump to its end) to a look at each line's last bytes.
  const bool blockCarries =
      (m_slots[MARK_BLOCKCOMMENT1].openLength > 0 && HasClose(MARK_BLOCKCOMMENT1)) ||
      (m_slots[MARK_BLOCKCOMMENT2].openLength > 0 && HasClose(MARK_BLOCKCOMMENT2));
  if (!blockCarries && !continues()) return 0;
  // What an open construct of `slot` leaves for the next line when its line ends.
  auto carry = [&](int slot) -> std::uint32_t {
    const std::uint32_t state = StateForSlot(slot);
    // A block comment that can be closed passes through any line end, escaped or not.
    if (IsBlockSlot(slot) && HasClose(slot)) return state;
    // A block or string with no closing string crosses a wrap but stops at a real line break, even
    // an escaped one.
    if (!IsLineCommentSlot(slot) && !HasClose(slot)) return hasEol ? 0 : state;
    // Line comments and closable strings go on over a wrap or an escaped break: one backslash
    // before the break carries the state, two do not.
    return continues() ? state : 0;
  };

  const char* p = text;
  if (std::uint32_t state = CarryState(flags)) {
    int slot = SlotForState(state);
    if (IsLineCommentSlot(slot)) return carry(slot);
    if (HasClose(slot)) {
      // The opener stands on an earlier line, so nothing is skipped and a closer at the very first
      // byte counts.
      const char* e = FindMarkerClose(text, text, end, false, slot);
      if (!e) return carry(slot);
      p = e;
    } else if (m_slots[slot].openLength > 0) {
      return carry(slot);
    }
    // An empty slot closes nothing: the line is scanned from its start.
  }

  while (p < end) {
    BYTE cls = m_class[BYTE(*p)];
    if (cls & kMark) {
      int slot = OpeningSlotAt(text, p, end);
      if (slot >= 0) {
        if (IsLineCommentSlot(slot)) return carry(slot);
        const char* q = CloseAfterOpen(text, p, end, slot);
        if (!q) return carry(slot);
        p = q;
        continue;
      }
    }
    // A trail byte is passed together with its lead, since it may equal the first byte of a
    // marker.
    p += (cls & kLead) ? codepage::CharLength(p, end) : 1;
  }
  return 0;
}

bool CLineLexer::UpdateLexStates(int target, int last, int prevValid, int& valid,
                                 LineRecords lines) const {
  if (!lines || last < 0) return false;
  if (target < 0) target = 0;
  if (target > last) target = last;
  int v = valid;
  if (v <= 0 || v > last) {
    lines[0].flags &= ~std::uint32_t(LEX_STATE_MASK);
    v = -1;
  }
  if (v + 1 >= target || v + 1 >= last) return false;

  const EditLine* from = &lines[v + 1];
  std::uint32_t state = ComputeLineEndState(from->pText, from->nLength, from->flags);
  bool changed = false;
  for (int k = v + 2; k <= target; ++k) {
    EditLine& line = lines[k];
    // The old state has to be compared before the next statement overwrites it.
    if (k <= prevValid && (line.flags & LEX_STATE_MASK) != state) changed = true;
    line.flags = (line.flags & ~std::uint32_t(LEX_STATE_MASK)) | state;
    state = ComputeLineEndState(line.pText, line.nLength, line.flags);
  }
  valid = target - 1;
  return changed;
}

const KeywordEntry* CLineLexer::ColoredKeyword(const char* text, int length) const {
  if (!m_pScheme || length <= 0 || !(m_keyStart[BYTE(*text)] & kKeyword)) return nullptr;
  const KeywordEntry* kw = m_pScheme->FindKeyword(text, length);
  return kw && kw->classIndex != -1 ? kw : nullptr;
}

// The number test comes first, so a keyword made of digits gets the number colour on screen, and
// its own colour when colorNumbers is off.
int CLineLexer::TokenColor(const char* text, int length, bool colorNumbers) const {
  if (colorNumbers && IsNumberToken(text, length)) return CLR_NUMBER;
  if (const KeywordEntry* kw = ColoredKeyword(text, length)) return kw->classIndex;
  return CLR_TEXT;
}

void CLineLexer::AdvanceColumns(const char* text, int length, int& col) const {
  if (!std::memchr(text, '\t', std::size_t(length))) {
    col += length;
    return;
  }
  for (int i = 0; i < length; ++i) {
    // With a tab width of 4, a tab at column 6 adds 4 - 2 and reaches 8; one at column 8 adds a
    // full 4 and reaches 12.
    if (text[i] == '\t') col += m_nTabWidth - col % m_nTabWidth;
    else ++col;
  }
}

void CLineLexer::LexLine(const EditLine& line, int& col, ILexPainter& painter,
                         bool colorNumbers) const {
  const char* text = line.pText;
  if (!text || line.nLength <= 0) return;
  const char* end = text + line.nLength;

  auto span = [&](const char* from, const char* to, int color) {
    // An empty piece is not reported but returns true, because false would end the line.
    if (to <= from) return true;
    if (!painter.OnSpan(from, int(to - from), color)) return false;
    AdvanceColumns(from, int(to - from), col);
    return true;
  };
  auto token = [&](const char* from, const char* to, int color) {
    if (!painter.OnToken(from, int(to - from), color)) return false;
    // Words are cut at blanks, so the byte count is the column count and no tab needs expanding.
    col += int(to - from);
    return true;
  };
  auto word = [&](const char* from, const char* to) {
    if (to <= from) return true;
    return token(from, to, TokenColor(from, int(to - from), colorNumbers));
  };

  const char* p = text;
  if (std::uint32_t state = CarryState(line.flags)) {
    int slot = SlotForState(state);
    int color = kSlotColor[slot];
    if (IsLineCommentSlot(slot)) {
      span(text, end, color);
      return;
    }
    const char* e;
    if (HasClose(slot)) {
      e = FindMarkerClose(text, text, end, false, slot);
      if (!e) e = end;
    } else {
      // An empty slot yields an empty span, and the line is then lexed from its start, as
      // ComputeLineEndState does.
      e = m_slots[slot].openLength > 0 ? end : text;
    }
    if (!span(text, e, color) || e >= end) return;
    p = e;
  }

  // The bytes from w up to p are a word not yet reported. Each branch below reports it before its
  // own piece, which keeps the painter's calls in text order and col right.
  const char* w = p;
  while (p < end) {
    // Most bytes are plain word characters: one table lookup each.
    while (p < end && m_class[BYTE(*p)] == 0) ++p;
    if (p >= end) break;
    const BYTE cls = m_class[BYTE(*p)];

    // Markers are tried before blanks and delimiters, so a marker may begin with either. When none
    // matches, the byte goes on to the tests below.
    if (cls & kMark) {
      int slot = OpeningSlotAt(text, p, end);
      if (slot >= 0) {
        if (!word(w, p)) return;
        if (IsLineCommentSlot(slot)) {
          span(p, end, kSlotColor[slot]);
          return;
        }
        const char* q = CloseAfterOpen(text, p, end, slot);
        if (!q) q = end;
        if (!span(p, q, kSlotColor[slot])) return;
        p = w = q;
        continue;
      }
    }

    if (cls & kBlank) {
      if (!word(w, p) || !painter.OnBlank(p)) return;
      if (*p == '\t') col += m_nTabWidth - col % m_nTabWidth;
      else ++col;
      p = w = p + 1;
      continue;
    }

    if ((cls & kDelim) && IsDelimiter(p, end)) {
      if (!word(w, p)) return;
      // A keyword may begin with delimiters ("&HEAD"): try the delimiter together with
      // what follows it up to the next blank or delimiter, or with one more delimiter.
      const char* n = Next(p, end);
      const char* tokenEnd = n;
      int color = -1;
      // For "&HEAD x" with "&" a delimiter, t runs to the blank and "&HEAD" is looked up. If it is
      // a coloured keyword it becomes one token; otherwise "&" stands alone and "HEAD" starts the
      // next word. The table spares the lookup when no longer keyword begins with this byte.
      if (m_keyStart[BYTE(*p)] & kLongKeyword) {
        const char* t = n;
        if (t < end && !syntax::IsBlankByte(*t) && IsDelimiter(t, end)) {
          t = Next(t, end);
        } else {
          while (t < end && !syntax::IsBlankByte(*t) && !IsDelimiter(t, end)) t = Next(t, end);
        }
        // Nothing was added when a blank or the line's end follows; a one-byte keyword is still
        // found by TokenColor below.
        if (t != n) {
          if (const KeywordEntry* kw = ColoredKeyword(p, int(t - p))) {
            tokenEnd = t;
            color = colorNumbers && IsNumberToken(p, int(t - p)) ? CLR_NUMBER : kw->classIndex;
          }
        }
      }
      if (color < 0) color = TokenColor(p, int(tokenEnd - p), colorNumbers);
      if (!token(p, tokenEnd, color)) return;
      p = w = tokenEnd;
      continue;
    }

    // A marker or delimiter candidate that failed its test stays in the pending word, so w does
    // not move.
    p = Next(p, end);
  }
  // The last word has no blank, delimiter or marker after it to trigger its report.
  word(w, p < end ? p : end);
}
