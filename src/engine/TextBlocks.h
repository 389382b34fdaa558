// Block storage shared by line text and undo text: large allocations carved first-fit,
// kept in a doubly linked list (newest first).
#pragma once
#include "engine/EditLine.h"

namespace textblocks {

constexpr int kLineGranule = 65520;  // line text blocks: size rounded up to this
constexpr int kUndoGranule = 32768;  // undo text blocks

// A block for at least `n` payload bytes, linked at the head of `list`.
TextBlock* NewBlock(TextBlock*& list, int n, int granule);
// Hands out `n` bytes of the first block with room (a new one when none has any).
void Take(TextBlock*& list, int n, int granule, char*& ptr, TextBlock*& block);
// Unlinks a block and returns it to the heap.
void FreeBlock(TextBlock*& list, TextBlock* block);
void FreeAll(TextBlock*& list);
// Bytes still used by live text.
inline int Live(const TextBlock* b) { return b->nCapacity - b->nFree - b->nGarbage; }

}  // namespace textblocks
