#include "scenario/SceneGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace scene {

bool SceneRecord::SameShape(const SceneRecord& o) const {
  return kind == o.kind && hasXb == o.hasXb && std::memcmp(xb, o.xb, sizeof xb) == 0 &&
         hasXyz == o.hasXyz && std::memcmp(xyz, o.xyz, sizeof xyz) == 0 &&
         planeAxis == o.planeAxis && planeAt == o.planeAt && meshBoundary == o.meshBoundary &&
         std::memcmp(ijk, o.ijk, sizeof ijk) == 0 && rgb == o.rgb &&
         transparency == o.transparency && permitHole == o.permitHole && error == o.error &&
         id == o.id && surfId == o.surfId;
}

int Nint(double v) { return int(std::lround(v)); }

int Grid::FaceIndex(int a, double v) const {
  // The simulator multiplies by the reciprocal of the cell size; doing the same keeps the
  // rounding of a coordinate exactly half-way between two faces the same as its.
  const double cell = Cell(a);
  const double reciprocal = 1.0 / cell;
  return Nint((v - box.lo[a]) * reciprocal);
}

namespace {

bool SnapBox(const Grid& g, const Box& in, Box& out, bool plane) {
  Box b = in;
  for (int a = 0; a < 3; ++a) {
    const double lo = g.box.lo[a], hi = g.box.hi[a], cell = g.Cell(a);
    if (!plane) {
      // Within half a cell outside the mesh, a box is pulled onto the mesh's face.
      if (b.hi[a] >= lo - 0.5 * cell && b.hi[a] < lo) b.lo[a] = b.hi[a] = lo;
      if (b.lo[a] < hi + 0.5 * cell && b.lo[a] > hi) b.lo[a] = b.hi[a] = hi;
    }
    b.lo[a] = std::max(b.lo[a], lo);
    b.hi[a] = std::min(b.hi[a], hi);
  }
  for (int a = 0; a < 3; ++a)
    if (b.lo[a] > g.box.hi[a] || b.hi[a] < g.box.lo[a]) return false;
  int i1[3], i2[3], flat = 0;
  for (int a = 0; a < 3; ++a) {
    i1[a] = g.FaceIndex(a, b.lo[a]);
    i2[a] = g.FaceIndex(a, b.hi[a]);
    if (i1[a] == i2[a]) ++flat;
  }
  if (plane) {
    // A plane must stay at least one cell wide in both of its own directions.
    int axis = in.lo[0] == in.hi[0] ? 0 : in.lo[1] == in.hi[1] ? 1 : 2;
    for (int a = 0; a < 3; ++a)
      if (a != axis && i1[a] == i2[a]) return false;
  } else if (flat >= 2) {
    return false;
  }
  for (int a = 0; a < 3; ++a) {
    out.lo[a] = g.FaceAt(a, i1[a]);
    out.hi[a] = g.FaceAt(a, i2[a]);
  }
  return true;
}

bool Overlaps(const Box& a, const Box& b) {
  for (int k = 0; k < 3; ++k)
    if (a.hi[k] < b.lo[k] || b.hi[k] < a.lo[k]) return false;
  return true;
}

struct ColorName {
  const char* name;
  std::int32_t rgb;
};
// The common names of the simulator's colour table.
constexpr ColorName kColors[] = {
    {"AQUAMARINE", 0x7FFFD4}, {"BEIGE", 0xF5F5DC},      {"BLACK", 0x000000},
    {"BLUE", 0x0000FF},       {"BRICK", 0x9C661F},      {"BROWN", 0xA52A2A},
    {"BURNT SIENNA", 0x8A360F}, {"CADMIUM ORANGE", 0xFF6103}, {"CHOCOLATE", 0xD2691E},
    {"CORAL", 0xFF7F50},      {"CYAN", 0x00FFFF},       {"DARK GREEN", 0x006400},
    {"FIREBRICK", 0xB22222},  {"FOREST GREEN", 0x228B22}, {"GOLD", 0xFFD700},
    {"GRAY", 0x808080},       {"GREEN", 0x00FF00},      {"INDIGO", 0x4B0082},
    {"IVORY", 0xFFFFF0},      {"KHAKI", 0xF0E68C},      {"LIGHT BLUE", 0xADD8E6},
    {"LIGHT GREY", 0xD3D3D3}, {"MAGENTA", 0xFF00FF},    {"MAROON", 0x800000},
    {"NAVY", 0x000080},       {"OLIVE", 0x808000},      {"ORANGE", 0xFF8000},
    {"ORANGE RED", 0xFF4500}, {"PINK", 0xFFC0CB},       {"PURPLE", 0x800080},       {"RASPBERRY", 0x872657},  {"CRIMSON", 0xDC143C},
    {"RED", 0xFF0000},        {"SALMON", 0xFA8072},     {"SANDY BROWN", 0xF4A460},
    {"SIENNA", 0xA0522D},     {"SILVER", 0xC0C0C0},     {"SKY BLUE", 0x87CEEB},
    {"STEEL BLUE", 0x4682B4}, {"TAN", 0xD2B48C},        {"TEAL", 0x008080},
    {"TOMATO", 0xFF6347},     {"TURQUOISE", 0x40E0D0},  {"VIOLET", 0xEE82EE},
    {"WHEAT", 0xF5DEB3},      {"WHITE", 0xFFFFFF},      {"YELLOW", 0xFFFF00},
};

constexpr std::uint32_t kMeshDefaultColor = 0x000000;
constexpr std::uint32_t kDeviceColor = 0x20A020;
constexpr std::uint32_t kSliceColor = 0x3060E0;
constexpr std::uint32_t kHoleColor = 0x808080;
constexpr float kSliceAlpha = 0.3f;

}  // namespace

bool SnapObstruction(const Grid& grid, const Box& in, Box& out) {
  return SnapBox(grid, in, out, false);
}

bool SnapPlane(const Grid& grid, const Box& in, Box& out) { return SnapBox(grid, in, out, true); }

std::vector<Box> Subtract(const Box& ob, const Box& hole) {
  Box cut;
  for (int a = 0; a < 3; ++a) {
    cut.lo[a] = std::max(ob.lo[a], hole.lo[a]);
    cut.hi[a] = std::min(ob.hi[a], hole.hi[a]);
    // A hole that misses, or only slices through a plane of, the obstruction leaves it.
    if (cut.hi[a] < cut.lo[a]) return {ob};
    if (cut.hi[a] == cut.lo[a] && (ob.lo[a] < cut.lo[a] || ob.hi[a] > cut.hi[a])) return {ob};
  }
  std::vector<Box> pieces;
  // Along x the pieces span the whole obstruction; along y only the hole's x range; along
  // z the hole's x and y range: together they fill the obstruction around the cut.
  for (int a = 0; a < 3; ++a) {
    Box below = ob, above = ob;
    for (int k = 0; k < a; ++k) {
      below.lo[k] = above.lo[k] = cut.lo[k];
      below.hi[k] = above.hi[k] = cut.hi[k];
    }
    below.hi[a] = cut.lo[a];
    above.lo[a] = cut.hi[a];
    if (below.hi[a] > below.lo[a]) pieces.push_back(below);
    if (above.hi[a] > above.lo[a]) pieces.push_back(above);
  }
  return pieces;
}

std::int32_t NamedColor(const std::string& name) {
  for (const ColorName& c : kColors)
    if (name == c.name) return c.rgb;
  return -1;
}

void Scene::SetSnapped(bool on) {
  if (on == m_snapped) return;
  m_snapped = on;
  Build(std::move(m_records));
}

std::uint32_t Scene::SurfaceColor(const std::string& id) const {
  if (!id.empty())
    for (int s : m_surfs) {
      const SceneRecord& r = m_records[std::size_t(s)];
      if (r.id == id && r.rgb >= 0) return std::uint32_t(r.rgb);
    }
  return kDefaultSurfaceColor;
}

void Scene::BuildObject(int i) {
  const SceneRecord& r = m_records[std::size_t(i)];
  SceneObject o;
  o.kind = r.kind;
  o.source = i;
  o.error = r.error;
  auto grids = [&] {
    std::vector<const Grid*> g;
    for (int m : m_meshes) g.push_back(&m_objects[std::size_t(m)].grid);
    return g;
  };
  switch (r.kind) {
    case Kind::Mesh: {
      const double unit[6] = {0, 1, 0, 1, 0, 1};
      o.grid.box = Box::FromXb(r.hasXb ? r.xb : unit);
      for (int a = 0; a < 3; ++a) o.grid.n[a] = std::max(r.ijk[a], 1);
      o.boxes.push_back(o.grid.box);
      o.rgb = r.rgb >= 0 ? std::uint32_t(r.rgb) : kMeshDefaultColor;
      break;
    }
    case Kind::Obst: {
      if (!r.hasXb) break;
      o.rgb = r.rgb >= 0 ? std::uint32_t(r.rgb) : SurfaceColor(r.surfId);
      o.alpha = float(std::clamp(r.transparency, 0.0, 1.0));
      const Box box = Box::FromXb(r.xb);
      std::vector<Box> parts;
      if (m_snapped) {
        for (const Grid* g : grids()) {
          Box s;
          if (SnapObstruction(*g, box, s)) parts.push_back(s);
        }
      } else {
        parts.push_back(box);
      }
      if (r.permitHole) {
        for (int h : m_holes) {
          const SceneRecord& hr = m_records[std::size_t(h)];
          if (!hr.hasXb) continue;
          const Box hole = Box::FromXb(hr.xb);
          std::vector<Box> next;
          for (std::size_t p = 0; p < parts.size(); ++p) {
            if (!Overlaps(parts[p], hole)) {
              next.push_back(parts[p]);
              continue;
            }
            Box cut = hole;
            if (m_snapped) {
              // The hole is snapped in the mesh that holds this part.
              for (const Grid* g : grids()) {
                bool inside = true;
                for (int a = 0; a < 3; ++a)
                  inside = inside && parts[p].lo[a] >= g->box.lo[a] && parts[p].hi[a] <= g->box.hi[a];
                if (!inside) continue;
                for (int a = 0; a < 3; ++a) {
                  cut.lo[a] = g->FaceAt(a, g->FaceIndex(a, hole.lo[a]));
                  cut.hi[a] = g->FaceAt(a, g->FaceIndex(a, hole.hi[a]));
                }
                break;
              }
            }
            for (const Box& piece : Subtract(parts[p], cut)) next.push_back(piece);
          }
          parts = std::move(next);
        }
      }
      o.boxes = std::move(parts);
      break;
    }
    case Kind::Hole:
      // A hole shows nothing of its own: it is seen in what it cuts. It can still be
      // picked and framed by its outline.
      if (r.hasXb) o.boxes.push_back(Box::FromXb(r.xb));
      o.rgb = kHoleColor;
      o.alpha = 0;
      break;
    case Kind::Vent: {
      o.rgb = r.rgb >= 0 ? std::uint32_t(r.rgb) : SurfaceColor(r.surfId);
      o.alpha = float(std::clamp(r.transparency, 0.0, 1.0));
      std::vector<Box> planes;
      if (r.meshBoundary >= 0 || r.planeAxis >= 0) {
        // A whole face, or a whole plane, of every mesh.
        for (const Grid* g : grids()) {
          Box b = g->box;
          if (r.meshBoundary >= 0) {
            const int a = r.meshBoundary / 2;
            if (r.meshBoundary % 2 == 0) b.hi[a] = b.lo[a]; else b.lo[a] = b.hi[a];
          } else {
            b.lo[r.planeAxis] = b.hi[r.planeAxis] = r.planeAt;
          }
          planes.push_back(b);
        }
      } else if (r.hasXb) {
        planes.push_back(Box::FromXb(r.xb));
      }
      for (const Box& p : planes) {
        if (!m_snapped) {
          o.boxes.push_back(p);
          continue;
        }
        for (const Grid* g : grids()) {
          Box s;
          if (SnapPlane(*g, p, s)) o.boxes.push_back(s);
        }
      }
      break;
    }
    case Kind::Devc:
      if (r.hasXyz) {
        Box b;
        for (int a = 0; a < 3; ++a) b.lo[a] = b.hi[a] = r.xyz[a];
        o.boxes.push_back(b);
      } else if (r.hasXb) {
        o.boxes.push_back(Box::FromXb(r.xb));
      }
      o.rgb = kDeviceColor;
      break;
    case Kind::Slcf:
      if (r.planeAxis >= 0) {
        for (const Grid* g : grids()) {
          Box b = g->box;
          if (r.planeAt < b.lo[r.planeAxis] || r.planeAt > b.hi[r.planeAxis]) continue;
          b.lo[r.planeAxis] = b.hi[r.planeAxis] = r.planeAt;
          o.boxes.push_back(b);
        }
      } else if (r.hasXb) {
        o.boxes.push_back(Box::FromXb(r.xb));
      }
      o.rgb = kSliceColor;
      o.alpha = kSliceAlpha;
      break;
    default:
      break;
  }
  m_objects[std::size_t(i)] = std::move(o);
}

void Scene::IndexGlobalRecords() {
  m_meshes.clear();
  m_holes.clear();
  m_surfs.clear();
  for (std::size_t i = 0; i < m_records.size(); ++i) {
    switch (m_records[i].kind) {
      case Kind::Mesh: m_meshes.push_back(int(i)); break;
      case Kind::Hole: m_holes.push_back(int(i)); break;
      case Kind::Surf: m_surfs.push_back(int(i)); break;
      default: break;
    }
  }
}

void Scene::Build(std::vector<SceneRecord> records) {
  m_records = std::move(records);
  m_objects.assign(m_records.size(), SceneObject{});
  IndexGlobalRecords();
  // Meshes first: everything else is placed in their cells.
  for (int m : m_meshes) BuildObject(m);
  for (std::size_t i = 0; i < m_records.size(); ++i)
    if (m_records[i].kind != Kind::Mesh) BuildObject(int(i));
  Finish();
}

int Scene::Update(std::vector<SceneRecord> records) {
  // The records before the first change and after the last one are the same records
  // (perhaps on other lines); only those in between are built again.
  const std::size_t oldN = m_records.size(), newN = records.size();
  std::size_t head = 0;
  while (head < oldN && head < newN && m_records[head].SameShape(records[head])) ++head;
  std::size_t tail = 0;
  while (tail < oldN - head && tail < newN - head &&
         m_records[oldN - 1 - tail].SameShape(records[newN - 1 - tail]))
    ++tail;
  auto global = [](const SceneRecord& r) {
    return r.kind == Kind::Mesh || r.kind == Kind::Hole || r.kind == Kind::Surf;
  };
  bool rebuild = false;
  for (std::size_t i = head; i < oldN - tail && !rebuild; ++i) rebuild = global(m_records[i]);
  for (std::size_t i = head; i < newN - tail && !rebuild; ++i) rebuild = global(records[i]);
  if (rebuild) {
    Build(std::move(records));
    return int(m_objects.size());
  }
  const std::size_t oldMid = oldN - tail - head, newMid = newN - tail - head;
  m_records = std::move(records);
  if (oldMid != newMid) {
    auto at = m_objects.begin() + std::ptrdiff_t(head);
    m_objects.erase(at, at + std::ptrdiff_t(oldMid));
    m_objects.insert(m_objects.begin() + std::ptrdiff_t(head), newMid, SceneObject{});
    // The global records moved with the records after the change.
    IndexGlobalRecords();
    for (std::size_t i = head + newMid; i < m_objects.size(); ++i) m_objects[i].source = int(i);
  }
  for (std::size_t i = head; i < head + newMid; ++i) BuildObject(int(i));
  if (newMid || oldMid) Finish(); else ++m_revision;
  return int(newMid);
}

void Scene::Finish() {
  bool empty = true;
  for (const SceneObject& o : m_objects) {
    if (o.kind == Kind::Hole) continue;
    for (const Box& b : o.boxes) Enclose(m_bounds, b, empty);
  }
  if (empty) m_bounds = Box{{0, 0, 0}, {1, 1, 1}};
  double d = 0;
  for (int a = 0; a < 3; ++a) d = std::max(d, m_bounds.hi[a] - m_bounds.lo[a]);
  // Big enough to find in a room, small enough not to fill a large building.
  m_marker = std::clamp(d * 0.006, 0.01, 0.12);
  ++m_revision;
}

namespace {
// Distance along the ray to the box, or a negative number when it misses.
double HitBox(const Ray& ray, const Box& b, double grow) {
  double t0 = 0, t1 = std::numeric_limits<double>::infinity();
  for (int a = 0; a < 3; ++a) {
    const double o = ray.origin[a], d = ray.dir[a];
    const double lo = b.lo[a] - grow, hi = b.hi[a] + grow;
    if (d == 0) {
      if (o < lo || o > hi) return -1;
      continue;
    }
    double ta = (lo - o) / d, tb = (hi - o) / d;
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 > t1) return -1;
  }
  return t0;
}

// Small things sit on bigger ones: at equal distance they win.
int PickRank(Kind k) {
  switch (k) {
    case Kind::Devc: return 0;
    case Kind::Vent: return 1;
    default: return 2;
  }
}
}  // namespace

Pick Scene::PickRay(const Ray& ray) const {
  Pick best, plane;
  int bestRank = 99;
  const double tie = 1e-9 * (1 + Length(m_bounds.Center() - ray.origin));
  for (std::size_t i = 0; i < m_objects.size(); ++i) {
    const SceneObject& o = m_objects[i];
    if (o.kind == Kind::Mesh || o.kind == Kind::Hole || o.boxes.empty()) continue;
    const double grow = o.kind == Kind::Devc ? m_marker : 0;
    for (const Box& b : o.boxes) {
      const double t = HitBox(ray, b, grow);
      if (t < 0) continue;
      if (o.kind == Kind::Slcf) {
        if (plane.object < 0 || t < plane.distance) plane = {int(i), t};
        continue;
      }
      const int rank = PickRank(o.kind);
      if (best.object < 0 || t < best.distance - tie ||
          (t <= best.distance + tie && rank < bestRank)) {
        best = {int(i), t};
        bestRank = rank;
      }
    }
  }
  return best.object >= 0 ? best : plane;
}

int Scene::ObjectAtLine(int line) const {
  // Records are in file order: the last one starting at or before the line.
  auto it = std::upper_bound(m_records.begin(), m_records.end(), line,
                             [](int l, const SceneRecord& r) { return l < r.firstLine; });
  if (it == m_records.begin()) return -1;
  --it;
  if (line > it->lastLine) return -1;
  const int i = int(it - m_records.begin());
  return m_objects[std::size_t(i)].boxes.empty() ? -1 : i;
}

bool Scene::ObjectBounds(int object, Box& out) const {
  if (object < 0 || object >= int(m_objects.size())) return false;
  const SceneObject& o = m_objects[std::size_t(object)];
  bool empty = true;
  for (const Box& b : o.boxes) Enclose(out, b, empty);
  if (empty) return false;
  if (o.kind == Kind::Devc)
    for (int a = 0; a < 3; ++a) {
      out.lo[a] -= m_marker;
      out.hi[a] += m_marker;
    }
  return true;
}

}  // namespace scene
