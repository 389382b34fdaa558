#include "syntax/CharClass.h"

#include <algorithm>
#include <vector>

#include "base/TypeInfo.h"
#include "platform/CodePage.h"

namespace syntax {

namespace {

int Length(const char* p, const char* end) { return codepage::CharLength(p, end); }

// The byte offset of `caret` counted from the start of its logical line, and that
// line's head index.
TextPos ToHead(const EditLine* lines, TextPos caret) {
  const EditLine& line = lines[caret.nLine];
  if (!(line.flags & ELF_CONTINUATION)) return caret;
  int head = caret.nLine - line.nSpan;
  return TextPos{caret.nOffset + int(line.pText - lines[head].pText), head};
}

// An offset counted from a head line's start, turned into the display line holding it;
// an offset equal to a segment's length stays at the end of that segment.
TextPos Locate(const EditLine* lines, int nLines, int head, int offset) {
  int i = head;
  while (i < nLines - 1 && offset - lines[i].nLength > 0 &&
         (lines[i + 1].flags & ELF_CONTINUATION)) {
    offset -= lines[i].nLength;
    ++i;
  }
  return TextPos{offset, i};
}

bool ValidCaret(const EditLine* lines, int nLines, TextPos caret) {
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
    if (p <= m_start) return m_start;
    if (m_starts.size() >= 2 && p > m_starts.front() && p <= m_starts.back()) {
      auto above = std::lower_bound(m_starts.begin(), m_starts.end(), p);
      return *(above - 1);
    }
    const char* r = codepage::PrevChar(p, m_start);
    // Read the run's characters up to p once; the next steps down are looked up.
    const char* sync = p - 2;
    while (sync >= m_start && (codepage::IsLeadByte(BYTE(*sync)) ||
                               codepage::IsDigitByte(BYTE(*sync))))
      --sync;
    sync = sync < m_start ? m_start : sync + 1;
    if (r - sync > 8) {
      m_starts.clear();
      for (const char* q = sync; q < p; q += Length(q, p)) m_starts.push_back(q);
      m_starts.push_back(p);
    }
    return r;
  }

 private:
  const char* m_start;
  std::vector<const char*> m_starts;  // character starts, ascending, of the last run read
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

TextPos SnapToCharBoundary(const EditLine* lines, int nLines, TextPos pos) {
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
  q = walk.Prev(q);
  const bool delimiterRun = IsDelimiterAt(scheme, q, p);
  for (;;) {
    if (q <= start) return q;
    q = walk.Prev(q);
    if (IsBlankByte(*q) || IsDelimiterAt(scheme, q, p) != delimiterRun)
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
  while (w > start) {
    const char* q = walk.Prev(w);
    if (IsBlankByte(*q) || IsDelimiterAt(scheme, q, w)) break;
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

TextPos GetPrevCaretPos(const CMyEditTypeInfo* scheme, const EditLine* lines, int nLines,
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

TextPos GetNextCaretPos(const CMyEditTypeInfo* scheme, const EditLine* lines, int nLines,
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
