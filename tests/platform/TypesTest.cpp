#include <gtest/gtest.h>

#include "platform/Types.h"

TEST(Rects, IntersectionAndUnionTreatEmptyRectsAlike) {
  struct Case { RECT a, b, meet, join; };
  const RECT none{};
  const Case cases[] = {
      {{0, 0, 10, 10}, {5, 5, 20, 20}, {5, 5, 10, 10}, {0, 0, 20, 20}},
      {{0, 0, 10, 10}, {10, 0, 20, 10}, none, {0, 0, 20, 10}},  // touching edges only
      {{3, 3, 3, 9}, {0, 0, 4, 4}, none, {0, 0, 4, 4}},         // an empty input is ignored
      {{3, 3, 3, 9}, {7, 7, 1, 1}, none, none},                 // both empty: all zeros
  };
  for (const Case& c : cases) {
    RECT out{1, 2, 3, 4};
    EXPECT_EQ(IntersectRect(&out, c.a, c.b), !(c.meet == none));
    EXPECT_EQ(out, c.meet);
    out = RECT{1, 2, 3, 4};
    EXPECT_EQ(UnionRect(&out, c.a, c.b), !(c.join == none));
    EXPECT_EQ(out, c.join);
    RECT alias = c.a;  // the result may overwrite an input
    UnionRect(&alias, alias, c.b);
    EXPECT_EQ(alias, c.join);
  }
}
