#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "scenario/BoxIndex.h"

namespace {

using Box6 = std::array<double, 6>;

// Boxes within `slack` of each other in every axis (touching, overlapping, or nearly).
bool Near(const Box6& a, const Box6& b, double slack) {
  for (int k = 0; k < 3; ++k)
    if (a[2 * k] > b[2 * k + 1] + slack || b[2 * k] > a[2 * k + 1] + slack) return false;
  return true;
}

// The index may offer more than the near boxes, never fewer, and offers them in order and
// below the limit: the geometry checks rely on that to find what a full scan finds.
TEST(BoxIndex, OffersEveryNearBoxInOrder) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> pos(-50, 50), size(0.1, 6);
  std::vector<Box6> boxes;
  for (int i = 0; i < 600; ++i) {
    Box6 b;
    for (int k = 0; k < 3; ++k) {
      b[2 * k] = std::round(pos(rng) * 4) / 4;  // on a grid, so many faces touch exactly
      b[2 * k + 1] = b[2 * k] + std::round(size(rng) * 4) / 4;
    }
    boxes.push_back(b);
  }
  boxes.push_back({-100, 100, -100, 100, -100, 100});  // spans everything
  boxes.push_back({1, 0, 0, 1, 0, 1});                   // reversed
  boxes.push_back({NAN, 1, 0, 1, 0, 1});                 // not a number
  std::vector<const double*> pointers;
  for (const Box6& b : boxes) pointers.push_back(b.data());
  const double slack = 1e-3;
  scenario::BoxIndex index;
  index.Build(pointers, slack);
  std::vector<std::size_t> got;
  for (std::size_t q = 0; q < boxes.size(); ++q) {
    index.Candidates(boxes[q].data(), q, got);
    EXPECT_TRUE(std::is_sorted(got.begin(), got.end())) << q;
    EXPECT_TRUE(got.empty() || got.back() < q) << q;
    for (std::size_t b = 0; b < q; ++b) {
      const bool odd = !(boxes[b][0] <= boxes[b][1]) || !(boxes[q][0] <= boxes[q][1]);
      if (odd || Near(boxes[q], boxes[b], slack)) {
        EXPECT_TRUE(std::binary_search(got.begin(), got.end(), b)) << q << " misses " << b;
      }
    }
  }
  // A query far from every box gets only the boxes kept apart (the large and the odd ones).
  const Box6 far = {1000, 1001, 1000, 1001, 1000, 1001};
  index.Candidates(far.data(), boxes.size(), got);
  EXPECT_LE(got.size(), 3u);
}

}  // namespace
