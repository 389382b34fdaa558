// A uniform grid over a list of boxes, so that the geometry checks ask only the boxes near
// a place instead of every mesh for every mesh and every obstruction. It only narrows the
// candidates: the caller applies its own test to each, so results do not change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace scenario {

class BoxIndex {
 public:
  // boxes[i] = {xmin, xmax, ymin, ymax, zmin, zmax}. `slack` widens every query, for tests
  // that accept boxes a little apart (touching faces, rounding).
  void Build(const std::vector<const double*>& boxes, double slack);

  // Indices of the boxes that may meet the box `q` (same layout), in increasing order;
  // below `limit` only. Every box within `slack` of q is among them.
  void Candidates(const double* q, std::size_t limit, std::vector<std::size_t>& out);

 private:
  bool Cells(const double* q, double widen, int lo[3], int hi[3]) const;

  double m_origin[3] = {0, 0, 0};
  double m_size[3] = {1, 1, 1};
  int m_n[3] = {1, 1, 1};
  double m_slack = 0;
  // The boxes of bin b are m_members[m_start[b], m_start[b + 1]): one array for all bins,
  // since a query visits a few bins scattered over a large grid.
  std::vector<std::size_t> m_start;
  std::vector<std::uint32_t> m_members;
  std::vector<std::size_t> m_everywhere;  // boxes too large or too odd for the bins
  std::vector<std::uint32_t> m_stamp;     // last query that listed each box
  std::uint32_t m_query = 0;
};

}  // namespace scenario
