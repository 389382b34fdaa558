/*
 * Adds up the heat release of the burning surfaces over time. ComputeDesignedFire settles each
 * surface's strength and ramp, lets FacesIn collect its snapped area mesh by mesh, and gathers
 * sample times along the way. The curves are evaluated with RampFraction only after the last
 * surface, because each one may add times of its own. What cannot be computed becomes a message in
 * uncomputed while the rest of the sum goes on.
 */
#include "scenario/DesignedFire.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace scenario {

namespace {

std::string Number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

std::string Quoted(const std::string& id) { return "'" + id + "'"; }

bool SameId(const std::string& a, const std::string& b) { return a == b; }

const FireRamp* FindRamp(const FireInput& input, const std::string& id) {
  for (const FireRamp& r : input.ramps)
    if (SameId(r.id, id)) return &r;
  return nullptr;
}

const double kTiny = 1e-9;

// The patch's area on faces naming `surf`, within one mesh, and how many faces those are.
void FacesIn(const FireMesh& mesh, const FirePatch& patch, const std::string& surf, double& area,
             int& faces, bool& notPlane) {
  double lo[3], hi[3], len[3];
  for (int a = 0; a < 3; ++a) {
    double mlo = mesh.xb[2 * a], mhi = mesh.xb[2 * a + 1];
    // The patch's bounds may come in either order; they are sorted here before being clipped to
    // the mesh.
    double plo = std::min(patch.xb[2 * a], patch.xb[2 * a + 1]);
    double phi = std::max(patch.xb[2 * a], patch.xb[2 * a + 1]);
    if (phi < mlo - kTiny || plo > mhi + kTiny) return;  // not in this mesh
    lo[a] = std::max(plo, mlo);
    hi[a] = std::min(phi, mhi);
    len[a] = SnappedLength(mesh, a, lo[a], hi[a]);
  }
  if (patch.isVent) {
    int thin = -1;
    for (int a = 0; a < 3; ++a)
      if (hi[a] - lo[a] <= kTiny) thin = a;
    if (thin < 0) {
      notPlane = true;
      return;
    }
    if (!SameId(patch.surf[0], surf)) return;
    // Product of the two snapped lengths within the plane. If either snaps to zero, the vent adds
    // neither area nor a face.
    double a = 1;
    for (int k = 0; k < 3; ++k)
      if (k != thin) a *= len[k];
    if (a > 0) {
      area += a;
      ++faces;
    }
    return;
  }
  for (int f = 0; f < 6; ++f) {
    if (!SameId(patch.surf[std::size_t(f)], surf)) continue;
    // f / 2 is the axis and f % 2 the side, so f = 3 is the high y face.
    int axis = f / 2;
    // The snapped plane of the face; on the mesh's outer boundary it faces no gas cell.
    double cell = (mesh.xb[2 * axis + 1] - mesh.xb[2 * axis]) / std::max(1, mesh.ijk[axis]);
    double at = f % 2 == 0 ? lo[axis] : hi[axis];
    double snapped = mesh.xb[2 * axis] + std::round((at - mesh.xb[2 * axis]) / cell) * cell;
    // With a mesh from 0 to 10 in 10 cells, a face at 3.4 snaps to 3 and counts, while one at 0.3
    // snaps to 0 and is skipped. An obstruction reaching past the mesh was clipped to its
    // boundary, so that cut is not taken for a burning face.
    if (snapped <= mesh.xb[2 * axis] + kTiny || snapped >= mesh.xb[2 * axis + 1] - kTiny) continue;
    double a = len[(axis + 1) % 3] * len[(axis + 2) % 3];
    if (a > 0) {
      area += a;
      ++faces;
    }
  }
}

}  // namespace

double SnappedLength(const FireMesh& mesh, int axis, double lo, double hi) {
  double x0 = mesh.xb[2 * axis], x1 = mesh.xb[2 * axis + 1];
  int cells = std::max(1, mesh.ijk[axis]);
  double d = (x1 - x0) / cells;
  if (!(d > 0)) return 0;
  lo = std::clamp(lo, x0, x1);
  hi = std::clamp(hi, x0, x1);
  // Each end is rounded to a grid line by itself, so the result can be longer or shorter than the
  // input. With 1 m cells from 0, 2.4 to 4.6 becomes 2 to 5, which is 3 m, while 2.6 to 3.4
  // becomes 0.
  long i0 = std::lround((lo - x0) / d), i1 = std::lround((hi - x0) / d);
  return std::max(0L, i1 - i0) * d;
}

double RampFraction(const FireSurface& surface, const FireRamp* ramp, double t) {
  if (ramp) {
    const auto& p = ramp->points;
    if (p.empty()) return 0;
    // The first value holds before the table starts and the last one after it ends; between two
    // points the value is linear. Points (0, 0) and (10, 1) give 0.25 at t = 2.5. Where two points
    // share a time, the earlier one decides at exactly that time.
    if (t <= p.front()[0]) return p.front()[1];
    for (std::size_t i = 1; i < p.size(); ++i) {
      if (t <= p[i][0]) {
        double span = p[i][0] - p[i - 1][0];
        if (span <= 0) return p[i][1];
        return p[i - 1][1] + (p[i][1] - p[i - 1][1]) * (t - p[i - 1][0]) / span;
      }
    }
    return p.back()[1];
  }
  double tau = surface.tauQ;
  if (tau > 0) return std::tanh(t / tau);
  // For tau = -100 the fraction is 0.25 at 50 s and stays at 1 from 100 s on. A tau of 0 falls
  // through to full strength from the start.
  if (tau < 0) return std::min(1.0, (t / tau) * (t / tau));
  return 1.0;
}

DesignedFire ComputeDesignedFire(const FireInput& input, int samples) {
  DesignedFire fire;
  const double tEnd = input.tEnd > 0 ? input.tEnd : 0;
  struct Burning {
    const FireSurface* surface;
    const FireRamp* ramp;
    double perArea;
    std::size_t row;  // in fire.surfaces
  };
  std::vector<Burning> burning;
  std::vector<double> times;
  for (int i = 0; i <= samples; ++i) times.push_back(tEnd * i / std::max(1, samples));

  // Remembers which patches were already reported as not plane, so one named by several surfaces
  // gives a single message.
  std::vector<bool> notPlaneNamed(input.patches.size(), false);
  for (const FireSurface& s : input.surfaces) {
    double perArea = 0;
    if (s.hasHrrpua) {
      perArea = s.hrrpua;
    } else if (s.hasMlrpua) {
      if (!input.hasHeatOfCombustion) {
        fire.uncomputed.push_back("SURF " + Quoted(s.id) +
                                  " 的 MLRPUA 需要 &REAC 的 HEAT_OF_COMBUSTION，输入中没有给出");
        continue;
      }
      // kg/(m²·s) times kJ/kg gives kW/m²: 0.02 at 45000 kJ/kg is 900. HRRPUA wins when a surface
      // has both.
      perArea = s.mlrpua * input.heatOfCombustion;
    } else {
      continue;
    }
    SurfaceContribution row;
    row.surfId = s.id;
    row.line = s.line;
    row.perArea = perArea;
    const FireRamp* ramp = nullptr;
    if (!s.rampQ.empty()) {
      ramp = FindRamp(input, s.rampQ);
      row.ramp = "RAMP_Q = " + s.rampQ;
      if (!ramp) {
        fire.uncomputed.push_back("SURF " + Quoted(s.id) + " 的 RAMP_Q " + Quoted(s.rampQ) +
                                  " 没有对应的 &RAMP");
        continue;
      }
      if (!ramp->deviceId.empty()) {
        fire.uncomputed.push_back("SURF " + Quoted(s.id) + " 的 RAMP " + Quoted(ramp->id) +
                                  " 由装置 " + Quoted(ramp->deviceId) + " 触发，开始时间在运行前无法得知");
        continue;
      }
      // The table's own times join the even samples so that a corner or spike between two samples
      // is not cut off. 0 and T_END are left out because the samples already hold them.
      for (const auto& p : ramp->points)
        if (p[0] > 0 && p[0] < tEnd) times.push_back(p[0]);
    } else {
      double tau = s.tauQ;
      row.ramp = "TAU_Q = " + Number(tau) + " s" + (tau < 0 ? "（t² 增长）" : tau > 0 ? "（tanh 增长）" : "");
      if (tau < 0 && -tau < tEnd) times.push_back(-tau);
    }
    for (std::size_t p = 0; p < input.patches.size(); ++p) {
      const FirePatch& patch = input.patches[p];
      bool named = std::any_of(patch.surf.begin(), patch.surf.end(),
                               [&](const std::string& id) { return SameId(id, s.id); });
      if (!named) continue;
      bool inMesh = false, notPlane = false;
      for (const FireMesh& mesh : input.meshes) {
        int before = row.faces;
        double areaBefore = row.area;
        // FacesIn adds to the row's running totals, so a change against the values saved before
        // the call is what shows that this mesh carries part of the patch.
        FacesIn(mesh, patch, s.id, row.area, row.faces, notPlane);
        inMesh = inMesh || row.faces != before || row.area != areaBefore;
      }
      const char* what = patch.isVent ? "VENT" : "OBST";
      std::string where = patch.line >= 0 ? "（第 " + std::to_string(patch.line + 1) + " 行）" : "";
      if (notPlane && !notPlaneNamed[p]) {
        notPlaneNamed[p] = true;
        fire.uncomputed.push_back(std::string(what) + where + " 不是一个平面，面积无法计算");
      } else if (!inMesh && !notPlane) {
        fire.uncomputed.push_back(std::string(what) + where + " 上的 SURF " + Quoted(s.id) +
                                  " 不在任何网格的气体一侧，不计入");
      }
    }
    // The row is kept as an index because fire.surfaces may move its elements as it grows; it must
    // be taken before the push below. The two pointers refer to input, which does not change.
    burning.push_back({&s, ramp, perArea, fire.surfaces.size()});
    fire.surfaces.push_back(std::move(row));
  }

  std::sort(times.begin(), times.end());
  // unique drops only neighbouring equal values, so the sort has to come first.
  times.erase(std::unique(times.begin(), times.end()), times.end());
  fire.time = times;
  fire.total.assign(times.size(), 0.0);
  for (const Burning& b : burning) {
    SurfaceContribution& row = fire.surfaces[b.row];
    const double full = b.perArea * row.area;
    for (std::size_t i = 0; i < times.size(); ++i) {
      double q = full * RampFraction(*b.surface, b.ramp, times[i]);
      fire.total[i] += q;
      // Each surface's own peak; surfaces may peak at different times, so these need not add up to
      // the peak of the total.
      row.peak = std::max(row.peak, q);
    }
  }
  if (!fire.total.empty()) fire.peak = *std::max_element(fire.total.begin(), fire.total.end());
  // A tanh ramp only nears its top: the peak is reached where it is within a millionth.
  for (std::size_t i = 0; i < times.size(); ++i) {
    // The margin is relative above 1 kW and fixed below: 0.002 kW for a peak of 2000 kW. If
    // nothing burns, the first sample already passes.
    if (fire.total[i] >= fire.peak - 1e-6 * std::max(1.0, fire.peak)) {
      fire.timeToPeak = times[i];
      break;
    }
  }
  return fire;
}

}  // namespace scenario
