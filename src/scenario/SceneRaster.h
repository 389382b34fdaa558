// Draws a scene into a pixel buffer on the processor, with a depth buffer: it needs no
// graphics card, gives the same pixels on every machine (so tests can check them) and
// draws tens of thousands of boxes within a frame. Translucent faces (slice planes,
// TRANSPARENCY below 1) are drawn last, sorted far to near.
#pragma once
#include <cstdint>
#include <vector>

#include "scenario/SceneCamera.h"
#include "scenario/SceneGeometry.h"

namespace scene {

struct RenderOptions {
  bool cellLines = false;          // the cells of each mesh on its far faces
  int highlight = -1;              // the object drawn highlighted and outlined
  std::uint32_t background = 0xF4F4F4;
  // Dark edges on solid boxes, up to this many objects (beyond it they would only blur).
  int edgeLimit = 4000;
};

// How bright a face looks from its outward normal: axis 0..2, side 0 (low) or 1 (high).
double FaceLight(int axis, int side);
// `rgb` lit by `light`, as 0xFFRRGGBB.
std::uint32_t Shade(std::uint32_t rgb, double light);

class Raster {
 public:
  void Resize(int w, int h);
  int Width() const { return m_w; }
  int Height() const { return m_h; }
  // 0xFFRRGGBB, rows top to bottom.
  const std::uint32_t* Pixels() const { return m_color.data(); }
  std::uint32_t Pixel(int x, int y) const { return m_color[std::size_t(y) * m_w + x]; }

  void Draw(const Scene& scene, const Camera& camera, const RenderOptions& options);

 private:
  struct ScreenVertex {
    double x, y, invz;
  };
  // A face on the screen: 1/depth as a plane g0 + gx * x + gy * y over the screen, the
  // rows [y0, y1) it may cover.
  struct Face {
    double gx, gy, g0;
    float lift, alpha;
    std::uint32_t argb;
    int y0, y1;
  };
  // A convex polygon in camera space; `bias` lifts it toward the eye against faces it
  // lies on; with `alpha` below 1 it is blended and leaves the depth buffer alone.
  void FillPolygon(const Vec3* cam, int n, std::uint32_t argb, float alpha, float bias);
  // The rows of a face with the m vertices `sv`.
  void FillRows(const Face& f, const ScreenVertex* sv, int m);
  void DrawLine(Vec3 a, Vec3 b, std::uint32_t argb, bool depthTest, int width);
  // True when no part of the box can reach the screen; `cam` gets its corners in camera
  // space (bit 0 of the index picks the high x, bit 1 the high y, bit 2 the high z).
  bool Hidden(const Box& b, Vec3 cam[8]) const;
  void DrawBox(const Box& b, std::uint32_t rgb, float alpha, bool flatBias);
  void DrawBoxEdges(const Box& b, std::uint32_t argb, bool depthTest, int width);
  void DrawCells(const Grid& g, std::uint32_t argb);

  int m_w = 0, m_h = 0;
  std::vector<std::uint32_t> m_color;
  std::vector<float> m_depth;  // 1/depth: larger is nearer; 0 is empty
  const Projector* m_pr = nullptr;
  Vec3 m_cut[12];  // a face cut by the near plane
};

}  // namespace scene
