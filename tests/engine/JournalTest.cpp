// The recovery journal: what it writes can be read back and replayed after the program
// died, a damaged tail costs only the edits in it, a save point ends it, and a journal is
// offered only once no running program holds it. The randomised edit test replays it
// against the model too.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "EditTestUtil.h"
#include "engine/EditDoc.h"
#include "engine/EditJournal.h"
#include "engine/WrapLayout.h"
#include "support/TempDir.h"

using namespace edittest;

namespace {

class Journal : public ::testing::Test {
 protected:
  void SetUp() override {
    Fill(doc, "&HEAD CHID='a' /\r\n&MESH IJK=1,1,1 /");
    j.Attach(&doc);
  }
  void TearDown() override { j.Detach(); }
  journal::Contents ReadBack(bool expectOk = true) {
    journal::Contents c;
    std::string error;
    EXPECT_EQ(expectOk, journal::Read(j.FilePath(), c, &error)) << error;
    return c;
  }
  // The journal replayed on a fresh copy of the starting text.
  std::string Replayed(const journal::Contents& c, bool expectOk = true) {
    CLumEditDoc again;
    Fill(again, "&HEAD CHID='a' /\r\n&MESH IJK=1,1,1 /");
    std::string error;
    EXPECT_EQ(expectOk, journal::Replay(c, again, &error)) << error;
    if (!expectOk) {
      EXPECT_FALSE(error.empty());
    }
    return Text(again);
  }

  TempDir dir{"journal"};
  CLumEditDoc doc;
  journal::EditJournal j{dir.path + "/recovery", "w1"};
};

TEST_F(Journal, ReplaysEditsUndoAndWrappedPositions) {
  TextPos caret{16, 0};
  Type(doc, caret, " \xD6\xD0\r\n&TIME T_END=1. /");
  TextPos undone;
  doc.UndoStep(undone);
  doc.RedoStep(undone);
  Erase(doc, TextPos{0, 1}, TextPos{3, 1});
  // Wrapped at 6 bytes: display positions differ from logical ones, the journal's do not.
  WrapContext ctx;
  ctx.nWidth = 6;
  ASSERT_TRUE(doc.WrapAll(WRAP_COLUMNS, ctx));
  ASSERT_GT(doc.LineCount(), doc.LogicalLineCount());
  TextPos end = End(doc);
  Type(doc, end, "!");
  EXPECT_FALSE(j.FileExists());  // nothing written before the first flush
  ASSERT_TRUE(j.Flush()) << j.LastError();
  j.WaitForSync();  // answered by the journal's syncing thread (a race shows under TSan)
  journal::Contents c = ReadBack();
  EXPECT_EQ(c.header.path, doc.GetPathName());
  EXPECT_FALSE(c.cutShort);
  doc.UnwrapAll();
  EXPECT_EQ(Replayed(c), Text(doc));
  // Only its owner may see the text.
  struct stat st;
  ASSERT_EQ(0, ::stat(j.FilePath().c_str(), &st));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(Journal, DamagedTailLosesOnlyTheEditsInIt) {
  TextPos caret{0, 0};
  Type(doc, caret, "a");
  ASSERT_TRUE(j.Flush());
  const std::string afterFirst = Text(doc);
  Type(doc, caret, "bcdef");
  ASSERT_TRUE(j.Flush());
  const auto size = std::filesystem::file_size(j.FilePath());
  // A power cut in the middle of the second write; then a byte of it turned over.
  std::filesystem::resize_file(j.FilePath(), size - 3);
  journal::Contents c = ReadBack();
  EXPECT_TRUE(c.cutShort);
  EXPECT_EQ(Replayed(c), afterFirst);
  std::filesystem::resize_file(j.FilePath(), 10);
  ReadBack(false);  // not even a header: said, not guessed
}

TEST_F(Journal, EditThatDoesNotFitStopsTheReplayWithAMessage) {
  TextPos caret{0, 1};
  Type(doc, caret, "x\r\ny\r\nz");
  Erase(doc, TextPos{0, 3}, TextPos{1, 3});
  ASSERT_TRUE(j.Flush());
  journal::Contents c = ReadBack();
  ASSERT_EQ(c.edits.size(), 2u);
  c.edits[1].from.nLine = 7;  // as if the file had lost lines since
  EXPECT_EQ(Replayed(c, false), "&HEAD CHID='a' /\r\nx\r\ny\r\nz&MESH IJK=1,1,1 /");
}

TEST_F(Journal, SavePointEndsItAndTheNextEditStartsAnother) {
  TextPos caret{0, 0};
  Type(doc, caret, "a");
  ASSERT_TRUE(j.Flush());
  ASSERT_TRUE(j.FileExists());
  doc.SetModifiedFlag(0);  // what a save does
  EXPECT_FALSE(std::filesystem::exists(j.FilePath()));
  Type(doc, caret, "b");
  ASSERT_TRUE(j.Flush());
  CLumEditDoc again;
  Fill(again, "a&HEAD CHID='a' /\r\n&MESH IJK=1,1,1 /");
  std::string error;
  ASSERT_TRUE(journal::Replay(ReadBack(), again, &error)) << error;
  EXPECT_EQ(Text(again), Text(doc));
}

// A load that failed after the old text went leaves an empty, modified document: what is
// typed then is restored on an empty text, not on the file the document still names.
TEST_F(Journal, EditsAfterTheTextWasClearedReplayOnEmptyText) {
  TextPos caret{0, 0};
  Type(doc, caret, "lost");
  doc.DeleteContents();
  doc.ResetForFile(nullptr);
  TextPos at{0, 0};
  Type(doc, at, "new\r\ntext");
  ASSERT_TRUE(j.Flush());
  journal::Contents c = ReadBack();
  EXPECT_TRUE(c.hasSnapshot);
  EXPECT_EQ(Replayed(c), "new\r\ntext");
}

TEST_F(Journal, OfferedOnlyWhenNoProgramHoldsIt) {
  const std::string folder = dir.path + "/recovery";
  TextPos caret{0, 0};
  Type(doc, caret, "a");
  ASSERT_TRUE(j.Flush());
  // A second window of the same program keeps a journal of its own.
  CLumEditDoc other;
  Fill(other, "");
  auto k = std::make_unique<journal::EditJournal>(folder, "w2");
  k->Attach(&other);
  TextPos at{0, 0};
  Type(other, at, "b");
  ASSERT_TRUE(k->Flush());
  const std::string second = k->FilePath();
  EXPECT_NE(second, j.FilePath());
  EXPECT_TRUE(journal::FindOrphans(folder).empty());
  EXPECT_EQ(journal::LockOrphan(j.FilePath()), -1);
  // That window's program ends without a save: its journal stays and is now offered.
  k.reset();
  EXPECT_EQ(journal::FindOrphans(folder), std::vector<std::string>{second});
  int fd = journal::LockOrphan(second);
  ASSERT_GE(fd, 0);
  ::close(fd);
}

}  // namespace
