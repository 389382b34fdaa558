// While the user types, the completion context is worked out from the records above the
// caret's line and the record open where it starts, not from a whole new read: it must
// still be what a whole new read gives, whatever the typing did to the line's '&' and '/'.
#include "scenario/CaretContext.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/EditTestUtil.h"

namespace {

// Typing and erasing on random lines (mostly the line typed on last, as a user types), with
// the pieces that open, close and quote records and start new lines; after each edit the
// context at every column of the edited line is compared with the fresh read's. Returns how
// often the model the follower had read was current enough to be used as it stood.
int CompareWithFreshReads(const std::string& text, int firstLine, unsigned seed) {
  CLumEditDoc doc;
  edittest::Fill(doc, text);
  scenario::DocumentModel follower;
  std::mt19937 rng(seed);
  const std::vector<std::string> pieces = {"&", "/", "'", " ", ",", "\r\n", "&VENT ",
                                           "SURF_ID=", "X", "1", "\r\n&DEVC "};
  int line = firstLine, stale = 0;
  for (int step = 0; step < 300; ++step) {
    const TextPos end = edittest::End(doc);
    if (rng() % 4 == 0) line = firstLine + int(rng() % std::uint32_t(end.nLine - firstLine + 1));
    line = std::min(line, end.nLine);
    const int length = int(edittest::Line(doc, line).size());
    TextPos at{rng() % 3 == 0 ? 0 : int(rng() % std::uint32_t(length + 1)), line};
    if (rng() % 3 == 0 && length > 0) {
      TextPos to{std::min(length, at.nOffset + 1 + int(rng() % 3)), line};
      edittest::Erase(doc, at, to);
    } else {
      edittest::Type(doc, at, pieces[rng() % pieces.size()]);
    }
    line = std::min(line, edittest::End(doc).nLine);
    const std::string text = edittest::Line(doc, line);
    const scenario::InputModel fresh = scenario::ReadDocumentModel(doc);
    for (int column = 0; column <= int(text.size()); ++column) {
      if (follower.CurrentAbove(doc, line) && !follower.CurrentAbove(doc, doc.LogicalLineCount() + 1))
        ++stale;  // read before the last edits, yet used as it stood
      const auto got = scenario::CaretCompletionContext(follower, doc, line, text, column);
      const auto want = scenario::CompletionContextAt(fresh, line, text, column);
      EXPECT_EQ(int(got.kind), int(want.kind)) << "step " << step << " line " << line << " column "
                                               << column << ": " << text;
      EXPECT_EQ(got.group, want.group) << "step " << step << " column " << column << ": " << text;
      EXPECT_EQ(got.wordStart, want.wordStart) << "step " << step << " column " << column;
      if (::testing::Test::HasFailure()) return stale;
    }
  }
  return stale;
}

const char kRecords[] =
    "&MESH IJK=10,10,10,\r\n XB=0,1,0,1,0,1 /\r\nnote\r\n&SURF ID='FIRE',\r\n HRRPUA=500.,\r\n"
    " COLOR='RED'\r\n&OBST XB=0,1,0,1,0,1, SURF_ID='FIRE' /\r\n&VENT MB='XMIN', SURF_ID='OPEN' /";

// Near a record's start: only the lines from it are read.
TEST(CaretContext, SameAsAFreshReadNearRecords) {
  CompareWithFreshReads(std::string("&HEAD CHID='a' /\r\n") + kRecords, 0, 5);
}

// Below a long comment block the records above stand as the model read them, and the model
// is used without a new read as long as the edits stay below.
TEST(CaretContext, SameAsAFreshReadFarBelowARecordStart) {
  std::string text = "&HEAD CHID='a',\r\n";
  for (int i = 0; i < 2100; ++i) text += " TITLE line\r\n";
  const int stale = CompareWithFreshReads(text + kRecords, 2050, 9);
  EXPECT_GT(stale, 100);
}

}  // namespace
