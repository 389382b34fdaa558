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
// context at every column of the edited line is compared with the fresh read's.
TEST(CaretContext, SameAsAFreshReadAfterEveryEdit) {
  CLumEditDoc doc;
  edittest::Fill(doc,
                 "&HEAD CHID='a' /\r\n&MESH IJK=10,10,10,\r\n XB=0,1,0,1,0,1 /\r\nnote\r\n"
                 "&SURF ID='FIRE',\r\n HRRPUA=500.,\r\n COLOR='RED'\r\n&OBST XB=0,1,0,1,0,1, "
                 "SURF_ID='FIRE' /\r\n&VENT MB='XMIN', SURF_ID='OPEN' /");
  scenario::DocumentModel follower;
  std::mt19937 rng(5);
  const std::vector<std::string> pieces = {"&", "/", "'", " ", ",", "\r\n", "&VENT ",
                                           "SURF_ID=", "X", "1", "\r\n&DEVC "};
  int line = 2, quick = 0;
  for (int step = 0; step < 400; ++step) {
    const TextPos end = edittest::End(doc);
    if (rng() % 4 == 0) line = int(rng() % std::uint32_t(end.nLine + 1));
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
      if (follower.CurrentAbove(doc, line)) ++quick;
      const auto got = scenario::CaretCompletionContext(follower, doc, line, text, column);
      const auto want = scenario::CompletionContextAt(fresh, line, text, column);
      ASSERT_EQ(int(got.kind), int(want.kind)) << "step " << step << " line " << line << " column "
                                               << column << ": " << text;
      ASSERT_EQ(got.group, want.group) << "step " << step << " column " << column << ": " << text;
      ASSERT_EQ(got.wordStart, want.wordStart) << "step " << step << " column " << column;
    }
  }
  // The short way was taken, not only the whole read.
  EXPECT_GT(quick, 1000);
}

}  // namespace
