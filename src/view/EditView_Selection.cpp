// Selections, stream and column, and the text they hold; the primitives every edit of the
// view goes through.
#include <algorithm>
#include <climits>
#include <cstring>

#include "base/EditGlobals.h"
#include "engine/EditDoc.h"
#include "platform/CodePage.h"
#include "syntax/CharClass.h"
#include "view/EditView.h"
#include "view/RowPainter.h"

// ---- Selection ---------------------------------------------------------------------------

namespace {
// A display line's selected end when its whole rest is selected: the break too, if any.
int LineEnd(const EditLine& line) {
  // The break counts as one position here, whatever its size in bytes. An end greater than nLength
  // therefore means that the break is selected, and other methods test for exactly that.
  return (line.flags & ELF_HAS_EOL) ? line.nLength + 1 : line.nLength;
}
}  // namespace

// Gives the end of the selection that the caret is not on, or the caret itself when nothing is
// selected. Ends past the text are cut to nLength first, or an end on a line break would never
// equal the caret.
void CLumEditView::GetAnchor(TextPos* out) {
  if (!out) return;
  if (m_nSelFirstLine == -1) {
    *out = m_caret;
    return;
  }
  const auto lines = m_pEditDoc->Records();
  const EditLine& f = lines[m_nSelFirstLine];
  const EditLine& l = lines[m_nSelLastLine];
  const TextPos s{std::min(f.nLength, f.nSelStart), m_nSelFirstLine};
  const TextPos e{std::min(l.nLength, l.nSelEnd), m_nSelLastLine};
  *out = s == m_caret ? e : s;
}

// Makes a stream selection between the given anchor and m_caret, so a caller must set m_caret
// first, as SelectRange does. Either may come first in the text. The range is stored twice: as
// first and last line in the view, and as start and end offsets in each line record.
void CLumEditView::SetSelection(int anchorOffset, int anchorLine) {
  if (!m_pEditDoc || DocLineCount() <= 0) return;
  CLumEditDoc& doc = *m_pEditDoc;
  const int oldFirst = m_nSelFirstLine, oldLast = m_nSelLastLine;
  TextPos a{0, doc.ClampLine(anchorLine)};
  a.nOffset = doc.ClampOffset(a.nLine, anchorOffset);
  TextPos c{0, doc.ClampLine(m_caret.nLine)};
  c.nOffset = doc.ClampOffset(c.nLine, m_caret.nOffset);
  const bool anchorFirst = a.nLine < c.nLine || (a.nLine == c.nLine && a.nOffset <= c.nOffset);
  const TextPos s = anchorFirst ? a : c;
  const TextPos e = anchorFirst ? c : a;

  int first = s.nLine, last = e.nLine, count = 0;
  auto lines = doc.Records();
  if (first == last) {
    lines[first].nSelStart = s.nOffset;
    lines[first].nSelEnd = e.nOffset;
    count = e.nOffset - s.nOffset;
    // An empty range is kept as no selection at all, with -1 in both line members.
    if (count == 0) first = last = -1;
  } else {
    for (int i = first; i <= last; ++i) {
      EditLine& ln = lines[i];
      ln.nSelStart = i == first ? s.nOffset : 0;
      ln.nSelEnd = i == last ? e.nOffset : LineEnd(ln);
      if (i == last) {
        count += e.nOffset;
      } else {
        // Real break sizes go into the byte count. From offset 2 of a 5-byte line ended by CR LF
        // to offset 3 of the next: 3 + 2 + 3 = 8. A wrapped row has no break and adds only its
        // text.
        count += ln.nLength - ln.nSelStart;
        if (ln.flags & ELF_HAS_EOL) count += doc.GetEolSize();
      }
    }
  }
  m_nSelFirstLine = first;
  m_nSelLastLine = last;
  m_nSelBytes = count;
  m_commands.CommandsChanged();  // copy and cut follow the selection
  if (m_nSelMode == SelMode::Column) {
    // Leaving column mode repaints everything, as the block on screen does not match the
    // line-by-line comparison used otherwise.
    m_nSelMode = SelMode::Stream;
    if (m_pHost) m_pHost->InvalidateRect(nullptr);
  } else {
    InvalidateSelectionChange(oldFirst, oldLast);
  }
}

// Takes two opposite corners in any order, in document coordinates, and finds for each row the
// offsets nearest the block's sides. m_nSelBytes counts the text alone here, without breaks.
void CLumEditView::SetColumnSelection(const RECT& rect) {
  if (!m_pEditDoc || DocLineCount() <= 0) return;
  ClearSelection();
  const int left = std::min(rect.left, rect.right), right = std::max(rect.left, rect.right);
  const int top = std::min(rect.top, rect.bottom), bottom = std::max(rect.top, rect.bottom);
  const int first = std::max(0, YToLine(top)), last = std::max(0, YToLine(bottom));
  int count = 0, widest = INT_MIN;
  for (int i = first; i <= last; ++i) {
    // Fresh copies for each row, because XToOffset can adjust the x it is given; the adjusted
    // right side feeds widest.
    int xl = left, xr = right;
    EditLine& ln = m_pEditDoc->Line(i);
    ln.nSelStart = XToOffset(i, xl);
    ln.nSelEnd = XToOffset(i, xr);
    count += ln.nSelEnd - ln.nSelStart;
    widest = std::max(widest, xr);
  }
  m_nSelFirstLine = first;
  m_nSelLastLine = last;
  m_nSelBytes = count;
  m_nSelMode = SelMode::Column;
  m_commands.CommandsChanged();
  m_rcColumnBlock = RECT{left, top, widest, bottom};
  InvalidateLines(first, last);
}

void CLumEditView::ClearSelection() {
  if (m_nSelFirstLine == -1) return;
  // The range is saved before it is reset, since the repaint still needs it. The offsets in the
  // line records are left as they were, and DeleteSelection depends on this.
  const int first = m_nSelFirstLine, last = m_nSelLastLine;
  m_nSelFirstLine = m_nSelLastLine = -1;
  m_nSelBytes = 0;
  m_nSelMode = SelMode::Stream;
  m_commands.CommandsChanged();
  InvalidateLines(first, last);
}

void CLumEditView::DeleteSelection() {
  if (m_nSelFirstLine == -1 || !m_pEditDoc) return;
  const int first = m_nSelFirstLine, last = m_nSelLastLine;
  const SelMode mode = m_nSelMode;
  // Cleared before the text goes, so the view holds no range over lines that may disappear. The
  // offsets are still read from the records afterwards.
  ClearSelection();
  auto lines = m_pEditDoc->Records();
  if (mode == SelMode::Column) {
    if (m_pEditDoc->GetDocLength() > 0) {
      // From the bottom up, so the lines above keep their places.
      for (int i = last; i >= first; --i) {
        const EditLine& ln = m_pEditDoc->Line(i);
        // Only the top row, which comes last, passes notify, so the view is not updated for each
        // row in between.
        RemoveRange(TextPos{ln.nSelStart, i}, TextPos{ln.nSelEnd, i}, i == first);
      }
    }
  } else {
    RemoveRange(TextPos{lines[first].nSelStart, first}, TextPos{lines[last].nSelEnd, last}, true);
  }
  if (GetOtherView()) UpdateViews(first == last ? UV_SAME_LINES : UV_LINES_CHANGED, first, last);
}

// Drops the selection and puts the caret at the side the key moves towards: its end for forward
// keys, its start for backward ones. Another key leaves the caret where it is.
void CLumEditView::CollapseSelection(UINT key) {
  if (m_nSelFirstLine != -1) {
    const auto lines = m_pEditDoc->Records();
    switch (key) {
      case VK_NEXT:
      case VK_END:
      case VK_RIGHT:
      case VK_DOWN:
        m_caret = TextPos{std::min(lines[m_nSelLastLine].nLength, lines[m_nSelLastLine].nSelEnd),
                          m_nSelLastLine};
        break;
      case VK_PRIOR:
      case VK_HOME:
      case VK_LEFT:
      case VK_UP:
        m_caret = TextPos{
            std::min(lines[m_nSelFirstLine].nLength, lines[m_nSelFirstLine].nSelStart),
            m_nSelFirstLine};
        break;
      default:
        break;
    }
  }
  // Must come before ClearSelection in the sense that m_caret was just taken from the selected
  // range; with no selection it simply places the present caret.
  PlaceCaret(TextPosToX(&m_caret), PC_UPDATE, PC_UPDATE);
  ClearSelection();
}

// Two line values ask for something special: -1 and -1 clear the selection, 0 and -1 select the
// whole text, and the offsets are then ignored. Otherwise the caret goes to the end position, even
// when that lies before the start.
void CLumEditView::SelectRange(int startLine, int startOffset, int endLine, int endOffset) {
  if (startLine == -1 && endLine == -1) {
    ClearSelection();
    return;
  }
  if (!m_pEditDoc || DocLineCount() <= 0) return;
  CLumEditDoc& doc = *m_pEditDoc;
  TextPos start, end;
  if (startLine == 0 && endLine == -1) {
    start = TextPos{0, 0};
    end = TextPos{doc.Line(doc.LineCount() - 1).nLength, doc.LineCount() - 1};
  } else {
    start = TextPos{startOffset, startLine};
    end = TextPos{endOffset, endLine};
    doc.NormalizePos(start);
    doc.NormalizePos(end);
    // Neither end may fall inside a multi-byte character, or a later copy or delete would split
    // it.
    start = syntax::SnapToCharBoundary(doc.Records(), doc.LineCount(), start);
    end = syntax::SnapToCharBoundary(doc.Records(), doc.LineCount(), end);
  }
  const int oldCaretLine = m_caret.nLine;
  // SetSelection takes its second end from m_caret, so this has to come first. MoveCaretTo follows
  // once the selection stands.
  m_caret = end;
  SetSelection(start.nOffset, start.nLine);
  InvalidateLines(oldCaretLine, oldCaretLine);
  MoveCaretTo(end.nOffset, end.nLine);
}

// Reports the bounds as logical positions, not display rows. Without a selection both are set to
// -1, -1 and the result is false; either pointer may be null.
bool CLumEditView::GetSelectionBounds(TextPos* start, TextPos* end) {
  if (m_nSelFirstLine == -1 || !m_pEditDoc) {
    if (start) *start = TextPos{-1, -1};
    if (end) *end = TextPos{-1, -1};
    return false;
  }
  const auto lines = m_pEditDoc->Records();
  TextPos s{std::min(lines[m_nSelFirstLine].nLength, lines[m_nSelFirstLine].nSelStart),
            m_nSelFirstLine};
  TextPos e{std::min(lines[m_nSelLastLine].nLength, lines[m_nSelLastLine].nSelEnd), m_nSelLastLine};
  m_pEditDoc->ToLogicalPos(s);
  m_pEditDoc->ToLogicalPos(e);
  if (start) *start = s;
  if (end) *end = e;
  return true;
}

int CLumEditView::GetSelectedByteCount(int eolType, bool exact) {
  if (m_nSelFirstLine == -1 || !m_pEditDoc) return 0;
  const auto lines = m_pEditDoc->Records();
  const int eol = CLumEditDoc::GetEolSize(eolType);
  int n = 0;
  if (m_nSelMode != SelMode::Column) {
    // m_nSelBytes was counted with the document's own breaks, so it is right only for that type.
    // With a one-byte break, the 8-byte CR LF example of SetSelection becomes (5 + 1 - 2) + 3 = 7.
    if (eolType == m_pEditDoc->GetEolType()) return m_nSelBytes;
    for (int i = m_nSelFirstLine; i <= m_nSelLastLine; ++i) {
      const EditLine& ln = lines[i];
      n += ln.nSelEnd > ln.nLength ? ln.nLength + eol - ln.nSelStart : ln.nSelEnd - ln.nSelStart;
    }
    return n;
  }
  if (m_pEditDoc->GetDocLength() <= 0) return 0;
  // The quick answer leaves out the breaks between the block's rows. The exact one adds a break
  // for each row, the last included, as GetSelectedText writes them.
  if (!exact) return m_nSelBytes;
  for (int i = m_nSelFirstLine; i <= m_nSelLastLine; ++i) {
    const EditLine& ln = lines[i];
    n += std::min(ln.nLength, ln.nSelEnd) - ln.nSelStart + eol;
  }
  return n;
}

// Returns the bytes written without the closing zero, for which one byte of the buffer is set
// aside. Text that does not fit is cut.
int CLumEditView::GetSelectedText(int eolType, char* buffer, int bufferSize) {
  if (m_nSelFirstLine == -1 || !m_pEditDoc || !buffer || bufferSize <= 0) return 0;
  const auto lines = m_pEditDoc->Records();
  const char* eol = CLumEditDoc::GetEolText(eolType);
  const int eolLen = int(std::strlen(eol));
  const bool column = m_nSelMode == SelMode::Column;
  int room = bufferSize - 1;
  int n = 0;
  for (int i = m_nSelFirstLine; i <= m_nSelLastLine && room > 0; ++i) {
    const EditLine& ln = lines[i];
    const int from = std::clamp(ln.nSelStart, 0, ln.nLength);
    int count = std::max(0, std::min(ln.nLength, ln.nSelEnd) - from);
    // Cuts between characters, so a multi-byte one is not left half copied.
    if (count > room) count = syntax::CountWholeCharBytes(ln.pText + from, room);
    if (count > 0) std::memcpy(buffer + n, ln.pText + from, std::size_t(count));
    n += count;
    room -= count;
    // A block row always gets a break; a stream row gets one only if its own break is selected, so
    // wrapped rows join up again.
    if (column || ln.nSelEnd > ln.nLength) {
      // A break goes in whole or ends the copy.
      if (eolLen > room) break;
      std::memcpy(buffer + n, eol, std::size_t(eolLen));
      n += eolLen;
      room -= eolLen;
    }
  }
  // A zero byte would end the text early for whoever takes it.
  for (int i = 0; i < n; ++i)
    if (buffer[i] == '\0') buffer[i] = ' ';
  buffer[n] = '\0';
  return n;
}

bool CLumEditView::IsPointInSelection(int x, int y) {
  if (m_nSelFirstLine == -1 || !m_pEditDoc) return false;
  const int dx = DocXFromClient(x);
  const int line = YToLine(DocYFromClient(y));
  if (line < 0) return false;
  const EditLine& ln = m_pEditDoc->Line(line);
  if (IsColumnSelection()) {
    if (line < m_nSelFirstLine || line > m_nSelLastLine) return false;
    const int bl = std::min(m_rcColumnBlock.left, m_rcColumnBlock.right);
    const int br = std::max(m_rcColumnBlock.left, m_rcColumnBlock.right);
    TextPos ps{ln.nSelStart, line}, pe{ln.nSelEnd, line};
    const int xs = TextPosToX(&ps), xe = TextPosToX(&pe);
    // A row too short to reach the block still counts across the block's width. For a block from
    // 100 to 200 and a row ending at 60, both offsets lie at 60, so the sides become 100 and 200
    // and a point at 150 is inside.
    const int left = ln.nSelStart < ln.nLength || xs >= bl ? xs : bl;
    const int right = ln.nSelEnd < ln.nLength || xe >= br ? xe : br;
    return left <= dx && dx <= right;
  }
  int px = dx;
  const int off = XToOffset(line, px);
  if (m_nSelFirstLine == m_nSelLastLine)
    return line == m_nSelFirstLine && ln.nSelStart <= off && off <= ln.nSelEnd;
  // Lines strictly between the first and last are selected whole, so the offset matters only on
  // the outer two.
  return (line > m_nSelFirstLine && line < m_nSelLastLine) ||
         (line == m_nSelFirstLine && off >= ln.nSelStart) ||
         (line == m_nSelLastLine && off < ln.nSelEnd);
}

// Repaints the lines touched by going from the old range a to b to the one now in the members. -1
// means no selection, and then the other range is repainted whole.
void CLumEditView::InvalidateSelectionChange(int a, int b) {
  const int f = m_nSelFirstLine, l = m_nSelLastLine;
  if (a == -1) {
    if (f != -1) InvalidateLines(f, l);
    return;
  }
  if (f == -1) {
    InvalidateLines(a, b);
    return;
  }
  int lo, hi;
  const int caretLine = m_caret.nLine;
  if (a == f && l == caretLine) {
    lo = std::min(b, l), hi = std::max(b, l);
  } else if (b == l && f == caretLine) {
    lo = std::min(a, f), hi = std::max(a, f);
  } else {
    lo = std::min(a, f), hi = std::max(b, l);
  }
  // Widens by one line to the edge of the new range: from 2..3 to 2..8, lo is 3 and becomes 2.
  if (lo == f + 1) lo = f;
  if (hi == l - 1) hi = l;
  InvalidateLines(lo, hi);
}

// ---- Editing primitives ------------------------------------------------------------------

void CLumEditView::InsertAt(TextPos& pos, const char* data, int len, bool notify) {
  if (!data || len <= 0 || !m_pEditDoc) return;
  // Copied now, because pos has moved by the time the insertion is recorded.
  TextPos start = pos;
  m_pEditDoc->ToHeadLine(start);
  m_pEditDoc->InsertText(pos, data, len, notify ? this : nullptr);
  m_pEditDoc->RecordInsertion(start, pos);
  // Text ending in a lone lead byte pairs it with the byte that follows: the end of the
  // insertion then lies inside that character, so the caret goes after it.
  const TextPos edge =
      syntax::SnapToCharBoundary(m_pEditDoc->Records(), m_pEditDoc->LineCount(), pos);
  if (edge == pos) return;
  // Only a caret standing at the end of the insertion is moved along.
  if (notify && m_caret == pos) MoveCaretTo(edge.nOffset, edge.nLine);
  pos = edge;
}

void CLumEditView::RemoveRange(TextPos from, TextPos to, bool notify) {
  // An empty range leaves no undo record, as happens for rows a column block does not reach.
  if (from == to || !m_pEditDoc) return;
  if (to.nLine < from.nLine) std::swap(from, to);
  // Recorded before the delete, while the text is still there to be saved.
  m_pEditDoc->RecordDeletion(from, to);
  m_pEditDoc->DeleteText(from, to, notify ? this : nullptr);
  // The bytes that meet at the gap can pair differently than before (lead and digit on
  // each side make one character of four): the caret then goes after that character.
  if (!notify) return;
  const TextPos edge =
      syntax::SnapToCharBoundary(m_pEditDoc->Records(), m_pEditDoc->LineCount(), m_caret);
  if (!(edge == m_caret)) MoveCaretTo(edge.nOffset, edge.nLine);
}

// Equal ends make this a plain insertion, and empty data a plain deletion. from is the caller's
// variable: it may be swapped with to, and after an insertion it holds the end of the new text.
void CLumEditView::ReplaceRange(TextPos& from, TextPos to, const char* data, int len, bool notify) {
  if (!m_pEditDoc) return;
  if (!(from == to)) {
    if (to.nLine < from.nLine) std::swap(from, to);
    m_pEditDoc->RecordDeletion(from, to);
    m_pEditDoc->DeleteText(from, to, notify ? this : nullptr);
  }
  if (data && len > 0) InsertAt(from, data, len, notify);
}
