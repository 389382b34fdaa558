// A curve of many points drawn into a few hundred pixels: per pixel column only the
// first, lowest, highest and last point are kept, so the drawn line looks exactly as if
// every point were drawn (its spikes included) while the points handed to the chart stay
// about four per pixel, however long the run.
#pragma once
#include <cstddef>
#include <vector>

namespace scenario {

struct CurvePoint {
  double x = 0, y = 0;
};

// `x` ascending (time; a step back in time is tolerated but thins less well). Keeps the
// points with x in [x0, x1] plus one on either side, so the line runs on to the edges.
// Not-a-number values are left out.
std::vector<CurvePoint> ThinToPixels(const double* x, const double* y, std::size_t n, double x0,
                                     double x1, int pixels);

}  // namespace scenario
