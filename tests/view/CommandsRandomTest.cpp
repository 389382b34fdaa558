// Random paste, cut and clear through the view's commands, with texts that hold lone CR
// and LF bytes inside lines, then random undo and redo: every step must bring back exactly
// the lines it left. SCORCHPAD_FUZZ_SEED and SCORCHPAD_FUZZ_COUNT pick another run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "base/TypeInfo.h"
#include "engine/EditTestUtil.h"
#include "support/ViewFixture.h"

namespace {

unsigned long EnvNumber(const char* name, unsigned long fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtoul(v, nullptr, 0) : fallback;
}

class CommandsRandom : public ViewFixture {
 protected:
  int Rand(int n) { return int(rng() % std::uint32_t(n)); }

  std::string RandomText() {
    std::string s;
    for (int i = 1 + Rand(8); i > 0; --i) {
      switch (Rand(8)) {
        case 0: s += "\r\n"; break;
        case 1: s += '\r'; break;
        case 2: s += '\n'; break;
        case 3: s += "\xB0\xA1"; break;
        case 4: s += '\t'; break;
        default: s += char('a' + Rand(26));
      }
    }
    return s;
  }
  // Logical positions, some beyond the text: the commands clamp and snap them.
  void RandomRange(int& l1, int& o1, int& l2, int& o2) {
    l1 = Rand(doc.LineCount() + 1);
    l2 = l1 + Rand(3);
    o1 = Rand(12);
    o2 = Rand(12);
  }
  void Select() {
    int l1, o1, l2, o2;
    RandomRange(l1, o1, l2, o2);
    view.SelectRange(l1, o1, l2, o2);
  }

  std::mt19937 rng;
};

TEST_F(CommandsRandom, UndoAndRedoStayExact) {
  const unsigned long seed = EnvNumber("SCORCHPAD_FUZZ_SEED", 1215);
  const long count = long(EnvNumber("SCORCHPAD_FUZZ_COUNT", 600));
  rng.seed(std::uint32_t(seed));
  SCOPED_TRACE(::testing::Message() << "seed " << seed);
  Load({"abc", "de\rf", "g\nh"});
  std::vector<std::vector<std::string>> history{edittest::Lines(doc)};
  std::size_t cur = 0;
  int pastes = 0, cuts = 0, clears = 0, undos = 0, redos = 0;
  for (long op = 0; op < count; ++op) {
    const std::vector<std::string> before = edittest::Lines(doc);
    const int r = Rand(10);
    bool changed = false;
    if (r < 3) {
      if (Rand(2)) Select();
      else view.SelectRange(-1, 0, -1, 0);
      // Now and then a text ending in CR with one starting with LF right behind it: the
      // two bytes meet inside a line.
      const bool pair = Rand(4) == 0;
      host.SetForeignClipboard(RandomText() + (pair ? "\r" : ""));
      ASSERT_EQ(1, view.Paste(-1, -1)) << "op " << op;
      changed = true;
      if (pair) {
        history.resize(cur + 1);
        history.push_back(edittest::Lines(doc));
        ++cur;
        host.SetForeignClipboard("\n" + RandomText());
        ASSERT_EQ(1, view.Paste(-1, -1)) << "op " << op;
      }
      ++pastes;
    } else if (r < 5) {
      Select();
      if (view.HasSelection()) {
        ASSERT_EQ(1, view.Cut()) << "op " << op;
        changed = true;
        ++cuts;
      }
    } else if (r < 7) {
      int l1, o1, l2, o2;
      RandomRange(l1, o1, l2, o2);
      ASSERT_EQ(1, view.ClearRange(l1, o1, l2, o2)) << "op " << op;
      changed = edittest::Lines(doc) != before;
      clears += changed;
    } else if (r < 9) {
      for (int k = 1 + Rand(3); k > 0 && cur > 0; --k) {
        ASSERT_EQ(1, view.Undo()) << "op " << op;
        --cur;
        ASSERT_EQ(history[cur], edittest::Lines(doc)) << "undo, op " << op;
        ++undos;
      }
      continue;
    } else {
      for (int k = 1 + Rand(3); k > 0 && cur + 1 < history.size(); --k) {
        ASSERT_EQ(1, view.Redo()) << "op " << op;
        ++cur;
        ASSERT_EQ(history[cur], edittest::Lines(doc)) << "redo, op " << op;
        ++redos;
      }
      continue;
    }
    if (changed) {
      history.resize(cur + 1);
      history.push_back(edittest::Lines(doc));
      ++cur;
    }
    if (doc.GetDocLength() > 3000) {  // keep the text small: clear it as one more step
      ASSERT_EQ(1, view.ClearRange(0, 0, -1, 0));
      history.resize(cur + 1);
      history.push_back(edittest::Lines(doc));
      ++cur;
    }
  }
  // Back to the start and forward to the end again, step by step.
  while (cur > 0) {
    ASSERT_EQ(1, view.Undo());
    ASSERT_EQ(history[--cur], edittest::Lines(doc));
  }
  EXPECT_EQ(0, view.Undo());
  while (cur + 1 < history.size()) {
    ASSERT_EQ(1, view.Redo());
    ASSERT_EQ(history[++cur], edittest::Lines(doc));
  }
  EXPECT_EQ(0, view.Redo());
  EXPECT_GT(pastes, count / 10);
  EXPECT_GT(cuts, count / 20);
  EXPECT_GT(clears, count / 20);
  EXPECT_GT(undos, count / 10);
  EXPECT_GT(redos, count / 40);
}

}  // namespace
