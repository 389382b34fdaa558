#include <cstring>
#include <new>

#include "engine/TextBlocks.h"
#include "engine/Undo.h"

namespace undotext {

void Release(TextBlock*& list, TextBlock* block, int n, bool noCompact, UndoRecord* records,
             int count) {
  block->nGarbage += n;
  int live = textblocks::Live(block);
  if (live <= 0) {
    textblocks::FreeBlock(list, block);
    return;
  }
  if (block->nGarbage < block->nThreshold || noCompact) return;
  // Move the live texts to a fresh block so the garbage goes back to the heap at once.
  // Compacting only reclaims room: without memory for the new block the texts stay where
  // they are, rather than failing the edit or undo step that gave these bytes back.
  TextBlock* fresh = nullptr;
  try {
    fresh = textblocks::NewBlock(list, live, textblocks::kUndoGranule);
  } catch (const std::bad_alloc&) {
    return;
  }
  for (int i = 0; i < count; ++i) {
    UndoRecord& r = records[i];
    if (r.pBlock != block) continue;
    std::memcpy(fresh->pFree, r.pText, std::size_t(r.nTextLen));
    r.pText = fresh->pFree;
    r.pBlock = fresh;
    fresh->pFree += r.nTextLen;
    fresh->nFree -= r.nTextLen;
  }
  textblocks::FreeBlock(list, block);
}

void Resize(TextBlock*& list, UndoRecord& rec, int n, bool noCompact, UndoRecord* records,
            int count) {
  const int old = rec.pBlock ? rec.nTextLen : 0;
  if (n < 0) n = 0;
  if (n == old) return;
  TextBlock* b = rec.pBlock;
  if (old == 0) {
    rec.pText = nullptr;
    rec.pBlock = nullptr;
    rec.nTextLen = 0;
    if (n > 0) textblocks::Take(list, n, textblocks::kUndoGranule, rec.pText, rec.pBlock);
    rec.nTextLen = n;
    return;
  }
  if (n == 0) {
    rec.pText = nullptr;
    rec.pBlock = nullptr;
    rec.nTextLen = 0;
    Release(list, b, old, noCompact, records, count);
    return;
  }
  if (rec.pText + old == b->pFree && old + b->nFree >= n) {
    b->pFree += n - old;
    b->nFree -= n - old;
    rec.nTextLen = n;
    return;
  }
  char* p;
  TextBlock* nb;
  textblocks::Take(list, n, textblocks::kUndoGranule, p, nb);
  std::memcpy(p, rec.pText, std::size_t(old < n ? old : n));
  rec.pText = p;
  rec.pBlock = nb;
  rec.nTextLen = n;
  // The record already points at its new bytes, so compacting the old block skips it.
  Release(list, b, old, noCompact, records, count);
}

}  // namespace undotext
