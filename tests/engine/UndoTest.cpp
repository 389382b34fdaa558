#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "EditTestUtil.h"
#include "engine/EditDoc.h"
#include "engine/TextBlocks.h"
#include "engine/Undo.h"

using namespace edittest;

namespace {

int UndoAll(CLumEditDoc& doc) {
  int steps = 0;
  TextPos out;
  while (doc.UndoStep(out)) ++steps;
  return steps;
}

TEST(Undo, TypingMergesOnlyRightBehindTheLastTypingOnTheSameLine) {
  CLumEditDoc doc;
  Fill(doc, "ab\r\ncd");
  TextPos caret{2, 0};
  for (const char* c : {"x", "y", "z"}) Type(doc, caret, c);
  EXPECT_EQ(doc.GetUndoCount(), 1);
  EXPECT_EQ(doc.GetUndoRecords()[0].end, (TextPos{5, 0}));
  caret = TextPos{2, 1};
  Type(doc, caret, "q");  // another line
  EXPECT_EQ(doc.GetUndoCount(), 2);
  caret = TextPos{0, 1};
  Type(doc, caret, "w");  // same line, caret moved
  EXPECT_EQ(doc.GetUndoCount(), 3);
  Type(doc, caret, "v", UA_PASTE);  // not typing
  EXPECT_EQ(doc.GetUndoCount(), 4);

  TextPos out;
  doc.UndoStep(out);
  doc.UndoStep(out);
  EXPECT_EQ(Lines(doc), (std::vector<std::string>{"abxyz", "cdq"}));
  EXPECT_EQ(out, (TextPos{0, 1}));
  doc.UndoStep(out);
  doc.UndoStep(out);
  EXPECT_EQ(Text(doc), "ab\r\ncd");
  EXPECT_EQ(out, (TextPos{2, 0}));
  EXPECT_FALSE(doc.UndoStep(out));
}

TEST(Undo, TypingOverASelectionIsOneStepOfTwoRecords) {
  CLumEditDoc doc;
  Fill(doc, "hello world");
  doc.BeginUndoGroup(UA_TYPING);
  TextPos from{0, 0}, to{5, 0};
  doc.RecordDeletion(from, to);
  doc.DeleteText(from, to, nullptr);
  TextPos start = from;
  doc.InsertText(from, "J", 1, nullptr);
  doc.RecordInsertion(start, from);
  doc.EndUndoGroup();
  ASSERT_EQ(doc.GetUndoCount(), 2);
  EXPECT_EQ(doc.GetUndoRecords()[0].nFlags, UR_DELETE | UR_GROUP_START | UR_IN_GROUP);
  EXPECT_EQ(doc.GetUndoRecords()[1].nFlags, UR_INSERT | UR_IN_GROUP);
  EXPECT_EQ(doc.GetUndoRecords()[0].nAction, UA_TYPING);
  EXPECT_EQ(doc.GetLastUndoAction(), UA_TYPING);
  EXPECT_EQ(Text(doc), "J world");

  TextPos out;
  EXPECT_TRUE(doc.UndoStep(out));
  EXPECT_EQ(Text(doc), "hello world");
  EXPECT_EQ(doc.GetUndoPos(), 0);
  EXPECT_FALSE(doc.IsModified());
}

TEST(Undo, DeletionKeepsItsTextUntilUndoneAndInsertionGetsItsTextWhenUndone) {
  CLumEditDoc doc;
  Fill(doc, "one\r\ntwo\r\nthree");
  Erase(doc, TextPos{1, 0}, TextPos{2, 2});
  const UndoRecord& del = doc.GetUndoRecords()[0];
  ASSERT_EQ(del.nTextLen, 11);
  EXPECT_EQ(std::string(del.pText, 11), "ne\r\ntwo\r\nth");
  EXPECT_EQ(Text(doc), "oree");

  TextPos out;
  doc.UndoStep(out);
  EXPECT_EQ(Text(doc), "one\r\ntwo\r\nthree");
  EXPECT_EQ(doc.LogicalLineCount(), 3);
  EXPECT_EQ(doc.GetDocLength(), 15);
  EXPECT_EQ(doc.GetUndoRecords()[0].pText, nullptr);
  EXPECT_EQ(doc.GetUndoRecords()[0].nTextLen, 0);
  EXPECT_EQ(doc.GetUndoBlocks(), nullptr);  // nothing lives in the block any more
  EXPECT_EQ(doc.GetUndoRecords()[0].end, (TextPos{2, 2}));

  TextPos caret{3, 1};
  Type(doc, caret, "A\r\nB", UA_PASTE);
  EXPECT_EQ(doc.GetUndoRecords()[0].pText, nullptr);  // an insertion's text is in the document
  doc.UndoStep(out);
  EXPECT_EQ(Text(doc), "one\r\ntwo\r\nthree");
  ASSERT_EQ(doc.GetUndoRecords()[0].nTextLen, 4);
  EXPECT_EQ(std::string(doc.GetUndoRecords()[0].pText, 4), "A\r\nB");
  EXPECT_EQ(out, (TextPos{3, 1}));
}

// A lone CR pasted before a lone LF leaves the two bytes side by side inside one line.
// Saved texts separate lines with CR LF, so the history must still know which pairs were
// line breaks, or undo splits the line and every older record points past its text.
TEST(Undo, ACrLfPairInsideALineComesBackAsBytes) {
  CLumEditDoc doc;
  Fill(doc, "ab\r\ncd");
  TextPos caret{2, 0};
  Type(doc, caret, "x\r", UA_PASTE);
  Type(doc, caret, "\ny", UA_PASTE);
  ASSERT_EQ(Lines(doc), (std::vector<std::string>{"abx\r\ny", "cd"}));
  const std::string before = Text(doc);
  Erase(doc, TextPos{1, 0}, TextPos{1, 1});
  EXPECT_EQ(Lines(doc), (std::vector<std::string>{"ad"}));

  TextPos out;
  doc.UndoStep(out);
  EXPECT_EQ(Lines(doc), (std::vector<std::string>{"abx\r\ny", "cd"}));
  EXPECT_EQ(doc.GetDocLength(), int(before.size()));
  doc.RedoStep(out);  // the text goes into the history again, and comes back once more
  EXPECT_EQ(Lines(doc), (std::vector<std::string>{"ad"}));
  doc.UndoStep(out);
  EXPECT_EQ(Lines(doc), (std::vector<std::string>{"abx\r\ny", "cd"}));
  doc.UndoStep(out);
  doc.UndoStep(out);
  EXPECT_EQ(Text(doc), "ab\r\ncd");
  // An undone insertion keeps its text for redo the same way.
  doc.RedoStep(out);
  doc.RedoStep(out);
  EXPECT_EQ(Lines(doc), (std::vector<std::string>{"abx\r\ny", "cd"}));
  EXPECT_EQ(doc.GetDocLength(), int(before.size()));
}

TEST(Undo, UndoBackToTheSavePointClearsTheModifiedFlag) {
  CLumEditDoc doc;
  Fill(doc, "ab");
  TextPos caret{2, 0};
  Type(doc, caret, "c");
  EXPECT_TRUE(doc.IsModified());
  TextPos out;
  doc.UndoStep(out);
  EXPECT_FALSE(doc.IsModified());

  // Saved after "c"; "d" merges into the record of "c", so the saved state is gone.
  caret = TextPos{2, 0};
  Type(doc, caret, "c");
  doc.SetModifiedFlag(0);
  Type(doc, caret, "d");
  EXPECT_EQ(doc.GetUndoCount(), 1);
  doc.UndoStep(out);
  EXPECT_EQ(Text(doc), "ab");
  EXPECT_TRUE(doc.IsModified());
  doc.RedoStep(out);
  EXPECT_EQ(Text(doc), "abcd");
  EXPECT_TRUE(doc.IsModified());  // "abcd" was never saved
}

TEST(Undo, ANewEditAfterUndoDropsTheUndoneRecordsAndTheSavePointAmongThem) {
  CLumEditDoc doc;
  Fill(doc, "0\r\n1\r\n2\r\n3\r\n4");
  for (int i = 0; i < 5; ++i) {
    TextPos caret{1, i};
    Type(doc, caret, "x");
  }
  doc.SetModifiedFlag(0);
  EXPECT_EQ(doc.GetSavePos(), 5);
  TextPos out;
  doc.UndoStep(out);
  doc.UndoStep(out);
  EXPECT_TRUE(doc.IsModified());
  TextPos caret{0, 0};
  Type(doc, caret, "y");
  EXPECT_EQ(doc.GetUndoCount(), 4);
  EXPECT_FALSE(doc.RedoStep(out));
  while (doc.UndoStep(out)) EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(Text(doc), "0\r\n1\r\n2\r\n3\r\n4");
}

TEST(Undo, TheRecordAfterTheLimitHalvesTheHistory) {
  CLumEditDoc doc;
  Fill(doc, "");
  // Groups of three records, so the cut falls inside a group.
  int records = 0;
  const int groups = 5462;
  for (int g = 0; g < groups; ++g) {
    doc.BeginUndoGroup(UA_PASTE);
    for (int k = 0; k < 3; ++k) {
      TextPos p{0, 0};
      doc.InsertText(p, "a", 1, nullptr);
      doc.RecordInsertion(TextPos{0, 0}, p);
      ++records;
      if (records == 16384) {
        EXPECT_EQ(doc.GetUndoCount(), 16384);
      } else if (records == 16385) {
        EXPECT_EQ(doc.GetUndoCount(), 8193);
        EXPECT_EQ(doc.GetUndoPos(), 8193);
        EXPECT_EQ(doc.GetSavePos(), 10002 - 8192);
        EXPECT_TRUE(doc.GetUndoRecords()[0].nFlags & UR_GROUP_START);
      }
    }
    doc.EndUndoGroup();
    if (records == 10002) doc.SetModifiedFlag(0);
  }
  EXPECT_EQ(records, 16386);
  // What is left: one record cut from its group, then 2731 whole groups.
  EXPECT_EQ(UndoAll(doc), 1 + 2731);
  EXPECT_EQ(doc.GetDocLength(), 8192);
  EXPECT_EQ(doc.GetUndoPos(), 0);
}

TEST(Undo, NestedGroupsAreOneStepWithTheOuterAction) {
  CLumEditDoc doc;
  Fill(doc, "abc\r\ndef");
  doc.BeginUndoGroup(UA_REPLACE);
  Erase(doc, TextPos{0, 0}, TextPos{1, 1}, UA_DELETE);
  TextPos caret{0, 0};
  Type(doc, caret, "X");
  doc.EndUndoGroup();
  ASSERT_EQ(doc.GetUndoCount(), 2);
  EXPECT_EQ(doc.GetUndoRecords()[0].nAction, UA_REPLACE);
  EXPECT_EQ(doc.GetUndoRecords()[1].nAction, UA_REPLACE);
  EXPECT_EQ(doc.GetUndoGroupDepth(), 0);
  EXPECT_EQ(doc.GetUndoGroupAction(), 0);
  EXPECT_EQ(UndoAll(doc), 1);
  EXPECT_EQ(Text(doc), "abc\r\ndef");
}

TEST(Undo, AnExtraGroupCloseDoesNotGlueLaterEditsTogether) {
  CLumEditDoc doc;
  Fill(doc, "ab");
  doc.EndUndoGroup();
  TextPos caret{0, 0};
  Type(doc, caret, "1", UA_PASTE);
  Type(doc, caret, "2", UA_PASTE);
  EXPECT_EQ(UndoAll(doc), 2);
}

// The depth is one byte. Nesting deeper than 255 must neither wrap it to 0 (which made
// the next record start a group of its own in the middle of this one) nor leave a group
// open once every open has been closed. Found by fuzzing.
TEST(Undo, GroupsNestedDeeperThanTheDepthCountStayOneStepAndClose) {
  for (int depth : {255, 256, 401}) {
    CLumEditDoc doc;
    Fill(doc, "ab");
    TextPos caret{1, 0};
    for (int i = 0; i < depth; ++i) doc.BeginUndoGroup(UA_PASTE);
    Type(doc, caret, "1", UA_PASTE);
    Type(doc, caret, "2", UA_PASTE);
    for (int i = 0; i < depth; ++i) doc.EndUndoGroup();
    EXPECT_EQ(doc.GetUndoGroupDepth(), 0) << depth;
    Type(doc, caret, "3", UA_PASTE);
    EXPECT_EQ(Text(doc), "a123b") << depth;
    EXPECT_EQ(UndoAll(doc), 2) << depth;
    EXPECT_EQ(Text(doc), "ab") << depth;
  }
}

TEST(Undo, TypingNeverGrowsADeletionRecord) {
  CLumEditDoc doc;
  Fill(doc, "abcdef");
  Erase(doc, TextPos{2, 0}, TextPos{3, 0}, UA_TYPING);  // "abdef", record ends at 3
  TextPos caret{3, 0};
  Type(doc, caret, "X");
  EXPECT_EQ(doc.GetUndoCount(), 2);
  TextPos out;
  doc.UndoStep(out);
  EXPECT_EQ(Text(doc), "abdef");
  doc.UndoStep(out);
  EXPECT_EQ(Text(doc), "abcdef");
}

TEST(Undo, GetLastUndoActionOfAnEmptyHistoryIsZero) {
  CLumEditDoc doc;
  Fill(doc, "");
  EXPECT_EQ(doc.GetLastUndo(), nullptr);
  EXPECT_EQ(doc.GetLastUndoAction(), 0);
}

TEST(Undo, ReadOnlyDocumentsDoNotUndo) {
  CLumEditDoc doc;
  Fill(doc, "ab");
  TextPos caret{0, 0};
  Type(doc, caret, "x");
  doc.SetReadOnly(1);
  TextPos out;
  EXPECT_FALSE(doc.UndoStep(out));
  EXPECT_EQ(Text(doc), "xab");
}

TEST(Undo, ClearUndoForgetsEverythingButGrowStepAndLimit) {
  CLumEditDoc doc;
  Fill(doc, "abc");
  Erase(doc, TextPos{0, 0}, TextPos{2, 0});
  doc.BeginUndoGroup(UA_TYPING);
  doc.ClearUndo();
  EXPECT_EQ(doc.GetUndoRecords(), nullptr);
  EXPECT_EQ(doc.GetUndoBlocks(), nullptr);
  EXPECT_EQ(doc.GetUndoCount() + doc.GetUndoSpare() + doc.GetUndoPos() + doc.GetSavePos(), 0);
  EXPECT_EQ(doc.GetUndoGroupDepth() + doc.GetUndoGroupAction() + doc.IsUndoGroupStarting(), 0);
  EXPECT_EQ(doc.GetUndoGrow(), 2048);
  EXPECT_EQ(doc.GetUndoLimit(), 16384);
}

TEST(Redo, ReplaysAWholeGroupAndReachesTheSavePoint) {
  CLumEditDoc doc;
  Fill(doc, "hello\r\nworld");
  doc.BeginUndoGroup(UA_TYPING);
  TextPos from{3, 0};
  doc.RecordDeletion(from, TextPos{2, 1});
  doc.DeleteText(from, TextPos{2, 1}, nullptr);
  TextPos start = from;
  doc.InsertText(from, "P\r\nQ", 4, nullptr);
  doc.RecordInsertion(start, from);
  doc.EndUndoGroup();
  TextPos caret{0, 0};
  Type(doc, caret, "Z", UA_PASTE);
  const std::string done = Text(doc);
  doc.SetModifiedFlag(0);

  EXPECT_EQ(UndoAll(doc), 2);
  EXPECT_EQ(Text(doc), "hello\r\nworld");
  TextPos out;
  EXPECT_TRUE(doc.RedoStep(out));
  EXPECT_EQ(Text(doc), "helP\r\nQrld");
  EXPECT_EQ(doc.GetUndoPos(), 2);
  EXPECT_EQ(out, (TextPos{1, 1}));
  EXPECT_TRUE(doc.IsModified());
  EXPECT_TRUE(doc.RedoStep(out));
  EXPECT_EQ(Text(doc), done);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_FALSE(doc.RedoStep(out));
  EXPECT_EQ(doc.GetUndoRecords()[1].pText, nullptr);  // a redone insertion keeps no text
}

TEST(Redo, TypingMergedAfterAnUndoEndsTheRedoTail) {
  CLumEditDoc doc;
  Fill(doc, "\r\n");
  TextPos caret{0, 0};
  Type(doc, caret, "ab");
  TextPos other{0, 1};
  Type(doc, other, "x");
  TextPos out;
  doc.UndoStep(out);
  Type(doc, caret, "c");  // merges into "ab"
  EXPECT_EQ(doc.GetUndoCount(), 1);
  EXPECT_FALSE(doc.RedoStep(out));
  EXPECT_EQ(Text(doc), "abc\r\n");
}

// The text of recorded deletions, laid out in 32 KB blocks and compacted like line text.
TEST(UndoText, CompactsAtATenthAndMovesEveryRecordsText) {
  TextBlock* list = nullptr;
  std::vector<UndoRecord> recs(20, UndoRecord{0, 0, {}, {}, 0, nullptr, nullptr});
  for (int i = 0; i < 20; ++i) {
    undotext::Resize(list, recs[i], 2000, false, recs.data(), 20);
    std::memset(recs[i].pText, 'a' + i, 2000);
  }
  TextBlock* first = recs[0].pBlock;
  EXPECT_EQ(first->nCapacity + int(sizeof(TextBlock)), textblocks::kUndoGranule);
  EXPECT_NE(recs[19].pBlock, first);  // 16 texts fill a block

  undotext::Resize(list, recs[0], 0, false, recs.data(), 20);  // below a tenth: kept
  EXPECT_EQ(recs[1].pBlock, first);
  undotext::Resize(list, recs[1], 0, false, recs.data(), 20);  // a tenth: compacted
  EXPECT_NE(recs[2].pBlock, first);
  EXPECT_EQ(recs[2].pBlock, recs[15].pBlock);
  for (int i = 2; i < 20; ++i)
    EXPECT_EQ(std::string(recs[i].pText, 2000), std::string(2000, char('a' + i))) << i;

  // A block whose last live text goes is freed at once.
  TextBlock* second = recs[19].pBlock;
  for (int i = 16; i < 20; ++i)
    if (recs[i].pBlock == second) undotext::Resize(list, recs[i], 0, true, recs.data(), 20);
  for (TextBlock* b = list; b; b = b->pNext) EXPECT_NE(b, second);
  textblocks::FreeAll(list);
}

TEST(UndoText, NoCompactLeavesGarbageInPlace) {
  TextBlock* list = nullptr;
  std::vector<UndoRecord> recs(4, UndoRecord{0, 0, {}, {}, 0, nullptr, nullptr});
  for (auto& r : recs) undotext::Resize(list, r, 5000, true, recs.data(), 4);
  TextBlock* b = recs[0].pBlock;
  undotext::Resize(list, recs[0], 0, true, recs.data(), 4);
  EXPECT_EQ(recs[1].pBlock, b);
  EXPECT_EQ(b->nGarbage, 5000);
  // Growing the newest text in place, shrinking an older one by moving it.
  char* p3 = recs[3].pText;
  undotext::Resize(list, recs[3], 6000, true, recs.data(), 4);
  EXPECT_EQ(recs[3].pText, p3);
  std::memcpy(recs[1].pText, "keep", 4);
  undotext::Resize(list, recs[1], 4, true, recs.data(), 4);
  EXPECT_EQ(std::string(recs[1].pText, 4), "keep");
  textblocks::FreeAll(list);
}

}  // namespace

namespace {

// Typing X, undoing it and typing E leaves the same length and undo counts: only the
// revision tells a reader that what it read is stale. The line change record says which
// logical lines changed, for readers that follow the text line by line.
TEST(Revision, EveryChangeRaisesItAndTheChangedLinesAreRecorded) {
  CLumEditDoc doc;
  Fill(doc, "ab\r\ncd\r\nef");
  doc.TakeLineChange();
  const std::uint64_t start = doc.Revision();
  TextPos caret{1, 1};
  Type(doc, caret, "X");
  const std::uint64_t typed = doc.Revision();
  EXPECT_GT(typed, start);
  TextPos out;
  ASSERT_TRUE(doc.UndoStep(out));
  EXPECT_GT(doc.Revision(), typed);
  const std::uint64_t undone = doc.Revision();
  caret = TextPos{1, 1};
  Type(doc, caret, "E");
  EXPECT_GT(doc.Revision(), undone);

  CLumEditDoc::LineChange c = doc.TakeLineChange();
  EXPECT_TRUE(c.any);
  EXPECT_FALSE(c.whole);
  EXPECT_EQ(c.first, 1);
  EXPECT_EQ(c.removed, 1);
  EXPECT_EQ(c.added, 1);
  caret = TextPos{0, 2};
  Type(doc, caret, "\r\n\r\n");  // two new lines before "ef"
  c = doc.TakeLineChange();
  EXPECT_EQ(c.first, 2);
  EXPECT_EQ(c.removed, 1);
  EXPECT_EQ(c.added, 3);
  EXPECT_FALSE(doc.TakeLineChange().any);
}

}  // namespace
