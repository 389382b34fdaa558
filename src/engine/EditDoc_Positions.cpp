// Display and logical positions, and reading text out of the line store.
#include <algorithm>
#include <cstring>

#include "engine/EditDoc.h"
#include "platform/CodePage.h"

// Converts between logical positions (a whole line and a byte offset in it) and display positions
// (a wrapped segment and an offset in that), and measures or copies text from the line records.
// NormalizePos goes one way, finding the head record and then the segment; ToLogicalPos goes back,
// finding the head before reading its number. A head's nSpan holds the whole line's byte count,
// while a continuation's nSpan is its distance in records from the head. Without wrapping, logical
// and display line numbers are the same.
BOOL CLumEditDoc::IsValidLogicalLine(int l) const { return l >= 0 && l < m_nLogicalLines; }

int CLumEditDoc::GetLogicalLength(int l) const {
  TextPos p{0, l};
  LogicalToDisplay(p);
  return p.nLine < m_nLines ? Line(p.nLine).nSpan : 0;
}

BOOL CLumEditDoc::IsValidLogicalPos(int l, int off) const {
  return IsValidLogicalLine(l) && off >= 0 && off <= GetLogicalLength(l);
}

int CLumEditDoc::ClampLogicalLine(int l) const {
  // The outer max comes last so that a count of zero gives 0, not -1.
  return std::max(0, std::min(l, m_nLogicalLines - 1));
}

int CLumEditDoc::ClampLogicalOffset(int l, int off) const {
  return std::max(0, std::min(off, GetLogicalLength(ClampLogicalLine(l))));
}

int CLumEditDoc::ClampLine(int i) const { return std::max(0, std::min(i, m_nLines - 1)); }

int CLumEditDoc::ClampOffset(int i, int off) const {
  if (i < 0 || i >= m_nLines) return 0;
  return std::max(0, std::min(off, Line(i).nLength));
}

void CLumEditDoc::NormalizePos(TextPos& pos) const {
  if (!IsValidLogicalPos(pos.nLine, pos.nOffset)) {
    // The line is clamped first because the offset's upper bound is that line's length.
    pos.nLine = ClampLogicalLine(pos.nLine);
    pos.nOffset = ClampLogicalOffset(pos.nLine, pos.nOffset);
  }
  LogicalToDisplay(pos);
  LocateSegment(pos);
}

// Changes only the line on success; the offset stays counted from the head until LocateSegment
// splits it.
void CLumEditDoc::LogicalToDisplay(TextPos& pos) const {
  if (pos.nLine < 0 || pos.nLine >= m_nLogicalLines || pos.nLine >= m_nLines) {
    pos = TextPos{0, 0};
    return;
  }
  if (m_nWrapMode == WRAP_NONE) return;
  const int target = pos.nLine;
  // A head can never stand before its own number.
  int lo = target, hi = m_nLines;
  // Numbering that is intact finds the head in log2(lines) steps; anything longer, or a
  // probe outside the array, means broken numbering and ends in a plain scan.
  for (int step = 0; step < 64 && lo >= 0 && lo <= hi; ++step) {
    int mid = lo + (hi - lo) / 2;
    if (mid < 0 || mid >= m_nLines) break;
    // Numbers are compared on heads only. With heads at records 0, 1 and 4 of five, target 2
    // probes record 3, steps back to head 1 (number 1), then probes 4 and finds it.
    int h = GetHeadLine(mid);
    int n = Line(h).nLogical;
    if (n > target) hi = mid - 1;
    else if (n < target) lo = mid + 1;
    else {
      pos.nLine = h;
      return;
    }
  }
  for (int i = 0; i < m_nLines; ++i) {
    if (!(Line(i).flags & ELF_CONTINUATION) && Line(i).nLogical == target) {
      pos.nLine = i;
      return;
    }
  }
  pos = TextPos{0, 0};
}

// Expects an offset within the logical line, since it doesn't check where that line ends. With
// segments of 10, 10 and 5 bytes, offset 23 becomes 13, then 3 on the third segment.
void CLumEditDoc::LocateSegment(TextPos& pos) const {
  if (m_nWrapMode == WRAP_NONE || pos.nLine < 0 || pos.nLine >= m_nLines - 1) return;
  for (;;) {
    int rest = pos.nOffset - Line(pos.nLine).nLength;
    // An offset at a segment's end stays there rather than at the next one's start.
    if (rest <= 0) return;
    pos.nOffset = rest;
    ++pos.nLine;
    if (pos.nLine == m_nLines - 1) return;
  }
}

void CLumEditDoc::ToHeadLine(TextPos& pos) const {
  if (pos.nLine < 0 || pos.nLine >= m_nLines) return;
  const EditLine& line = Line(pos.nLine);
  if (!(line.flags & ELF_CONTINUATION)) return;
  const EditLine& head = Line(pos.nLine - line.nSpan);
  pos.nLine -= line.nSpan;
  // Segments point into the head's bytes, so the pointer difference is the segment's start within
  // the line.
  pos.nOffset += int(line.pText - head.pText);
}

void CLumEditDoc::DisplayToLogicalLine(TextPos& pos) const {
  // RenumberLines leaves nLogical untouched when wrapping is off, so it must not be read then.
  if (m_nWrapMode == WRAP_NONE || pos.nLine < 0 || pos.nLine >= m_nLines) return;
  pos.nLine = Line(pos.nLine).nLogical;
}

void CLumEditDoc::ToLogicalPos(TextPos& pos) const {
  ToHeadLine(pos);
  DisplayToLogicalLine(pos);
}

int CLumEditDoc::GetHeadLine(int i) const {
  const EditLine& line = Line(i);
  return (line.flags & ELF_CONTINUATION) ? i - line.nSpan : i;
}

int CLumEditDoc::GetPrevHead(int i) const {
  int head = GetHeadLine(i);
  // The record before a head is the previous line's last segment, which leads to that line's head.
  return head <= 0 ? -1 : GetHeadLine(head - 1);
}

int CLumEditDoc::GetNextHead(int i) const {
  for (int j = i + 1; j < m_nLines; ++j)
    if (!(Line(j).flags & ELF_CONTINUATION)) return j;
  return -1;
}

int CLumEditDoc::CountDisplayLines(int i) const {
  int head = GetHeadLine(i);
  int next = GetNextHead(head);
  return (next < 0 ? m_nLines : next) - head;
}

// Counts bytes, with one for each break whatever its style. An invalid position gives 0, the same
// as the document's start.
int CLumEditDoc::GetCharIndex(TextPos pos) const {
  if (pos.nLine < 0 || pos.nLine >= m_nLines) return 0;
  if (pos.nOffset < 0 || pos.nOffset > Line(pos.nLine).nLength) return 0;
  int index = 0;
  for (int i = 0; i < pos.nLine; ++i) {
    index += Line(i).nLength;
    if (Line(i).flags & ELF_HAS_EOL) ++index;
  }
  return index + pos.nOffset;
}

void CLumEditDoc::GetPosFromCharIndex(int n, TextPos& pos) const {
  if (m_nLines <= 0) {
    pos = TextPos{0, 0};
    return;
  }
  int rest = std::max(n, 0);
  for (int i = 0; i < m_nLines; ++i) {
    rest -= Line(i).nLength;
    if (rest <= 0) {
      pos = TextPos{Line(i).nLength + rest, i};
      return;
    }
    if (Line(i).flags & ELF_HAS_EOL) --rest;
  }
  pos = TextPos{Line(m_nLines - 1).nLength, m_nLines - 1};
}

// ---------------------------------------------------------------------------------------
// Text access

std::string_view CLumEditDoc::LogicalLineText(int l) const {
  if (!IsValidLogicalLine(l)) return {};
  TextPos p{0, l};
  LogicalToDisplay(p);
  if (p.nLine >= m_nLines) return {};
  const EditLine& head = Line(p.nLine);
  if (head.nSpan <= 0 || !head.pText) return {};
  return {head.pText, std::size_t(head.nSpan)};
}

int CLumEditDoc::GetLineText(int l, char* dst, int cap) const {
  if (!dst || cap <= 0) return 0;
  dst[0] = 0;
  if (!IsValidLogicalLine(l)) return 0;
  TextPos p{0, l};
  LogicalToDisplay(p);
  if (p.nLine >= m_nLines) return 0;
  const EditLine& head = Line(p.nLine);
  const char* src = head.pText;
  // One byte is kept for the terminator: with cap 4 and two-byte characters, only one character
  // fits.
  int len = head.nSpan, limit = cap - 1, n = 0;
  while (n < len) {
    int size = codepage::CharLength(src + n, src + len);
    if (n + size > limit) break;  // never part of a character
    n += size;
  }
  // An empty line may have a null pText, which must not reach memcpy.
  if (n > 0) std::memcpy(dst, head.pText, std::size_t(n));
  dst[n] = 0;
  return n;
}

const char* CLumEditDoc::GetEolText(int type) {
  switch (type) {
    case EOL_LF: return "\n";
    case EOL_CR: return "\r";
    default: return "\r\n";
  }
}

const char16_t* CLumEditDoc::GetEolTextW(int type) {
  switch (type) {
    case EOL_LF: return u"\n";
    case EOL_CR: return u"\r";
    default: return u"\r\n";
  }
}

// Must agree with GetEolText, where unknown types also mean CR LF.
int CLumEditDoc::GetEolSize(int type) { return (type == EOL_LF || type == EOL_CR) ? 1 : 2; }

// Takes display positions with from not after to. Wrapped segments without ELF_HAS_EOL add no
// break.
int CLumEditDoc::GetTextLength(TextPos from, TextPos to, int eolType) const {
  if (from.nLine == to.nLine) return to.nOffset - from.nOffset;
  int eol = GetEolSize(eolType);
  int total = Line(from.nLine).nLength - from.nOffset + to.nOffset;
  for (int i = from.nLine; i < to.nLine; ++i) {
    if (i > from.nLine) total += Line(i).nLength;
    if (Line(i).flags & ELF_HAS_EOL) total += eol;
  }
  return total;
}

// Writes no terminator and returns the bytes copied. A cap equal to GetTextLength for the same
// range and style holds everything.
int CLumEditDoc::CopyText(TextPos from, TextPos to, char* dst, int cap, int eolType) const {
  if (!dst || cap <= 0) return 0;
  if (from.nLine == to.nLine) {
    int n = std::min(cap, to.nOffset - from.nOffset);
    if (n <= 0) return 0;
    std::memcpy(dst, Line(from.nLine).pText + from.nOffset, std::size_t(n));
    return n;
  }
  const char* eolText = GetEolText(eolType);
  const int eol = GetEolSize(eolType);
  int written = 0;
  for (int i = from.nLine; i < to.nLine; ++i) {
    const EditLine& line = Line(i);
    int start = i == from.nLine ? from.nOffset : 0;
    int n = std::min(cap - written, line.nLength - start);
    if (n > 0) {
      std::memcpy(dst + written, line.pText + start, std::size_t(n));
      written += n;
    }
    if (written == cap) return written;
    if (line.flags & ELF_HAS_EOL) {
      // A break that does not fit whole ends the copy: the lines must not run together.
      if (cap - written < eol) return written;
      std::memcpy(dst + written, eolText, std::size_t(eol));
      written += eol;
    }
  }
  // The last line gives only its bytes before to.nOffset, and never its break.
  int n = std::min(cap - written, to.nOffset);
  if (n > 0) {
    std::memcpy(dst + written, Line(to.nLine).pText, std::size_t(n));
    written += n;
  }
  return written;
}
