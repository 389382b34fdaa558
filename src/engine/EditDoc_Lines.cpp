// The line array and the text blocks its lines' bytes live in.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/EditDoc.h"
#include "engine/TextBlocks.h"
#include "platform/ExactMemory.h"

#if defined(__SANITIZE_ADDRESS__)
#define SCORCHPAD_GAP_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SCORCHPAD_GAP_CHECKED 1
#endif
#endif

#ifdef SCORCHPAD_GAP_CHECKED
#include <sanitizer/asan_interface.h>
#endif

namespace {

// The least room the gap gets when the array grows, and the gap past which it shrinks.
// Fuzz builds keep a gap of a few records, so that edits still move it about; the address
// checker watches it (below), so a record read or written in it is caught all the same.
constexpr int kSpareRecords = platform::kExactMemory ? 4 : 2048;
constexpr int kShrinkAbove = platform::kExactMemory ? 8 : 2560;

// Under the address checker the gap's records are marked unusable: any code that walks
// records by pointer across the gap, or reads a record no line owns, is stopped there.
#ifdef SCORCHPAD_GAP_CHECKED
void MarkGap(EditLine* base, int start, int len, bool usable) {
  if (!base || len <= 0) return;
  if (usable) __asan_unpoison_memory_region(base + start, std::size_t(len) * sizeof(EditLine));
  else __asan_poison_memory_region(base + start, std::size_t(len) * sizeof(EditLine));
}
#else
void MarkGap(EditLine*, int, int, bool) {}
#endif

// The array resized in place where the heap can: a huge array lives in its own mapping,
// which the system moves by its page tables, so growing or shrinking it copies nothing.
// On failure the old array is left as it was.
EditLine* ResizeRecords(EditLine* old, int n) {
  auto* p = static_cast<EditLine*>(std::realloc(old, std::size_t(n > 0 ? n : 1) * sizeof(EditLine)));
  if (!p) throw std::bad_alloc();
  return p;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Text blocks

namespace textblocks {

TextBlock* NewBlock(TextBlock*& list, int n, int granule) {
  const long long header = sizeof(TextBlock);
  long long size = (n + header + granule - 1) / granule * granule;
  auto* b = static_cast<TextBlock*>(std::malloc(std::size_t(size)));
  if (!b) throw std::bad_alloc();
  b->nGarbage = 0;
  b->nCapacity = int(size - header);
  b->nFree = b->nCapacity;
  b->nThreshold = b->nCapacity / 10;
  b->pFree = b->Payload();
  b->pPrev = nullptr;
  b->pNext = list;
  if (list) list->pPrev = b;
  list = b;
  return b;
}

void Take(TextBlock*& list, int n, int granule, char*& ptr, TextBlock*& block) {
  TextBlock* b = list;
  while (b && b->nFree < n) b = b->pNext;
  if (!b) b = NewBlock(list, n, granule);
  ptr = b->pFree;
  block = b;
  b->pFree += n;
  b->nFree -= n;
}

void FreeBlock(TextBlock*& list, TextBlock* block) {
  if (block->pPrev) block->pPrev->pNext = block->pNext;
  else list = block->pNext;
  if (block->pNext) block->pNext->pPrev = block->pPrev;
  std::free(block);
}

void FreeAll(TextBlock*& list) {
  while (list) {
    TextBlock* next = list->pNext;
    std::free(list);
    list = next;
  }
}

}  // namespace textblocks

TextBlock* CLumEditDoc::NewTextBlock(int n) {
  return textblocks::NewBlock(m_pTextBlocks, n, textblocks::kLineGranule);
}

void CLumEditDoc::AllocText(int n, char*& ptr, TextBlock*& block) {
  textblocks::Take(m_pTextBlocks, n, textblocks::kLineGranule, ptr, block);
}

void CLumEditDoc::ReleaseText(TextBlock* block, int n) {
  block->nGarbage += n;
  int live = textblocks::Live(block);
  if (live <= 0) {
    textblocks::FreeBlock(m_pTextBlocks, block);
    return;
  }
  // Below a tenth of garbage the block is left alone, so a typing burst copies nothing.
  if (block->nGarbage < block->nThreshold || m_bNoCompact) return;
  // Compacting only reclaims room. Without memory for the new block the bytes stay where
  // they are and a later release tries again: raising here would fail a resize that has
  // already moved its line, leaving the caller's edit half done.
  try {
    CompactTextBlock(block);
  } catch (const std::bad_alloc&) {
  }
}

void CLumEditDoc::CompactTextBlock(TextBlock* block) {
  // Size the new block by what the lines really hold, not by the block's own count.
  long long need = 0;
  for (int i = 0; i < m_nLines; ++i)
    if (Line(i).pBlock == block) need += Line(i).nSpan;
  if (need <= 0) {
    textblocks::FreeBlock(m_pTextBlocks, block);
    return;
  }
  TextBlock* fresh = NewTextBlock(int(need));
  for (int i = 0; i < m_nLines; ++i) {
    EditLine& line = Line(i);
    if (line.pBlock != block) continue;
    std::memcpy(fresh->pFree, line.pText, std::size_t(line.nSpan));
    line.pText = fresh->pFree;
    line.pBlock = fresh;
    fresh->pFree += line.nSpan;
    fresh->nFree -= line.nSpan;
    if (line.flags & ELF_HAS_EOL) continue;
    // The continuation lines point into the head's bytes.
    for (int j = i + 1; j < m_nLines && (Line(j).flags & ELF_CONTINUATION); ++j) {
      Line(j).pText = Line(j - 1).pText + Line(j - 1).nLength;
      if (Line(j).flags & ELF_HAS_EOL) break;
    }
  }
  textblocks::FreeBlock(m_pTextBlocks, block);
}

// ---------------------------------------------------------------------------------------
// The line array
//
// A gap of unused records sits where the last edit was. Typing line breaks at one place
// takes records from the gap and moves nothing; an edit elsewhere first moves the records
// between the old and the new place, never the whole rest of the array.

void CLumEditDoc::MoveGap(int index) {
  const int start = m_nGapStart < m_nLines ? m_nGapStart : m_nLines;
  if (index == start) {
    if (index == m_nLines) m_nGapStart = INT_MAX;
    return;
  }
  if (m_nLineSpare > 0) {
    MarkGap(m_pLines, start, m_nLineSpare, true);
    if (index < start)  // records [index, start) move up behind the gap
      std::memmove(m_pLines + index + m_nLineSpare, m_pLines + index,
                   std::size_t(start - index) * sizeof(EditLine));
    else  // records [start, index) move down in front of it
      std::memmove(m_pLines + start, m_pLines + start + m_nLineSpare,
                   std::size_t(index - start) * sizeof(EditLine));
    MarkGap(m_pLines, index, m_nLineSpare, false);
  }
  m_nGapStart = index == m_nLines ? INT_MAX : index;
}

void CLumEditDoc::ReserveGap(int n) {
  if (m_nLineSpare >= n) return;
  // A share of the array on top, so the tail below the gap moves once per many breaks.
  int extra = platform::kExactMemory ? kSpareRecords : std::max(kSpareRecords, m_nLines / 16);
  long long size = (long long)m_nLines + n + extra;
  if (size > INT_MAX / 2) size = (long long)m_nLines + n;
  const int start = m_nGapStart < m_nLines ? m_nGapStart : m_nLines;
  const int after = m_nLines - start;
  MarkGap(m_pLines, start, m_nLineSpare, true);
  try {
    m_pLines = ResizeRecords(m_pLines, int(size));
  } catch (...) {
    MarkGap(m_pLines, start, m_nLineSpare, false);
    throw;
  }
  const int spare = int(size) - m_nLines;
  if (after > 0)
    std::memmove(m_pLines + start + spare, m_pLines + start + m_nLineSpare,
                 std::size_t(after) * sizeof(EditLine));
  m_nLineSpare = spare;
  MarkGap(m_pLines, start, m_nLineSpare, false);
}

EditLine* CLumEditDoc::InsertLineSlots(int index, int n) {
  ReserveGap(n);
  MoveGap(index);
  // The new records are the gap's first ones: they and the records before stay in place.
  MarkGap(m_pLines, index, n, true);
  m_nLines += n;
  m_nLineSpare -= n;
  m_nGapStart = index + n == m_nLines ? INT_MAX : index + n;
  return m_pLines + index;
}

void CLumEditDoc::RemoveLineSlots(int index, int n) {
  if (n <= 0) return;
  MoveGap(index + n);
  MarkGap(m_pLines, index, n, false);
  m_nLines -= n;
  m_nLineSpare += n;
  m_nGapStart = index == m_nLines ? INT_MAX : index;
  // Hand memory back once the gap is both large and a fair share of the array, so a
  // deletion followed by its undo does not shrink and regrow a huge array.
  if (m_nLineSpare > kShrinkAbove && m_nLineSpare - kSpareRecords > m_nLines / 8) {
    // Shrinking only gives memory back: without a new block the array keeps its room.
    const int after = m_nLines - index;
    MarkGap(m_pLines, index, m_nLineSpare, true);
    if (after > 0)
      std::memmove(m_pLines + index + kSpareRecords, m_pLines + index + m_nLineSpare,
                   std::size_t(after) * sizeof(EditLine));
    m_nLineSpare = kSpareRecords;
    try {
      m_pLines = ResizeRecords(m_pLines, m_nLines + kSpareRecords);
    } catch (const std::bad_alloc&) {
    }
    MarkGap(m_pLines, index, m_nLineSpare, false);
  }
}

void CLumEditDoc::StoreRecords(int index, const EditLine* records, int n) {
  if (n <= 0) return;
  const int start = m_nGapStart < m_nLines ? m_nGapStart : m_nLines;
  const int before = std::max(0, std::min(n, start - index));
  if (before > 0)
    std::memcpy(m_pLines + index, records, std::size_t(before) * sizeof(EditLine));
  if (n > before)
    std::memcpy(m_pLines + index + before + m_nLineSpare, records + before,
                std::size_t(n - before) * sizeof(EditLine));
}

EditLine* CLumEditDoc::InsertLine(int index, const char* text, int len, std::uint32_t flags) {
  EditLine* line = InsertLineSlots(index, 1);
  line->flags = flags;
  line->nLogical = -1;
  line->nStartCol = 0;
  line->nLength = line->nSpan = len > 0 ? len : 0;
  line->nSelStart = line->nSelEnd = -1;
  line->pText = nullptr;
  line->pBlock = nullptr;
  if (len > 0) {
    try {
      AllocText(len, line->pText, line->pBlock);
    } catch (...) {
      RemoveLineSlots(index, 1);
      throw;
    }
    std::memcpy(line->pText, text, std::size_t(len));
  }
  return line;
}

void CLumEditDoc::InitLines(EditLine* records, int n) {
  for (int i = 0; i < n; ++i) {
    EditLine& r = records[i];
    r.flags = ELF_HAS_EOL;
    r.nLogical = -1;
    r.nStartCol = 0;
    r.nLength = r.nSpan = 0;
    r.nSelStart = r.nSelEnd = -1;
    r.pText = nullptr;
    r.pBlock = nullptr;
  }
}

void CLumEditDoc::ReplaceLines(const EditLine* records, int index, int oldCount, int newCount,
                               TextPos& pos) {
  // The position names a byte counted from the record at pos.nLine; find its segment.
  int off = pos.nOffset;
  int k = pos.nLine - index;
  if (k < 0) k = 0;
  bool found = false;
  for (; k < newCount; ++k) {
    if (off <= records[k].nLength) {
      pos.nOffset = off;
      pos.nLine = index + k;
      found = true;
      break;
    }
    off -= records[k].nLength;
  }
  if (!found) {
    pos.nOffset = 0;
    pos.nLine = index + newCount;
  }

  if (newCount > oldCount) InsertLineSlots(index + oldCount, newCount - oldCount);
  else if (newCount < oldCount) RemoveLineSlots(index + newCount, oldCount - newCount);
  StoreRecords(index, records, newCount);
  if (index + newCount == m_nLines && m_nLines > 0)
    Line(m_nLines - 1).flags &= ~std::uint32_t(ELF_HAS_EOL);
}

void CLumEditDoc::ResizeLineText(EditLine* line, int newLen) {
  int old = line->nSpan;
  if (newLen == old) return;
  if (old == 0) {
    if (newLen > 0) AllocText(newLen, line->pText, line->pBlock);
    line->nLength = line->nSpan = newLen;
    return;
  }
  TextBlock* block = line->pBlock;
  if (newLen == 0) {
    line->pText = nullptr;
    line->pBlock = nullptr;
    line->nLength = line->nSpan = 0;
    ReleaseText(block, old);
    return;
  }
  // The line that took the block's last bytes grows or shrinks in place.
  if (line->pText + old == block->pFree && old + block->nFree >= newLen) {
    block->pFree += newLen - old;
    block->nFree -= newLen - old;
    line->nLength = line->nSpan = newLen;
    return;
  }
  if (newLen < old) {
    line->nLength = line->nSpan = newLen;
    ReleaseText(block, old - newLen);
    return;
  }
  char* fresh = nullptr;
  TextBlock* freshBlock = nullptr;
  AllocText(newLen, fresh, freshBlock);
  std::memcpy(fresh, line->pText, std::size_t(old));
  line->pText = fresh;
  line->pBlock = freshBlock;
  line->nLength = line->nSpan = newLen;
  ReleaseText(block, old);
}

void CLumEditDoc::RenumberLines(int from, int first) {
  if (m_nWrapMode == WRAP_NONE) {
    m_nLogicalLines = m_nLines;
    return;
  }
  int n = first;
  for (int i = from < 0 ? 0 : from; i < m_nLines; ++i)
    if (!(Line(i).flags & ELF_CONTINUATION)) Line(i).nLogical = n++;
  m_nLogicalLines = n;
}

void CLumEditDoc::JoinWrappedLines() {
  int w = 0;
  bool joined = false;
  for (int r = 0; r < m_nLines; ++r) {
    if (Line(r).flags & ELF_CONTINUATION) {
      joined = true;
      continue;
    }
    Line(w++) = Line(r);
  }
  RemoveLineSlots(w, m_nLines - w);
  for (int i = 0; i < m_nLines; ++i) {
    EditLine& line = Line(i);
    // A wrapped head's break sat on its last continuation.
    line.flags |= ELF_HAS_EOL;
    line.nLogical = -1;
    line.nLength = line.nSpan;
    // Ranges of joined segments mean nothing on the whole line.
    if (joined) line.nSelStart = line.nSelEnd = -1;
  }
  Line(m_nLines - 1).flags &= ~std::uint32_t(ELF_HAS_EOL);
  m_nLogicalLines = m_nLines;
}

void CLumEditDoc::FreeAllLines() {
  MarkGap(m_pLines, std::min(m_nGapStart, m_nLines), m_nLineSpare, true);
  std::free(m_pLines);
  m_pLines = nullptr;
  m_nLines = 0;
  m_nLineSpare = 0;
  m_nGapStart = INT_MAX;
  textblocks::FreeAll(m_pTextBlocks);
}
