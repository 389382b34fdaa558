// The undo history: grouping, typing merge, the bounded record array, undo and redo steps.
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "engine/EditDoc.h"
#include "engine/TextBlocks.h"
#include "engine/Undo.h"

namespace {

// A save point that no undo position can reach again.
constexpr int kSavePointLost = -1;

int CountCrLf(const char* t, int n) {
  int pairs = 0;
  for (int i = 0; i + 1 < n;) {
    const void* cr = std::memchr(t + i, '\r', std::size_t(n - 1 - i));
    if (!cr) break;
    i = int(static_cast<const char*>(cr) - t);
    if (t[i + 1] == '\n') ++pairs, i += 2;
    else ++i;
  }
  return pairs;
}

// Saves the text between two display positions into a record, lines separated by CR LF.
// A line may hold a lone CR followed by a lone LF (pasted separately, or brought together
// by joining lines); in the saved text that pair would read as a line break, and putting
// the text back would split the line and leave every older record pointing past its text.
// Such pairs are listed behind the text: their offsets, then their number, and the record
// gets UR_RAW_CRLF. Texts without them keep the plain form.
void SaveRangeText(CLumEditDoc& d, UndoRecord* rec, TextPos from, TextPos to) {
  rec->nFlags &= WORD(~UR_RAW_CRLF);
  const int n = d.GetTextLength(from, to, 0);
  d.SetUndoText(rec, n);
  if (n <= 0) return;
  d.CopyText(from, to, rec->pText, n, 0);
  TextPos a = from, b = to;
  d.ToHeadLine(a);
  d.DisplayToLogicalLine(a);
  d.ToHeadLine(b);
  d.DisplayToLogicalLine(b);
  if (CountCrLf(rec->pText, n) == b.nLine - a.nLine) return;  // every pair is a break

  std::vector<int> raw;
  int line = a.nLine;
  int nextBreak = line < b.nLine ? d.GetLogicalLength(line) - a.nOffset : n;
  for (int i = 0; i + 1 < n;) {
    if (i == nextBreak) {
      i += 2;
      ++line;
      nextBreak = line < b.nLine ? i + d.GetLogicalLength(line) : n;
    } else if (rec->pText[i] == '\r' && rec->pText[i + 1] == '\n') {
      raw.push_back(i++);
    } else {
      ++i;
    }
  }
  const int count = int(raw.size());
  d.SetUndoText(rec, n + int(sizeof(int)) * (count + 1));
  char* table = rec->pText + n;
  if (count) std::memcpy(table, raw.data(), sizeof(int) * std::size_t(count));
  std::memcpy(table + sizeof(int) * std::size_t(count), &count, sizeof(int));
  rec->nFlags |= UR_RAW_CRLF;
}

// Puts a record's saved text back at `pos` (moved behind it). A raw pair is inserted in two
// pieces, split between its CR and its LF, so that only the real breaks make new lines.
void InsertSavedText(CLumEditDoc& d, const UndoRecord* rec, TextPos& pos) {
  if (!(rec->nFlags & UR_RAW_CRLF)) {
    d.InsertText(pos, rec->pText, rec->nTextLen, nullptr);
    return;
  }
  int count;
  std::memcpy(&count, rec->pText + rec->nTextLen - sizeof(int), sizeof(int));
  const int n = rec->nTextLen - int(sizeof(int)) * (count + 1);
  int done = 0;
  for (int k = 0; k <= count; ++k) {
    int cut = n;
    if (k < count) {
      std::memcpy(&cut, rec->pText + n + sizeof(int) * std::size_t(k), sizeof(int));
      ++cut;  // behind the CR
    }
    if (cut > done) d.InsertText(pos, rec->pText + done, cut - done, nullptr);
    done = cut;
  }
}

}  // namespace

// The undone records after the position stop describing anything once the text changes
// another way; a save point among them can no longer be reached.
void CLumEditDoc::DropUndoneRecords() {
  if (m_nUndoPos >= m_nUndoCount) return;
  for (int i = m_nUndoPos; i < m_nUndoCount; ++i) SetUndoText(&m_pUndo[i], 0);
  m_nUndoSpare += m_nUndoCount - m_nUndoPos;
  m_nUndoCount = m_nUndoPos;
  if (m_nSavePos > m_nUndoPos) m_nSavePos = kSavePointLost;
}

void CLumEditDoc::StepUndoPos(BOOL redo) {
  m_nUndoPos += redo ? 1 : -1;
  if (m_nUndoPos == m_nSavePos) SetModifiedFlag(0);
}

void CLumEditDoc::BeginUndoGroup(int action) {
  if (m_nGroupDepth == 0) {
    m_bGroupStart = 1;
    m_nGroupAction = WORD(action);
  }
  // The depth is one byte: past 255 it would wrap to 0 and the next record would start a
  // new group in the middle of this one. It stays at 255 instead; the closes that match
  // the uncounted opens find the group already closed and are ignored.
  if (m_nGroupDepth < 255) ++m_nGroupDepth;
}

void CLumEditDoc::EndUndoGroup() {
  // An extra close would wrap the depth around and glue every later edit into one group.
  if (m_nGroupDepth == 0) return;
  if (m_nGroupDepth == 1) {
    m_bGroupStart = 0;
    m_nGroupAction = 0;
  }
  --m_nGroupDepth;
}

WORD CLumEditDoc::MakeUndoFlags(int kind) {
  WORD flags = WORD(kind);
  if (m_nGroupDepth > 0) flags |= UR_IN_GROUP;
  if (m_bGroupStart) {
    flags |= UR_GROUP_START;
    m_bGroupStart = 0;
  }
  return flags;
}

UndoRecord* CLumEditDoc::GetLastUndo() const {
  return m_nUndoPos > 0 ? &m_pUndo[m_nUndoPos - 1] : nullptr;
}

int CLumEditDoc::GetLastUndoAction() const {
  UndoRecord* r = GetLastUndo();
  return r ? r->nAction : 0;
}

void CLumEditDoc::SetUndoText(UndoRecord* rec, int n) {
  undotext::Resize(m_pUndoBlocks, *rec, n, m_bNoCompact != 0, m_pUndo, m_nUndoCount);
}

UndoRecord* CLumEditDoc::NewUndoRecord() {
  DropUndoneRecords();
  if (m_nUndoSpare == 0) {
    if (m_nUndoCount < m_nUndoLimit) {
      int grow = m_nUndoLimit - m_nUndoCount;
      if (m_nUndoGrow < grow) grow = m_nUndoGrow;
      if (grow < 1) grow = 1;
      auto* array = static_cast<UndoRecord*>(
          std::malloc(sizeof(UndoRecord) * std::size_t(m_nUndoCount + grow)));
      if (!array) throw std::bad_alloc();
      if (m_nUndoCount)
        std::memcpy(array, m_pUndo, sizeof(UndoRecord) * std::size_t(m_nUndoCount));
      std::free(m_pUndo);
      m_pUndo = array;
      m_nUndoSpare = grow;
    } else {
      // Full: forget the older half rather than refuse the edit.
      int half = m_nUndoCount / 2;
      if (half < 1) half = m_nUndoCount;
      for (int i = 0; i < half; ++i) SetUndoText(&m_pUndo[i], 0);
      std::memmove(m_pUndo, m_pUndo + half, sizeof(UndoRecord) * std::size_t(m_nUndoCount - half));
      m_nUndoCount -= half;
      m_nUndoPos -= half;
      m_nUndoSpare += half;
      // An undo step must never reach back into the part of its group that is gone.
      if (m_nUndoCount > 0) m_pUndo[0].nFlags |= UR_GROUP_START;
      m_nSavePos = m_nSavePos >= half ? m_nSavePos - half : kSavePointLost;
    }
  }
  UndoRecord* r = &m_pUndo[m_nUndoCount];
  --m_nUndoSpare;
  ++m_nUndoCount;
  ++m_nUndoPos;
  r->nFlags = 0;
  r->nAction = 0;
  r->start = TextPos{-1, -1};
  r->end = TextPos{-1, -1};
  r->nTextLen = 0;
  r->pText = nullptr;
  r->pBlock = nullptr;
  return r;
}

void CLumEditDoc::RecordInsertion(TextPos from, TextPos to) {
  DisplayToLogicalLine(from);
  ToHeadLine(to);
  DisplayToLogicalLine(to);
  if (m_nGroupAction == UA_TYPING && from.nLine == to.nLine) {
    UndoRecord* last = GetLastUndo();
    // Only an insertion can grow: undoing a deletion would not take the typed text away.
    if (last && last->nAction == UA_TYPING && (last->nFlags & UR_INSERT) &&
        last->start.nLine == from.nLine && last->end.nLine == from.nLine &&
        last->end.nOffset == from.nOffset) {
      // The merged record no longer matches what was saved or what an undone record
      // expects to find, so both the save point and the redo tail go.
      DropUndoneRecords();
      if (m_nSavePos == m_nUndoPos) m_nSavePos = kSavePointLost;
      last->end.nOffset = to.nOffset;
      return;
    }
  }
  UndoRecord* r = NewUndoRecord();
  r->nFlags = MakeUndoFlags(UR_INSERT);
  r->nAction = m_nGroupAction;
  r->start = from;
  r->end = to;
}

void CLumEditDoc::RecordDeletion(TextPos from, TextPos to) {
  UndoRecord* r = NewUndoRecord();
  SaveRangeText(*this, r, from, to);
  ToHeadLine(from);
  DisplayToLogicalLine(from);
  ToHeadLine(to);
  DisplayToLogicalLine(to);
  r->nFlags = MakeUndoFlags(UR_DELETE) | (r->nFlags & UR_RAW_CRLF);
  r->nAction = m_nGroupAction;
  r->start = from;
  r->end = to;
}

void CLumEditDoc::UndoRemoveText(UndoRecord* rec, TextPos& out, BOOL redo) {
  TextPos start = rec->start;
  TextPos end = rec->end;
  LogicalToDisplay(start);
  LocateSegment(start);
  LogicalToDisplay(end);
  LocateSegment(end);
  SaveRangeText(*this, rec, start, end);
  DeleteText(start, end, nullptr);
  out = start;
  StepUndoPos(redo);
}

void CLumEditDoc::UndoInsertText(UndoRecord* rec, TextPos& out, BOOL redo) {
  TextPos start = rec->start;
  LogicalToDisplay(start);
  LocateSegment(start);
  InsertSavedText(*this, rec, start);
  out = start;
  TextPos end = start;
  ToHeadLine(end);
  DisplayToLogicalLine(end);
  rec->end = end;
  SetUndoText(rec, 0);
  rec->nFlags &= WORD(~UR_RAW_CRLF);
  StepUndoPos(redo);
}

void CLumEditDoc::ClearUndo() {
  textblocks::FreeAll(m_pUndoBlocks);
  std::free(m_pUndo);
  m_pUndo = nullptr;
  m_nUndoCount = 0;
  m_nUndoSpare = 0;
  m_nUndoPos = 0;
  m_nSavePos = 0;
  m_nGroupAction = 0;
  m_nGroupDepth = 0;
  m_bGroupStart = 0;
}

int CLumEditDoc::UndoStep(TextPos& out) {
  if (m_bReadOnly || m_nUndoPos == 0) return 0;
  for (UndoRecord* r = GetLastUndo(); r; r = GetLastUndo()) {
    if (r->nFlags & UR_INSERT) UndoRemoveText(r, out, 0);
    else UndoInsertText(r, out, 0);
    if ((r->nFlags & UR_GROUP_START) || !(r->nFlags & UR_IN_GROUP)) break;
  }
  return 1;
}

int CLumEditDoc::RedoStep(TextPos& out) {
  if (m_bReadOnly || m_nUndoPos >= m_nUndoCount) return 0;
  // Groups are replayed in the order they were made: a step starts at a group's first
  // record (or a lone record) and takes the in-group records that follow it.
  do {
    UndoRecord* r = &m_pUndo[m_nUndoPos];
    if (r->nFlags & UR_INSERT) UndoInsertText(r, out, 1);
    else UndoRemoveText(r, out, 1);
  } while (m_nUndoPos < m_nUndoCount && (m_pUndo[m_nUndoPos].nFlags & UR_IN_GROUP) &&
           !(m_pUndo[m_nUndoPos].nFlags & UR_GROUP_START));
  return 1;
}
