/*
 * Cuts the curve to the visible range by binary search, then walks it once, grouping neighbours
 * that fall into the same pixel column.
 */
#include "scenario/CurveThinning.h"

#include <algorithm>
#include <cmath>

namespace scenario {

std::vector<CurvePoint> ThinToPixels(const double* x, const double* y, std::size_t n, double x0,
                                     double x1, int pixels) {
  std::vector<CurvePoint> out;
  if (n == 0) return out;
  if (pixels < 1) pixels = 1;
  // The negated test also catches a NaN limit; an empty or reversed range becomes one unit wide,
  // so scale never divides by zero.
  if (!(x1 > x0)) x1 = x0 + 1;
  std::size_t from = std::size_t(std::lower_bound(x, x + n, x0) - x);
  std::size_t to = std::size_t(std::upper_bound(x, x + n, x1) - x);
  if (from > 0) --from;
  if (to < n) ++to;
  // Thinning could save nothing here: at 500 pixels, up to 2000 points are passed on as they are.
  if (to - from <= std::size_t(pixels) * 4) {
    for (std::size_t i = from; i < to; ++i)
      if (!std::isnan(y[i]) && !std::isnan(x[i])) out.push_back({x[i], y[i]});
    return out;
  }
  out.reserve(std::size_t(pixels) * 4 + 4);
  const double scale = pixels / (x1 - x0);
  std::size_t i = from;
  while (i < to) {
    double col = std::floor((x[i] - x0) * scale);
    std::size_t first = n, last = n, lo = n, hi = n;
    for (; i < to && std::floor((x[i] - x0) * scale) == col; ++i) {
      if (std::isnan(y[i])) continue;
      if (first == n) first = lo = hi = i;
      last = i;
      if (y[i] < y[lo]) lo = i;
      if (y[i] > y[hi]) hi = i;
    }
    if (first == n) continue;
    // In the order they come, each once.
    std::size_t keep[4] = {first, std::min(lo, hi), std::max(lo, hi), last};
    // The four indexes never decrease, so duplicates are adjacent: 5, 5, 7, 9 gives 5, 7, 9.
    std::size_t prev = n;
    for (std::size_t k : keep) {
      if (k == prev) continue;
      out.push_back({x[k], y[k]});
      prev = k;
    }
  }
  return out;
}

}  // namespace scenario
