// The line array and the text blocks behind it.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "EditDocTestUtil.h"
#include "LineStoreProbe.h"
#include "engine/EditDoc.h"
#include "engine/TextBlocks.h"

using doctest_util::Fill;
using doctest_util::LineText;
using doctest_util::Wrap;

namespace {

int BlockCount(const CLumEditDoc& doc) {
  int n = 0;
  for (TextBlock* b = doc.TextBlocks(); b; b = b->pNext) ++n;
  return n;
}

int Capacity(const CLumEditDoc& doc) { return doc.LineCount() + doc.LineSpare(); }

// A document whose first line holds `garbageBytes` bytes to throw away, followed by a
// line wrapped into three segments and a plain last line, all in one block.
struct CompactionFixture : ::testing::Test {
  CLumEditDoc doc;
  std::string big = std::string(7000, 'g');
  std::string wrapped = "0123456789abcdefghijKLMNO";
  void SetUp() override {
    Fill(doc, {big, wrapped, "tail"});
    Wrap(doc, 1, {10, 10, 5});
    ASSERT_EQ(BlockCount(doc), 1);
    ASSERT_GE(int(big.size()), doc.TextBlocks()->nThreshold);
  }
};

}  // namespace

TEST(TextBlocks, NewBlockIsRoundedToTheGranuleAndFirstFitReusesRoom) {
  CLumEditDoc doc;
  char* p = nullptr;
  TextBlock* b = nullptr;
  doc.AllocText(70000, p, b);
  EXPECT_EQ((b->nCapacity + int(sizeof(TextBlock))) % textblocks::kLineGranule, 0);
  EXPECT_EQ(b->nCapacity + int(sizeof(TextBlock)), 2 * textblocks::kLineGranule);
  EXPECT_EQ(b->nThreshold, b->nCapacity / 10);
  EXPECT_EQ(b->nFree, b->nCapacity - 70000);
  EXPECT_EQ(p, b->Payload());

  // Too big for the remaining room: a second block at the head of the list.
  char* p2 = nullptr;
  TextBlock* b2 = nullptr;
  doc.AllocText(b->nFree + 1, p2, b2);
  EXPECT_NE(b2, b);
  EXPECT_EQ(doc.TextBlocks(), b2);
  EXPECT_EQ(b2->pNext, b);
  // Small requests take the first block that has room, the newest first.
  char* p3 = nullptr;
  TextBlock* b3 = nullptr;
  doc.AllocText(10, p3, b3);
  EXPECT_EQ(b3, b2);
}

TEST_F(CompactionFixture, GarbageReachingATenthMovesEveryHeadAndContinuation) {
  TextBlock* old = doc.TextBlocks();
  doc.ResizeLineText(&doc.Line(0), 0);

  ASSERT_EQ(BlockCount(doc), 1);
  TextBlock* fresh = doc.TextBlocks();
  EXPECT_NE(fresh, old);
  EXPECT_EQ(fresh->nGarbage, 0);
  EXPECT_EQ(textblocks::Live(fresh), int(wrapped.size()) + 4);
  const auto L = doc.Records();
  EXPECT_EQ(L[1].pBlock, fresh);
  EXPECT_EQ(L[4].pBlock, fresh);
  EXPECT_EQ(L[2].pText, L[1].pText + 10);
  EXPECT_EQ(L[3].pText, L[1].pText + 20);
  EXPECT_EQ(LineText(doc, 1) + LineText(doc, 2) + LineText(doc, 3), wrapped);
  EXPECT_EQ(LineText(doc, 4), "tail");
}

TEST_F(CompactionFixture, NoCompactLeavesTheBlockAndPointersAlone) {
  doc.SetBulkEdit(1);
  TextBlock* old = doc.TextBlocks();
  char* head = doc.Line(1).pText;
  char* cont = doc.Line(3).pText;
  doc.ResizeLineText(&doc.Line(0), 0);

  EXPECT_EQ(doc.TextBlocks(), old);
  EXPECT_EQ(BlockCount(doc), 1);
  EXPECT_EQ(old->nGarbage, int(big.size()));
  EXPECT_EQ(doc.Line(1).pText, head);
  EXPECT_EQ(doc.Line(3).pText, cont);
}

TEST(TextBlocks, GarbageBelowATenthStaysAndTheLastLiveByteFreesTheBlock) {
  CLumEditDoc doc;
  Fill(doc, {"first line", "second"});
  TextBlock* block = doc.TextBlocks();
  char* second = doc.Line(1).pText;

  doc.ResizeLineText(&doc.Line(0), 0);
  EXPECT_EQ(doc.TextBlocks(), block);
  EXPECT_EQ(block->nGarbage, 10);
  EXPECT_EQ(doc.Line(1).pText, second);

  doc.ResizeLineText(&doc.Line(1), 0);
  EXPECT_EQ(doc.TextBlocks(), nullptr);
}

namespace {

// Runs in a child process: a line moves inside its block, and the release of its old bytes
// calls for a compaction that the address-space limit makes impossible. Returns the exit
// code: 0 when the resize went through and everything is still in place.
[[maybe_unused]] int MoveLineWhenCompactionCannotAllocate() {
  CLumEditDoc doc;
  {
    std::string big(12 << 20, 'g');
    doc.InsertLine(0, big.data(), int(big.size()), ELF_HAS_EOL);
  }
  auto L = doc.Records();
  TextBlock* block = doc.TextBlocks();
  doc.ResizeLineText(&L[0], L[0].nSpan - (2 << 20));  // room for more lines in the block
  doc.InsertLine(1, std::string(100, 'b').data(), 100, ELF_HAS_EOL);
  doc.InsertLine(2, "c", 1, 0);
  L = doc.Records();
  // Garbage just below a tenth; the next 100 bytes given back cross it.
  doc.ResizeLineText(&L[0], L[0].nSpan - (block->nThreshold - 50));
  if (doc.TextBlocks() != block || L[1].pBlock != block) return 10;

  long pages = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
    std::fclose(f);
  }
  if (pages <= 0) return 11;
  rlimit rl{};
  if (::getrlimit(RLIMIT_AS, &rl) != 0) return 12;
  rlim_t limit = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + (4 << 20);
  if (rl.rlim_max == RLIM_INFINITY || limit < rl.rlim_max) rl.rlim_cur = limit;
  if (::setrlimit(RLIMIT_AS, &rl) != 0) return 13;

  try {
    doc.ResizeLineText(&L[1], 200);  // must move: the line does not end the block
  } catch (const std::bad_alloc&) {
    return 2;
  }
  if (L[1].nSpan != 200 || L[1].nLength != 200) return 3;
  if (std::string(L[1].pText, 100) != std::string(100, 'b')) return 4;
  if (doc.TextBlocks() != block || block->nGarbage < block->nThreshold) return 5;
  if (L[0].pText[0] != 'g' || L[0].pText[L[0].nSpan - 1] != 'g' || L[2].pText[0] != 'c')
    return 6;
  return 0;
}

}  // namespace

TEST(TextBlocksDeathTest, ACompactionThatFindsNoMemoryDoesNotFailTheResize) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator cannot be made to fail politely";
#else
  EXPECT_EXIT(std::_Exit(MoveLineWhenCompactionCannotAllocate()), ::testing::ExitedWithCode(0),
              "");
#endif
}

TEST(LineText, ResizeGrowsInPlaceAtTheBlockEndAndMovesOtherwise) {
  CLumEditDoc doc;
  Fill(doc, {"abc", "xyz"});
  auto L = doc.Records();
  TextBlock* block = doc.TextBlocks();

  // The last line to take bytes grows where it is.
  char* tail = L[1].pText;
  doc.ResizeLineText(&L[1], 6);
  EXPECT_EQ(L[1].pText, tail);
  EXPECT_EQ(block->pFree, tail + 6);
  EXPECT_EQ(L[1].nLength, 6);
  EXPECT_EQ(L[1].nSpan, 6);
  doc.ResizeLineText(&L[1], 2);  // and shrinks where it is, without garbage
  EXPECT_EQ(block->pFree, tail + 2);
  EXPECT_EQ(block->nGarbage, 0);

  // Any other line moves to new bytes, keeping its text; the old bytes are garbage.
  char* first = L[0].pText;
  doc.ResizeLineText(&L[0], 5);
  EXPECT_NE(L[0].pText, first);
  EXPECT_EQ(std::string(L[0].pText, 3), "abc");
  EXPECT_EQ(block->nGarbage, 3);

  // Shrinking a line that is not at the end leaves its tail as garbage.
  doc.ResizeLineText(&L[1], 2);  // unchanged length: nothing happens
  char* moved = L[0].pText;
  doc.ResizeLineText(&L[1], 1);
  EXPECT_EQ(L[0].pText, moved);
  EXPECT_EQ(L[1].nLength, 1);
  EXPECT_EQ(L[1].pText[0], 'x');

  // From empty and to empty.
  doc.ResizeLineText(&L[0], 0);
  EXPECT_EQ(L[0].pText, nullptr);
  EXPECT_EQ(L[0].pBlock, nullptr);
  EXPECT_EQ(L[0].nLength, 0);
  doc.ResizeLineText(&L[0], 4);
  EXPECT_NE(L[0].pText, nullptr);
  EXPECT_NE(L[0].pBlock, nullptr);
  EXPECT_EQ(L[0].nSpan, 4);
}

TEST(LineArray, GrowsToNPlus2048AndShrinksPast2560Spare) {
  CLumEditDoc doc;
  // A full array of 100 records.
  auto* records = static_cast<EditLine*>(std::malloc(100 * sizeof(EditLine)));
  CLumEditDoc::InitLines(records, 100);
  LineStoreProbe::Adopt(doc, records, 100);
  for (int i = 0; i < 100; ++i) doc.Line(i).nStartCol = i;

  EditLine* slot = doc.InsertLineSlots(40, 1);
  EXPECT_EQ(Capacity(doc), 2149);
  EXPECT_EQ(doc.LineCount(), 101);
  EXPECT_EQ(slot, &doc.Line(40));
  EXPECT_EQ(doc.Line(39).nStartCol, 39);
  EXPECT_EQ(doc.Line(41).nStartCol, 40);
  EXPECT_EQ(doc.Line(100).nStartCol, 99);

  doc.FreeAllLines();
  CLumEditDoc::InitLines(doc.InsertLineSlots(0, 3000), 3000);
  EXPECT_EQ(Capacity(doc), 5048);
  doc.RemoveLineSlots(0, 512);  // 2560 spare: kept
  EXPECT_EQ(Capacity(doc), 5048);
  doc.RemoveLineSlots(0, 1);    // 2561 spare: shrinks
  EXPECT_EQ(doc.LineCount(), 2487);
  EXPECT_EQ(doc.LineSpare(), 2048);
}

TEST(LineArray, InsertLineCopiesTheTextAndEmptyLinesTakeNoStorage) {
  CLumEditDoc doc;
  const char text[] = "hello";
  EditLine* line = doc.InsertLine(0, text, 5, ELF_HAS_EOL);
  EXPECT_NE(line->pText, text);
  EXPECT_EQ(std::string(line->pText, 5), "hello");
  EXPECT_EQ(line->nSpan, 5);
  EXPECT_EQ(line->nLogical, -1);
  EXPECT_EQ(line->nSelStart, -1);
  EXPECT_EQ(line->nSelEnd, -1);
  EXPECT_EQ(line->flags, std::uint32_t(ELF_HAS_EOL));
  EditLine* empty = doc.InsertLine(0, nullptr, 0, 0);
  EXPECT_EQ(empty->pText, nullptr);
  EXPECT_EQ(empty->pBlock, nullptr);
  EXPECT_EQ(doc.LineCount(), 2);
  EXPECT_EQ(LineText(doc, 1), "hello");
}

TEST(LineArray, ReplaceLinesPlacesThePositionAndEndsTheDocumentWithoutBreak) {
  CLumEditDoc doc;
  Fill(doc, {"abc", "defgh"});
  // Lay the last line out again as two segments, 3 + 2 bytes.
  EditLine recs[2];
  recs[0] = doc.Line(1);
  recs[0].nLength = 3;
  recs[1] = recs[0];
  recs[1].flags = ELF_CONTINUATION | ELF_HAS_EOL;
  recs[1].nSpan = 1;
  recs[1].nLength = 2;
  recs[1].pText = recs[0].pText + 3;
  recs[1].pBlock = nullptr;
  DocProbe::SetWrap(doc, 2, 0);

  struct Case { int offset; TextPos want; };
  for (Case c : {Case{0, {0, 1}}, Case{3, {3, 1}}, Case{4, {1, 2}}, Case{5, {2, 2}},
                 Case{9, {0, 3}}}) {
    TextPos pos{c.offset, 1};
    CLumEditDoc copy;
    Fill(copy, {"abc", "defgh"});
    copy.ReplaceLines(recs, 1, 1, 2, pos);
    EXPECT_EQ(pos, c.want) << "offset " << c.offset;
  }

  TextPos pos{0, 1};
  doc.ReplaceLines(recs, 1, 1, 2, pos);
  ASSERT_EQ(doc.LineCount(), 3);
  EXPECT_EQ(doc.Line(2).flags & ELF_HAS_EOL, 0u);
  EXPECT_EQ(doc.Line(0).flags & ELF_HAS_EOL, std::uint32_t(ELF_HAS_EOL));
  EXPECT_EQ(LineText(doc, 2), "gh");

  // Back to one record: the array shrinks by one.
  TextPos back{0, 1};
  EditLine one = doc.Line(1);
  one.nLength = 5;
  doc.ReplaceLines(&one, 1, 2, 1, back);
  EXPECT_EQ(doc.LineCount(), 2);
  EXPECT_EQ(LineText(doc, 1), "defgh");
}

TEST(LineArray, RenumberLinesCountsHeadsOrDisplayLines) {
  CLumEditDoc doc;
  Fill(doc, {"aaaa", "bbbbbbbb", "cc"});
  Wrap(doc, 1, {4, 4});
  doc.Line(3).nLogical = 77;
  doc.RenumberLines(1, 1);
  EXPECT_EQ(doc.Line(3).nLogical, 2);
  EXPECT_EQ(doc.Line(2).nLogical, -1);
  EXPECT_EQ(doc.LogicalLineCount(), 3);

  CLumEditDoc plain;
  Fill(plain, {"a", "b"});
  DocProbe::SetLogicalLineCount(plain, 9);
  plain.RenumberLines(0, 0);
  EXPECT_EQ(plain.LogicalLineCount(), 2);
}
