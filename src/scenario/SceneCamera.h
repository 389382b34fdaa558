// Points, boxes and the camera of the 3D view: orbiting, panning, zooming toward the
// pointer, the fixed views and the perspective projection that drawing and picking share.
// Coordinates are the scenario's own metres, z up.
#pragma once
#include <cmath>

namespace scene {

struct Vec3 {
  double x = 0, y = 0, z = 0;
  double operator[](int i) const { return i == 0 ? x : i == 1 ? y : z; }
  double& operator[](int i) { return i == 0 ? x : i == 1 ? y : z; }
  bool operator==(const Vec3&) const = default;
};
inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Length(Vec3 a) { return std::sqrt(Dot(a, a)); }

// An axis-aligned box; a flat one (a vent, a slice plane) has lo == hi on one axis.
struct Box {
  double lo[3] = {0, 0, 0};
  double hi[3] = {0, 0, 0};
  static Box FromXb(const double xb[6]) {
    Box b;
    for (int a = 0; a < 3; ++a) {
      b.lo[a] = std::fmin(xb[2 * a], xb[2 * a + 1]);
      b.hi[a] = std::fmax(xb[2 * a], xb[2 * a + 1]);
    }
    return b;
  }
  Vec3 Center() const {
    return {(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2};
  }
  bool operator==(const Box&) const = default;
};

// Grows `into` to hold `b`; `empty` says `into` holds nothing yet.
void Enclose(Box& into, const Box& b, bool& empty);

enum class Preset { Top, Front, Side, Iso };

struct Camera {
  Vec3 target;             // the point the camera orbits
  double distance = 10;    // from the eye to the target
  double yaw = -1.0472;    // azimuth of the eye seen from the target (radians, 0 = +x)
  double pitch = 0.5236;   // elevation of the eye (radians, +pi/2 = straight above)
  double fovY = 0.6981;    // vertical field of view (40 degrees)

  Vec3 EyeDirection() const;  // unit vector from the target to the eye
  Vec3 Eye() const { return target + EyeDirection() * distance; }
  // Right, up and forward unit vectors of the screen; right stays level, so the view
  // straight from above keeps a defined orientation.
  void Basis(Vec3& right, Vec3& up, Vec3& forward) const;
  bool operator==(const Camera&) const = default;
};

// A ray from the eye through a pixel.
struct Ray {
  Vec3 origin, dir;
};

// The camera fixed for one frame of w x h pixels.
class Projector {
 public:
  Projector(const Camera& cam, int w, int h);
  // Camera space: x right, y up, z depth along the view direction.
  Vec3 ToCamera(Vec3 p) const {
    Vec3 v = p - m_eye;
    return {Dot(v, m_right), Dot(v, m_up), Dot(v, m_forward)};
  }
  // Pixel position of a camera-space point in front of the near plane.
  void ToScreen(Vec3 c, double& sx, double& sy) const {
    sx = m_cx + m_focal * c.x / c.z;
    sy = m_cy - m_focal * c.y / c.z;
  }
  // False when the point lies behind the near plane.
  bool Project(Vec3 p, double& sx, double& sy, double& depth) const;
  Ray RayAt(double sx, double sy) const;
  double Near() const { return m_near; }
  double Focal() const { return m_focal; }
  Vec3 Eye() const { return m_eye; }
  Vec3 Forward() const { return m_forward; }
  int Width() const { return m_w; }
  int Height() const { return m_h; }

 private:
  Vec3 m_eye, m_right, m_up, m_forward;
  double m_focal, m_cx, m_cy, m_near;
  int m_w, m_h;
};

void SetPreset(Camera& cam, Preset p);
// Frames `bounds` in a w x h view without changing the direction of view.
void Fit(Camera& cam, const Box& bounds, int w, int h);
// Dragging by (dx, dy) pixels turns the scene around the target.
void Orbit(Camera& cam, double dx, double dy);
// Dragging by (dx, dy) pixels moves the scene with the pointer (at the target's depth).
void Pan(Camera& cam, double dx, double dy, int w, int h);
// Wheel notches (positive: closer) toward the point under pixel (sx, sy), which stays put.
void ZoomAt(Camera& cam, double notches, double sx, double sy, int w, int h);

}  // namespace scene
