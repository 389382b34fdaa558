// Inserting and deleting text: the only two ways the text changes after loading.
#include <cstring>

#include "base/Pools.h"

#include "engine/EditDoc.h"

namespace {

// Copies that tolerate the empty line's null text pointer.
void CopyBytes(char* dst, const char* src, int n) {
  if (n > 0) std::memcpy(dst, src, std::size_t(n));
}
void MoveBytes(char* dst, const char* src, int n) {
  if (n > 0) std::memmove(dst, src, std::size_t(n));
}

// Offset of the first CR LF at or after `from`, or len when there is none.
int FindBreak(const char* text, int len, int from) {
  // memchr runs many bytes a step: a pasted or restored megabyte is split in a blink.
  for (int i = from; i + 1 < len;) {
    const void* cr = std::memchr(text + i, '\r', std::size_t(len - 1 - i));
    if (!cr) break;
    i = int(static_cast<const char*>(cr) - text);
    if (text[i + 1] == '\n') return i;
    ++i;
  }
  return len;
}

// Holds block compaction off for a scope, restoring the caller's setting on every path.
class NoCompactScope {
 public:
  explicit NoCompactScope(BOOL& flag) : m_flag(flag), m_old(flag) { m_flag = 1; }
  ~NoCompactScope() { m_flag = m_old; }
  NoCompactScope(const NoCompactScope&) = delete;
  NoCompactScope& operator=(const NoCompactScope&) = delete;

 private:
  BOOL& m_flag;
  BOOL m_old;
};

}  // namespace

void CLumEditDoc::InsertText(TextPos& pos, const char* text, int len, IEditView* view) {
  const TextPos journaled = LogicalForObserver(pos);
  const TextPos passed = pos;
  int breaks = 0;
  for (int i = FindBreak(text, len, 0); i < len; i = FindBreak(text, len, i + 2)) ++breaks;
  const int n = breaks + 1;

  const int linesBefore = m_nLines;
  TextPos r = pos;
  ToHeadLine(r);
  const int head = r.nLine;
  NoteLineChange(LogicalOf(head), 1, n);
  int oldCount = CountDisplayLines(head);
  int newCount;
  TextPos np;
  int delta;

  ByteBuffer buf;
  ScopedBuffer guard(buf);
  if (n == 1) {
    const int L = Line(head).nSpan;
    ResizeLineText(&Line(head), L + len);
    EditLine& h = Line(head);
    MoveBytes(h.pText + r.nOffset + len, h.pText + r.nOffset, L - r.nOffset);
    CopyBytes(h.pText + r.nOffset, text, len);
    newCount = RewrapLine(buf, &Line(head));
    np = TextPos{r.nOffset + len, head};
    ReplaceLines(reinterpret_cast<EditLine*>(buf.pData), head, oldCount, newCount, np);
    delta = len;
  } else {
    const int logical = Line(head).nLogical;
    const std::uint32_t oldFlags = Line(head).flags;
    // The old head moves down to become the last of the n lines, keeping its bytes after
    // the insertion point, so the records below move once, by n - 1.
    InitLines(InsertLineSlots(head, n - 1), n - 1);
    const int old = head + n - 1;
    oldCount += n - 1;
    const int L = Line(old).nSpan;

    // Every resize may compact a block and move any line's bytes, the old head's too, so
    // addresses are read again after each one.
    int segStart = 0;
    int segEnd = FindBreak(text, len, 0);
    ResizeLineText(&Line(head), r.nOffset + segEnd);
    CopyBytes(Line(head).pText, Line(old).pText, r.nOffset);
    CopyBytes(Line(head).pText + r.nOffset, text, segEnd);
    for (int k = 1; k < n - 1; ++k) {
      segStart = segEnd + 2;
      segEnd = FindBreak(text, len, segStart);
      ResizeLineText(&Line(head + k), segEnd - segStart);
      CopyBytes(Line(head + k).pText, text + segStart, segEnd - segStart);
    }
    segStart = segEnd + 2;
    const int tail = len - segStart;
    const int rest = L - r.nOffset;
    // The bytes before the insertion point give way to the text's last segment; the rest
    // slides to follow it, before a shrink or after a growth so no byte is lost.
    if (tail >= r.nOffset) {
      ResizeLineText(&Line(old), tail + rest);
      MoveBytes(Line(old).pText + tail, Line(old).pText + r.nOffset, rest);
    } else {
      MoveBytes(Line(old).pText + tail, Line(old).pText + r.nOffset, rest);
      ResizeLineText(&Line(old), tail + rest);
    }
    CopyBytes(Line(old).pText, text + segStart, tail);
    EditLine& o = Line(old);
    o.nLength = o.nSpan;
    o.flags = ELF_HAS_EOL;
    o.nLogical = -1;
    o.nStartCol = 0;
    o.nSelStart = o.nSelEnd = -1;

    Line(head).flags = (oldFlags & ~ELF_CONTINUATION) | ELF_HAS_EOL;
    Line(head).nLogical = logical;

    int index = n - 1;
    newCount = RewrapLines(buf, Records().From(head), n, index);
    np = TextPos{tail, head + index};
    ReplaceLines(reinterpret_cast<EditLine*>(buf.pData), head, oldCount, newCount, np);
    RenumberLines(head, logical);
    delta = len - (2 - m_nEolSize) * breaks;
  }

  if (view) {
    const int kind = m_nLines == linesBefore ? UV_SAME_LINES : UV_LINES_CHANGED;
    const int lastLine = kind == UV_SAME_LINES ? head + newCount - 1 : -1;
    int x;
    if (passed == view->GetCaret() && np.nLine == passed.nLine && np.nOffset > passed.nOffset) {
      // Typing: only the new run is measured, never the whole line.
      x = view->GetCaretX() + view->MeasureTabbedText(Line(np.nLine).pText + passed.nOffset,
                                                      np.nOffset - passed.nOffset,
                                                      view->GetCaretCol());
    } else {
      x = view->TextPosToX(np);
    }
    view->SetCaret(np);
    view->UpdateViews(kind, head, lastLine);
    view->ScrollToShow(np.nLine, x);
    view->PlaceCaret(x, PC_UPDATE, PC_UPDATE);
    np = view->GetCaret();
  }
  AddLength(delta);
  pos = np;
  if (m_pEditObserver) m_pEditObserver->OnTextInserted(journaled, text, len);
}

void CLumEditDoc::DeleteText(TextPos& from, TextPos to, IEditView* view) {
  const TextPos journaledFrom = LogicalForObserver(from), journaledTo = LogicalForObserver(to);
  TextPos q = from;
  TextPos s = to;
  ToHeadLine(q);
  ToHeadLine(s);
  const int head = q.nLine;
  const bool sameLine = q.nLine == s.nLine;
  NoteLineChange(LogicalOf(head), LogicalOf(s.nLine) - LogicalOf(head) + 1, 1);
  int oldCount, newCount, removed;

  ByteBuffer buf;
  ScopedBuffer guard(buf);
  if (sameLine) {
    oldCount = CountDisplayLines(head);
    const int L = Line(head).nSpan;
    removed = s.nOffset - q.nOffset;
    EditLine& h = Line(head);
    MoveBytes(h.pText + q.nOffset, h.pText + s.nOffset, L - s.nOffset);
    ResizeLineText(&Line(head), L - removed);
  } else {
    oldCount = CountDisplayLines(s.nLine) + (s.nLine - q.nLine);
    const int logical = Line(head).nLogical;
    const int oldLen = Line(head).nSpan;
    const int tail = Line(s.nLine).nSpan - s.nOffset;
    const int newLen = q.nOffset + tail;
    ResizeLineText(&Line(head), newLen);
    CopyBytes(Line(head).pText + q.nOffset, Line(s.nLine).pText + s.nOffset, tail);
    long long total = oldLen;
    {
      // Compacting a block walks the whole line array. Releasing thousands of lines one by
      // one would compact the same blocks over and over (each time a tenth more is
      // garbage), so compaction waits for a later edit; blocks emptied here are freed at
      // once all the same.
      NoCompactScope quiet(m_bNoCompact);
      for (int i = head + 1; i <= s.nLine; ++i) {
        if (Line(i).flags & ELF_CONTINUATION) continue;
        total += Line(i).nSpan + m_nEolSize;
        ResizeLineText(&Line(i), 0);
      }
    }
    removed = int(total - newLen);
    newCount = RewrapLine(buf, &Line(head));
    TextPos np{q.nOffset, head};
    ReplaceLines(reinterpret_cast<EditLine*>(buf.pData), head, oldCount, newCount, np);
    RenumberLines(head, logical);
    q = np;
  }
  if (sameLine) {
    newCount = RewrapLine(buf, &Line(head));
    TextPos np{q.nOffset, head};
    ReplaceLines(reinterpret_cast<EditLine*>(buf.pData), head, oldCount, newCount, np);
    q = np;
  }

  if (view) {
    const int kind = sameLine && newCount == oldCount ? UV_SAME_LINES : UV_LINES_CHANGED;
    const int lastLine = kind == UV_SAME_LINES ? head + newCount - 1 : -1;
    if (!(q == view->GetCaret())) {
      view->SetCaret(q);
      view->UpdateViews(kind, head, lastLine);
      int x = view->TextPosToX(q);
      view->SetCaretX(x);
      view->ScrollToShow(q.nLine, x);
      view->PlaceCaret(x, PC_UPDATE, PC_UPDATE);
    } else {
      // A forward delete: the caret stays, and so does the x a vertical move aims at.
      view->SetCaret(q);
      view->UpdateViews(kind, head, lastLine);
      int x = view->GetCaretX();
      view->ScrollToShow(q.nLine, x);
      view->PlaceCaret(x, PC_UPDATE, PC_KEEP);
    }
    q = view->GetCaret();
  }
  AddLength(-removed);
  from = q;
  if (m_pEditObserver) m_pEditObserver->OnTextDeleted(journaledFrom, journaledTo);
}
