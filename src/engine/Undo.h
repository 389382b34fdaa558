// Undo group action codes and the storage of the texts that undo records keep.
#pragma once
#include <cstdint>

#include "engine/UndoRecord.h"

// Group action codes, chosen by the commands that open groups. Only typing is looked at
// by the engine itself (merging).
enum : std::uint16_t {
  UA_TYPING = 1,      // typing, Tab, Enter
  UA_DELETE = 2,      // deleting keys, cut, clear
  UA_PASTE = 5,
  UA_REPLACE = 6,     // replace one range
  UA_REPLACE_ALL = 7,
  UA_DROP_COPY = 8,
  UA_DROP_MOVE = 9,   // drop of moved text, and its removal at the source
};

// Saved texts live in blocks laid out like line text blocks but in 32 KB granules, in a
// list of their own. The history's records are passed in so that compaction can move the
// texts that live in a block.
namespace undotext {

// Gives n bytes of block back; frees the block when nothing lives in it any more, and
// moves its live texts to a new block once a tenth of it is garbage (unless noCompact).
void Release(TextBlock*& list, TextBlock* block, int n, bool noCompact, UndoRecord* records,
             int count);
// Gives a record room for exactly n saved bytes, keeping the first min(old, n).
void Resize(TextBlock*& list, UndoRecord& rec, int n, bool noCompact, UndoRecord* records,
            int count);

}  // namespace undotext
