#include "scenario/SceneRaster.h"

#include <algorithm>
#include <cmath>

namespace scene {

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;
// Faces of flat things (vents, devices on walls) are lifted this much toward the eye so
// that they show on the face they lie on.
constexpr float kFlatBias = 2e-4f;
// Edges and grid lines are drawn on the faces they belong to.
constexpr float kLineBias = 4e-4f;

std::uint32_t Blend(std::uint32_t dst, std::uint32_t src, float a) {
  const float b = 1 - a;
  auto ch = [&](int shift) {
    return std::uint32_t(float((dst >> shift) & 0xFF) * b + float((src >> shift) & 0xFF) * a + 0.5f)
           << shift;
  };
  return kOpaque | ch(16) | ch(8) | ch(0);
}

std::uint32_t Mix(std::uint32_t rgb, std::uint32_t with, double t) {
  auto ch = [&](int shift) {
    const double v = double((rgb >> shift) & 0xFF) * (1 - t) + double((with >> shift) & 0xFF) * t;
    return std::uint32_t(std::lround(v)) << shift;
  };
  return ch(16) | ch(8) | ch(0);
}

// ceil(v) held to [lo, hi]; the library's ceil is a call on the default instruction set,
// and it ran for every row of every face.
inline int CeilIn(double v, int lo, int hi) {
  if (!(v > lo)) return lo;  // NaN too
  if (v >= hi) return hi;
  const int i = int(v);
  return i + (double(i) < v);
}

// floor(v) for |v| well inside the range of int.
inline int FloorOf(double v) {
  const int i = int(v);
  return i - (double(i) > v);
}

// The steps s in [0, steps] of a line whose coordinate a + (b - a) * s / steps may fall in
// [lo, hi], one step wider on each side; false when none may. The coordinate moves
// monotonically with s, so the steps outside cannot land there.
bool StepRange(double a, double b, double lo, double hi, int steps, int& s0, int& s1) {
  if (a == b) return a >= lo && a <= hi;
  double t0 = (lo - a) / (b - a), t1 = (hi - a) / (b - a);
  if (t0 > t1) std::swap(t0, t1);
  if (t1 < 0 || t0 > 1) return false;
  s0 = std::max(s0, int(std::max(0.0, t0) * steps) - 1);
  s1 = std::min(s1, int(std::min(1.0, t1) * steps) + 2);
  return s0 <= s1;
}

}  // namespace

double FaceLight(int axis, int side) {
  static const double kLight[3][2] = {{0.70, 0.84}, {0.92, 0.76}, {0.58, 1.0}};
  return kLight[axis][side];
}

std::uint32_t Shade(std::uint32_t rgb, double light) {
  auto ch = [&](int shift) {
    return std::uint32_t(std::lround(std::min(255.0, double((rgb >> shift) & 0xFF) * light)))
           << shift;
  };
  return kOpaque | ch(16) | ch(8) | ch(0);
}

void Raster::Resize(int w, int h) {
  m_w = std::max(w, 1);
  m_h = std::max(h, 1);
  m_color.assign(std::size_t(m_w) * m_h, kOpaque);
  m_depth.assign(std::size_t(m_w) * m_h, 0.f);
}

void Raster::FillPolygon(const Vec3* cam, int n, std::uint32_t argb, float alpha, float bias) {
  // Cut away what lies behind the near plane (mostly nothing does).
  const double near = m_pr->Near();
  bool inFront = true;
  for (int i = 0; i < n; ++i) inFront = inFront && cam[i].z >= near;
  const Vec3* clipped = cam;
  int m = n;
  if (!inFront) {
    Vec3* cut = m_cut;
    m = 0;
    for (int i = 0; i < n && m < 11; ++i) {
      const Vec3& a = cam[i];
      const Vec3& b = cam[(i + 1) % n];
      const bool ina = a.z >= near, inb = b.z >= near;
      if (ina) cut[m++] = a;
      if (ina != inb) {
        const double t = (near - a.z) / (b.z - a.z);
        cut[m++] = a + (b - a) * t;
      }
    }
    if (m < 3) return;
    clipped = cut;
  }
  ScreenVertex sv[12];
  double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
  for (int i = 0; i < m; ++i) {
    m_pr->ToScreen(clipped[i], sv[i].x, sv[i].y);
    sv[i].invz = 1.0 / clipped[i].z;
    minX = std::min(minX, sv[i].x);
    maxX = std::max(maxX, sv[i].x);
    minY = std::min(minY, sv[i].y);
    maxY = std::max(maxY, sv[i].y);
  }
  Face f;
  f.y0 = CeilIn(minY - 0.5, 0, m_h);
  f.y1 = CeilIn(maxY - 0.5, 0, m_h);
  // Wholly beside the screen: no row would find a pixel to fill.
  if (maxX < -1 || minX > m_w + 1 || f.y0 >= f.y1) return;
  // 1/depth is a plane over the screen: fit it through the widest triangle of the fan.
  double best = 0;
  int k = 1;
  for (int i = 1; i + 1 < m; ++i) {
    const double area = std::fabs((sv[i].x - sv[0].x) * (sv[i + 1].y - sv[0].y) -
                                  (sv[i].y - sv[0].y) * (sv[i + 1].x - sv[0].x));
    if (area > best) {
      best = area;
      k = i;
    }
  }
  if (best < 1e-9) return;  // seen edge-on
  const ScreenVertex &p0 = sv[0], &p1 = sv[k], &p2 = sv[k + 1];
  const double det = (p1.x - p0.x) * (p2.y - p0.y) - (p1.y - p0.y) * (p2.x - p0.x);
  f.gx = ((p1.invz - p0.invz) * (p2.y - p0.y) - (p2.invz - p0.invz) * (p1.y - p0.y)) / det;
  f.gy = ((p2.invz - p0.invz) * (p1.x - p0.x) - (p1.invz - p0.invz) * (p2.x - p0.x)) / det;
  f.g0 = p0.invz - f.gx * p0.x - f.gy * p0.y;
  f.lift = 1.0f + bias;
  f.alpha = alpha;
  f.argb = argb;
  FillRows(f, sv, m);
}

void Raster::FillRows(const Face& f, const ScreenVertex* sv, int m) {
  const double gx = f.gx, gy = f.gy, g0 = f.g0;
  const float lift = f.lift, alpha = f.alpha;
  const std::uint32_t argb = f.argb;
  for (int y = f.y0; y < f.y1; ++y) {
    const double py = y + 0.5;
    double xl = 1e300, xr = -1e300;
    for (int i = 0; i < m; ++i) {
      const ScreenVertex& a = sv[i];
      const ScreenVertex& b = sv[i + 1 == m ? 0 : i + 1];
      if ((py < a.y) == (py < b.y)) continue;  // the edge does not cross this row
      const double x = a.x + (py - a.y) * (b.x - a.x) / (b.y - a.y);
      xl = std::min(xl, x);
      xr = std::max(xr, x);
    }
    if (xl > xr) continue;
    const int x0 = CeilIn(xl - 0.5, 0, m_w);
    const int x1 = CeilIn(xr - 0.5, 0, m_w);
    if (x0 >= x1) continue;
    std::uint32_t* color = m_color.data() + std::size_t(y) * m_w;
    float* depth = m_depth.data() + std::size_t(y) * m_w;
    // The next row's pixels, most likely just below these, are asked for early.
    if (y + 1 < f.y1) {
      __builtin_prefetch(depth + m_w + x0, 1);
      __builtin_prefetch(color + m_w + x0, 1);
    }
    // Stepping in float along a row keeps the inner loop short; the row start is exact.
    const float step = float(gx) * lift;
    float z = float(g0 + gx * (x0 + 0.5) + gy * py) * lift;
    if (alpha >= 1) {
      // Without a branch: whether a face is in front changes too often along a row to
      // be guessed well.
      for (int x = x0; x < x1; ++x, z += step) {
        const float d = depth[x];
        const std::uint32_t front = 0u - std::uint32_t(z > d);
        depth[x] = std::max(d, z);
        color[x] = (argb & front) | (color[x] & ~front);
      }
    } else {
      // Runs of one colour underneath blend to one colour: blend each run once.
      std::uint32_t under = 0, blended = 0;  // 0 is no colour the buffer holds
      for (int x = x0; x < x1; ++x, z += step) {
        if (!(z > depth[x])) continue;
        if (color[x] != under) {
          under = color[x];
          blended = Blend(under, argb, alpha);
        }
        color[x] = blended;
      }
    }
  }
}

void Raster::DrawLine(Vec3 a, Vec3 b, std::uint32_t argb, bool depthTest, int width) {
  a = m_pr->ToCamera(a);
  b = m_pr->ToCamera(b);
  const double near = m_pr->Near();
  if (a.z < near && b.z < near) return;
  if (a.z < near) a = a + (b - a) * ((near - a.z) / (b.z - a.z));
  if (b.z < near) b = b + (a - b) * ((near - b.z) / (a.z - b.z));
  double ax, ay, bx, by;
  m_pr->ToScreen(a, ax, ay);
  m_pr->ToScreen(b, bx, by);
  double iza = 1.0 / a.z, izb = 1.0 / b.z;
  // A line reaching far beyond the screen (close to the eye, or zoomed in) is first cut
  // to a frame around it, 1/depth along with it, so the steps stay few and countable.
  const double reach = 2.0 * (m_w + m_h);
  if (std::max(std::fabs(bx - ax), std::fabs(by - ay)) > 4 * reach) {
    double t0 = 0, t1 = 1;
    const double d[2] = {bx - ax, by - ay}, p[2] = {ax, ay};
    const double lo[2] = {-reach, -reach}, hi[2] = {m_w + reach, m_h + reach};
    for (int k = 0; k < 2; ++k) {
      if (d[k] == 0) {
        if (p[k] < lo[k] || p[k] > hi[k]) return;
        continue;
      }
      double e0 = (lo[k] - p[k]) / d[k], e1 = (hi[k] - p[k]) / d[k];
      if (e0 > e1) std::swap(e0, e1);
      t0 = std::max(t0, e0);
      t1 = std::min(t1, e1);
    }
    if (t0 > t1) return;
    const double cax = ax + d[0] * t0, cay = ay + d[1] * t0, cza = iza + (izb - iza) * t0;
    bx = ax + d[0] * t1;
    by = ay + d[1] * t1;
    izb = iza + (izb - iza) * t1;
    ax = cax;
    ay = cay;
    iza = cza;
  }
  const double span = std::max(std::fabs(bx - ax), std::fabs(by - ay));
  const int steps = std::max(1, int(std::ceil(span)));
  // Only the steps that can land on the screen.
  int s0 = 0, s1 = steps;
  if (!StepRange(ax, bx, -width - 1.0, m_w + 1.0, steps, s0, s1) ||
      !StepRange(ay, by, -width - 1.0, m_h + 1.0, steps, s0, s1))
    return;
  const float lift = 1.0f + kLineBias;
  for (int s = s0; s <= s1; ++s) {
    const double t = double(s) / steps;
    const int x = FloorOf(ax + (bx - ax) * t);
    const int y = FloorOf(ay + (by - ay) * t);
    const float z = float(iza + (izb - iza) * t) * lift;
    for (int dy = 0; dy < width; ++dy)
      for (int dx = 0; dx < width; ++dx) {
        const int px = x + dx, py = y + dy;
        if (px < 0 || py < 0 || px >= m_w || py >= m_h) continue;
        const std::size_t i = std::size_t(py) * m_w + px;
        if (depthTest && z < m_depth[i]) continue;
        m_color[i] = argb;
      }
  }
}

bool Raster::Hidden(const Box& b, Vec3 cam[8]) const {
  for (int k = 0; k < 8; ++k)
    cam[k] = m_pr->ToCamera({(k & 1) ? b.hi[0] : b.lo[0], (k & 2) ? b.hi[1] : b.lo[1],
                             (k & 4) ? b.hi[2] : b.lo[2]});
  // All corners on the outer side of one plane through the eye (or behind the near plane):
  // so is the whole box, and none of it reaches the screen. The planes lie a pixel
  // outside the screen's edges.
  const double f = m_pr->Focal(), cx = m_w / 2.0, cy = m_h / 2.0, near = m_pr->Near();
  int out[5] = {};
  for (int k = 0; k < 8; ++k) {
    const Vec3& v = cam[k];
    out[0] += v.z < near;
    out[1] += f * v.x + (cx + 1) * v.z < 0;        // left
    out[2] += f * v.x - (m_w + 1 - cx) * v.z > 0;  // right
    out[3] += f * v.y - (cy + 1) * v.z > 0;        // above
    out[4] += f * v.y + (m_h + 1 - cy) * v.z < 0;  // below
  }
  for (int n : out)
    if (n == 8) return true;
  return false;
}

void Raster::DrawBox(const Box& b, std::uint32_t rgb, float alpha, bool flatBias) {
  Vec3 cam[8];
  if (Hidden(b, cam)) return;
  const Vec3 eye = m_pr->Eye();
  for (int axis = 0; axis < 3; ++axis) {
    const bool flat = b.lo[axis] == b.hi[axis];
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    for (int side = 0; side < 2; ++side) {
      // Only faces turned toward the eye; a flat box shows its one face from both sides.
      const bool seen = side ? eye[axis] > b.hi[axis] : eye[axis] < b.lo[axis];
      if (!seen) continue;
      // The face's corners going round: (lo, lo), (hi, lo), (hi, hi), (lo, hi) in u, v.
      const int s = side << axis, ub = 1 << u, vb = 1 << v;
      const Vec3 corners[4] = {cam[s], cam[s | ub], cam[s | ub | vb], cam[s | vb]};
      FillPolygon(corners, 4, Shade(rgb, FaceLight(axis, side)), alpha,
                  flat && flatBias ? kFlatBias : 0.f);
    }
  }
}

void Raster::DrawBoxEdges(const Box& b, std::uint32_t argb, bool depthTest, int width) {
  for (int axis = 0; axis < 3; ++axis) {
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    for (int k = 0; k < 4; ++k) {
      Vec3 p, q;
      p[u] = q[u] = (k & 1) ? b.hi[u] : b.lo[u];
      p[v] = q[v] = (k & 2) ? b.hi[v] : b.lo[v];
      p[axis] = b.lo[axis];
      q[axis] = b.hi[axis];
      DrawLine(p, q, argb, depthTest, width);
    }
  }
}

void Raster::DrawCells(const Grid& g, std::uint32_t argb) {
  const Vec3 eye = m_pr->Eye();
  const Box& b = g.box;
  for (int axis = 0; axis < 3; ++axis) {
    for (int side = 0; side < 2; ++side) {
      // The far faces: the cells show behind what stands in the mesh.
      const bool far = side ? eye[axis] < b.hi[axis] : eye[axis] > b.lo[axis];
      if (!far) continue;
      const double c = side ? b.hi[axis] : b.lo[axis];
      for (int dir = 1; dir <= 2; ++dir) {
        const int u = (axis + dir) % 3, v = (axis + 3 - dir) % 3;
        const int n = g.n[u];
        const int stride = std::max(1, n / 200);  // very fine grids show every few lines
        for (int i = 1; i < n; i += stride) {
          Vec3 p, q;
          p[axis] = q[axis] = c;
          p[u] = q[u] = g.FaceAt(u, i);
          p[v] = b.lo[v];
          q[v] = b.hi[v];
          DrawLine(p, q, argb, false, 1);
        }
      }
    }
  }
}

void Raster::Draw(const Scene& scene, const Camera& camera, const RenderOptions& opt) {
  Projector pr(camera, m_w, m_h);
  m_pr = &pr;
  std::fill(m_color.begin(), m_color.end(), kOpaque | opt.background);
  std::fill(m_depth.begin(), m_depth.end(), 0.f);
  const std::vector<SceneObject>& objects = scene.Objects();
  const bool edges = int(objects.size()) <= opt.edgeLimit;
  const double marker = scene.MarkerSize();

  auto colorOf = [&](const SceneObject& o, int index) {
    std::uint32_t rgb = o.error ? kErrorColor : o.rgb;
    if (index == opt.highlight) rgb = Mix(rgb, kHighlightColor, 0.45);
    return rgb;
  };
  auto markerBox = [&](const Box& b) {
    Box m = b;
    for (int a = 0; a < 3; ++a) {
      m.lo[a] -= marker;
      m.hi[a] += marker;
    }
    return m;
  };

  // The cells on the meshes' far faces first, leaving the depth buffer alone: whatever
  // stands in a mesh is in front of its far faces and covers them.
  if (opt.cellLines)
    for (const SceneObject& o : objects)
      if (o.kind == Kind::Mesh) DrawCells(o.grid, kOpaque | Mix(o.rgb, opt.background, 0.75));
  // Solid things next, writing depth.
  struct Translucent {
    int object;
    int box;
    double depth;
  };
  std::vector<Translucent> later;
  for (int i = 0; i < int(objects.size()); ++i) {
    const SceneObject& o = objects[std::size_t(i)];
    if (o.kind == Kind::Mesh || o.kind == Kind::Hole) continue;
    for (int k = 0; k < int(o.boxes.size()); ++k) {
      const Box& b = o.boxes[std::size_t(k)];
      if (o.alpha < 1) {
        if (o.alpha > 0) later.push_back({i, k, pr.ToCamera(b.Center()).z});
        continue;
      }
      const std::uint32_t rgb = colorOf(o, i);
      if (o.kind == Kind::Devc) {
        DrawBox(markerBox(b), rgb, 1, false);
        continue;
      }
      DrawBox(b, rgb, 1, o.kind == Kind::Vent);
      if (edges && o.kind == Kind::Obst) DrawBoxEdges(b, Shade(rgb, 0.45), true, 1);
    }
  }
  // Mesh outlines, hidden where something stands in front.
  for (const SceneObject& o : objects) {
    if (o.kind != Kind::Mesh) continue;
    const std::uint32_t line = kOpaque | (o.error ? kErrorColor : o.rgb);
    DrawBoxEdges(o.grid.box, line, true, 1);
  }
  // Translucent faces from far to near, over what is already there.
  std::sort(later.begin(), later.end(),
            [](const Translucent& a, const Translucent& b) { return a.depth > b.depth; });
  for (const Translucent& t : later) {
    const SceneObject& o = objects[std::size_t(t.object)];
    DrawBox(o.boxes[std::size_t(t.box)], colorOf(o, t.object), o.alpha, true);
  }
  // The highlighted object's outline shows even where it is hidden.
  if (opt.highlight >= 0 && opt.highlight < int(objects.size())) {
    const SceneObject& o = objects[std::size_t(opt.highlight)];
    for (const Box& b : o.boxes)
      DrawBoxEdges(o.kind == Kind::Devc ? markerBox(b) : b, kOpaque | kHighlightColor, false, 2);
  }
  m_pr = nullptr;
}

}  // namespace scene
