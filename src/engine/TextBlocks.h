// Block storage shared by line text and undo text: large allocations carved first-fit,
// kept in a doubly linked list (newest first).
#pragma once
#include "engine/EditLine.h"
#include "platform/ExactMemory.h"

namespace textblocks {

// Line text blocks: size rounded up to this (exactly the size asked in fuzz builds).
constexpr int kLineGranule = platform::kExactMemory ? 1 : 65520;
constexpr int kUndoGranule = platform::kExactMemory ? 1 : 32768;  // undo text blocks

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
