// What the 3D view draws, built from the scenario's records: meshes as outlines,
// obstructions as solid boxes with holes cut out, vents as rectangles, devices as markers
// and slice files as planes. Optionally everything is snapped to the cells of the mesh it
// lies in, the way the simulator will see it. Also picking (which object is under a
// pixel) and the link between objects and the lines of their records.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "scenario/SceneCamera.h"

namespace scene {

enum class Kind : std::uint8_t { Other, Mesh, Obst, Hole, Vent, Devc, Slcf, Surf };

// One record as the view needs it; filled from the input model. Geometry fields that the
// record does not give keep their "not given" values.
struct SceneRecord {
  Kind kind = Kind::Other;
  int firstLine = 0, lastLine = 0;  // zero-based logical lines the record spans
  bool hasXb = false;
  double xb[6] = {0, 0, 0, 0, 0, 0};
  bool hasXyz = false;
  double xyz[3] = {0, 0, 0};
  int planeAxis = -1;  // PBX/PBY/PBZ: 0, 1, 2
  double planeAt = 0;
  int meshBoundary = -1;  // MB: XMIN 0, XMAX 1, YMIN 2, YMAX 3, ZMIN 4, ZMAX 5
  int ijk[3] = {10, 10, 10};
  std::int32_t rgb = -1;  // 0xRRGGBB from RGB or COLOR, -1 when neither is given
  double transparency = 1;
  bool permitHole = true;
  bool error = false;  // drawn in the error colour
  std::string id;      // ID (surfaces are looked up by it)
  std::string surfId;  // SURF_ID

  // Same geometry and look (lines may differ).
  bool SameShape(const SceneRecord& o) const;
};

// FDS's NINT: to the nearest integer, halves away from zero.
int Nint(double v);

// A mesh's uniform grid.
struct Grid {
  Box box;
  int n[3] = {10, 10, 10};
  double Cell(int a) const { return (box.hi[a] - box.lo[a]) / n[a]; }
  // The index of the cell face nearest to coordinate v along axis a, as the simulator
  // computes it.
  int FaceIndex(int a, double v) const;
  double FaceAt(int a, int i) const { return box.lo[a] + i * Cell(a); }
};

// An obstruction as the simulator keeps it in `grid`: pulled onto the mesh when within half
// a cell outside it, clipped to the mesh, each side moved to the nearest cell face. False
// when the simulator drops it (outside the mesh, or zero cells thick on two axes).
bool SnapObstruction(const Grid& grid, const Box& in, Box& out);
// A vent or other plane snapped the same way; false when it is rejected (outside, or no
// cell wide in its plane).
bool SnapPlane(const Grid& grid, const Box& in, Box& out);

// `obst` with `hole` cut out: the pieces around the hole (below and above it in x, then
// in y within the hole's x range, then in z within its x and y range). A hole that misses
// or merely touches the obstruction leaves it whole; one that swallows it leaves nothing.
std::vector<Box> Subtract(const Box& obst, const Box& hole);

// Colours are 0xRRGGBB.
constexpr std::uint32_t kDefaultSurfaceColor = 0xFFCC66;
constexpr std::uint32_t kErrorColor = 0xD02020;
constexpr std::uint32_t kHighlightColor = 0x1E90FF;

// A COLOR name as the simulator knows it (upper case), or -1.
std::int32_t NamedColor(const std::string& name);

struct SceneObject {
  Kind kind = Kind::Other;
  int source = -1;  // index of its record
  std::uint32_t rgb = 0;
  float alpha = 1;
  bool error = false;
  std::vector<Box> boxes;  // what is drawn (empty when there is nothing to draw)
  Grid grid;               // meshes: their cells
};

struct Pick {
  int object = -1;
  double distance = 0;
};

class Scene {
 public:
  // Builds every object from `records`.
  void Build(std::vector<SceneRecord> records);
  // Takes the records after an edit and rebuilds only the objects of the records that
  // changed (a changed mesh, hole or surface rebuilds all). Returns the number of objects
  // built again.
  int Update(std::vector<SceneRecord> records);

  // As the simulator will see it: snapped to the cells of the meshes.
  void SetSnapped(bool on);
  bool Snapped() const { return m_snapped; }

  const std::vector<SceneRecord>& Records() const { return m_records; }
  // One object per record, in the records' order.
  const std::vector<SceneObject>& Objects() const { return m_objects; }
  // Everything drawn; empty scenes give the unit cube.
  const Box& Bounds() const { return m_bounds; }
  // Half the size of a device marker.
  double MarkerSize() const { return m_marker; }
  // Bumped by every change of what is drawn.
  unsigned Revision() const { return m_revision; }

  // The nearest object along the ray (meshes are never picked; slice planes only when
  // nothing solid is hit). At the same distance a vent or device wins over the face it
  // sits on.
  Pick PickRay(const Ray& ray) const;
  // The drawn object whose record holds logical line `line`, or -1.
  int ObjectAtLine(int line) const;
  // The box that frames an object (with markers as drawn).
  bool ObjectBounds(int object, Box& out) const;

 private:
  void BuildObject(int i);
  // Finds the records every object depends on (meshes, holes, surfaces) again.
  void IndexGlobalRecords();
  void Finish();
  std::uint32_t SurfaceColor(const std::string& id) const;

  std::vector<SceneRecord> m_records;
  std::vector<SceneObject> m_objects;
  std::vector<int> m_meshes, m_holes, m_surfs;  // record indices
  Box m_bounds;
  double m_marker = 0.05;
  bool m_snapped = false;
  unsigned m_revision = 0;
};

}  // namespace scene
