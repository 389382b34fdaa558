/*
 * Sorts boxes into a three-axis grid stored as one flat array, then answers box queries by walking
 * the bins they touch. Build sizes the grid from the boxes and fills the bins; Candidates reads
 * them, and both turn coordinates into bin ranges through Cells. Boxes that can't be binned go on
 * a side list that each query walks first. Queries write the shared stamps, so two must not run at
 * once on one index.
 */
#include "scenario/BoxIndex.h"

#include <algorithm>
#include <cmath>

namespace scenario {

namespace {

constexpr std::size_t kMaxBins = std::size_t(1) << 20;
// A box that would sit in more bins than this is kept apart and offered to every query.
constexpr std::size_t kMaxBinsPerBox = 4096;

// Zero thickness passes, since min may equal max; NaN, infinity or a reversed axis fails.
bool Sound(const double* b) {
  for (int k = 0; k < 3; ++k)
    if (!std::isfinite(b[2 * k]) || !std::isfinite(b[2 * k + 1]) || b[2 * k] > b[2 * k + 1])
      return false;
  return true;
}

}  // namespace

// Reads the box pointers only during the call and keeps indices, so a moved or changed box needs a
// new Build.
void BoxIndex::Build(const std::vector<const double*>& boxes, double slack) {
  m_slack = slack;
  m_everywhere.clear();
  m_stamp.assign(boxes.size(), 0);
  m_query = 0;
  double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  std::vector<double> extent[3];
  bool any = false;
  for (const double* b : boxes) {
    if (!Sound(b)) continue;
    for (int k = 0; k < 3; ++k) {
      lo[k] = any ? std::min(lo[k], b[2 * k]) : b[2 * k];
      hi[k] = any ? std::max(hi[k], b[2 * k + 1]) : b[2 * k + 1];
      extent[k].push_back(b[2 * k + 1] - b[2 * k]);
    }
    any = true;
  }
  // Bins about as wide as a typical box: most boxes then sit in a few bins.
  for (int k = 0; k < 3; ++k) {
    m_origin[k] = lo[k];
    const double span = hi[k] - lo[k];
    double typical = 0;
    if (!extent[k].empty()) {
      // Upper median: extents 1, 2, 3, 10 give 3, so a span of 100 gets ceil(33.3) = 34 bins. One
      // huge box hardly shifts it, as it would a mean.
      auto mid = extent[k].begin() + std::ptrdiff_t(extent[k].size() / 2);
      std::nth_element(extent[k].begin(), mid, extent[k].end());
      typical = *mid;
    }
    m_n[k] = 1;
    if (span > 0 && typical > 0) m_n[k] = int(std::min(4096.0, std::ceil(span / typical)));
  }
  while (std::size_t(m_n[0]) * std::size_t(m_n[1]) * std::size_t(m_n[2]) > kMaxBins) {
    int k = m_n[0] >= m_n[1] && m_n[0] >= m_n[2] ? 0 : (m_n[1] >= m_n[2] ? 1 : 2);
    // Halves the longest axis, rounding up so it never reaches zero: 4096 x 4096 x 1 ends at 1024
    // x 1024 x 1.
    m_n[k] = (m_n[k] + 1) / 2;
  }
  for (int k = 0; k < 3; ++k) {
    const double span = hi[k] - lo[k];
    // Derived from the final bin count, so the bins still cover the whole span; a flat axis gets 1
    // to avoid dividing by zero.
    m_size[k] = span > 0 ? span / m_n[k] : 1;
  }
  const std::size_t bins = std::size_t(m_n[0]) * std::size_t(m_n[1]) * std::size_t(m_n[2]);
  // Two passes over the boxes: count each bin's members, then place them.
  m_start.assign(bins + 1, 0);
  m_members.clear();
  std::vector<char> binned(boxes.size(), 0);
  auto eachBin = [&](std::size_t i, auto&& f) {
    int a[3], z[3];
    if (!Sound(boxes[i]) || !Cells(boxes[i], 0, a, z)) return false;
    const std::size_t count =
        std::size_t(z[0] - a[0] + 1) * std::size_t(z[1] - a[1] + 1) * std::size_t(z[2] - a[2] + 1);
    // Refuses before the first call of f, so a rejected box leaves no partial counts.
    if (count > kMaxBinsPerBox) return false;
    for (int x = a[0]; x <= z[0]; ++x)
      for (int y = a[1]; y <= z[1]; ++y)
        for (int w = a[2]; w <= z[2]; ++w)
          f((std::size_t(x) * std::size_t(m_n[1]) + std::size_t(y)) * std::size_t(m_n[2]) +
            std::size_t(w));
    return true;
  };
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    if (eachBin(i, [&](std::size_t b) { ++m_start[b + 1]; }))
      binned[i] = 1;
    else
      m_everywhere.push_back(i);
  }
  // Counts sit one slot late, so summing yields starts: 2, 0, 3 become 0, 2, 2, 5.
  for (std::size_t b = 0; b < bins; ++b) m_start[b + 1] += m_start[b];
  m_members.resize(m_start[bins]);
  // A moving copy of the starts; m_start itself must stay intact for queries.
  std::vector<std::size_t> fill(m_start.begin(), m_start.end() - 1);
  for (std::size_t i = 0; i < boxes.size(); ++i)
    if (binned[i]) eachBin(i, [&](std::size_t b) { m_members[fill[b]++] = std::uint32_t(i); });
}

bool BoxIndex::Cells(const double* q, double widen, int lo[3], int hi[3]) const {
  for (int k = 0; k < 3; ++k) {
    const double a = (q[2 * k] - widen - m_origin[k]) / m_size[k];
    const double b = (q[2 * k + 1] + widen - m_origin[k]) / m_size[k];
    if (!(b >= 0) || !(a <= double(m_n[k]))) return false;  // wholly outside (or not a number)
    // A box touching the far edge keeps the last bin: with 10 bins, a = 10 gives 9.
    lo[k] = a <= 0 ? 0 : int(std::min(double(m_n[k] - 1), std::floor(a)));
    hi[k] = b >= m_n[k] ? m_n[k] - 1 : int(std::max(0.0, std::floor(b)));
  }
  return true;
}

void BoxIndex::Candidates(const double* q, std::size_t limit, std::vector<std::size_t>& out) {
  out.clear();
  // Build zeroes the stamps and queries count from 1, so 0 means not yet listed.
  if (++m_query == 0) {  // the stamps wrapped: start them afresh
    std::fill(m_stamp.begin(), m_stamp.end(), 0);
    m_query = 1;
  }
  auto take = [&](std::size_t i) {
    if (i < limit && m_stamp[i] != m_query) {
      m_stamp[i] = m_query;
      out.push_back(i);
    }
  };
  for (std::size_t i : m_everywhere) take(i);
  int a[3], z[3];
  if (!Sound(q)) {
    // An odd query box: offer everything rather than guess.
    for (std::size_t i = 0; i < m_stamp.size(); ++i) take(i);
  } else if (Cells(q, m_slack, a, z)) {
    const std::size_t count =
        std::size_t(z[0] - a[0] + 1) * std::size_t(z[1] - a[1] + 1) * std::size_t(z[2] - a[2] + 1);
    if (count > m_stamp.size()) {
      // Fewer boxes than bins to visit: the plain list is the cheaper walk.
      for (std::size_t i = 0; i < m_stamp.size(); ++i) take(i);
      std::sort(out.begin(), out.end());
      return;
    }
    for (int x = a[0]; x <= z[0]; ++x)
      for (int y = a[1]; y <= z[1]; ++y)
        for (int w = a[2]; w <= z[2]; ++w)
          for (std::size_t b = (std::size_t(x) * std::size_t(m_n[1]) + std::size_t(y)) *
                                   std::size_t(m_n[2]) + std::size_t(w),
                           k = m_start[b];
               k < m_start[b + 1]; ++k)
            take(m_members[k]);
  }
  // Bins are visited in grid order after the side list, so indices arrive unsorted.
  std::sort(out.begin(), out.end());
}

}  // namespace scenario
