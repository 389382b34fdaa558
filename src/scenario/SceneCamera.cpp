#include "scenario/SceneCamera.h"

#include <algorithm>

namespace scene {

namespace {
constexpr double kPi = 3.14159265358979323846;
// Orbiting stops just short of straight above and below, where "up" would flip.
constexpr double kMaxPitch = kPi / 2;
constexpr double kRadiansPerPixel = 0.008;
constexpr double kZoomPerNotch = 0.85;
}  // namespace

void Enclose(Box& into, const Box& b, bool& empty) {
  if (empty) {
    into = b;
    empty = false;
    return;
  }
  for (int a = 0; a < 3; ++a) {
    into.lo[a] = std::min(into.lo[a], b.lo[a]);
    into.hi[a] = std::max(into.hi[a], b.hi[a]);
  }
}

Vec3 Camera::EyeDirection() const {
  const double cp = std::cos(pitch);
  return {cp * std::cos(yaw), cp * std::sin(yaw), std::sin(pitch)};
}

void Camera::Basis(Vec3& right, Vec3& up, Vec3& forward) const {
  forward = EyeDirection() * -1.0;
  right = {-std::sin(yaw), std::cos(yaw), 0};
  up = Cross(right, forward);
}

Projector::Projector(const Camera& cam, int w, int h) : m_w(std::max(w, 1)), m_h(std::max(h, 1)) {
  cam.Basis(m_right, m_up, m_forward);
  m_eye = cam.Eye();
  m_focal = (m_h / 2.0) / std::tan(cam.fovY / 2);
  m_cx = m_w / 2.0;
  m_cy = m_h / 2.0;
  m_near = std::max(cam.distance * 1e-3, 1e-6);
}

bool Projector::Project(Vec3 p, double& sx, double& sy, double& depth) const {
  Vec3 c = ToCamera(p);
  depth = c.z;
  if (c.z < m_near) return false;
  ToScreen(c, sx, sy);
  return true;
}

Ray Projector::RayAt(double sx, double sy) const {
  const double x = (sx - m_cx) / m_focal, y = (m_cy - sy) / m_focal;
  Vec3 d = m_forward + m_right * x + m_up * y;
  return {m_eye, d * (1.0 / Length(d))};
}

void SetPreset(Camera& cam, Preset p) {
  switch (p) {
    case Preset::Top:  // x to the right, y up the screen
      cam.yaw = -kPi / 2;
      cam.pitch = kMaxPitch;
      break;
    case Preset::Front:  // looking along +y: x to the right, z up
      cam.yaw = -kPi / 2;
      cam.pitch = 0;
      break;
    case Preset::Side:  // looking along -x: y to the right, z up
      cam.yaw = 0;
      cam.pitch = 0;
      break;
    case Preset::Iso:
      cam.yaw = -kPi / 3;
      cam.pitch = kPi / 6;
      break;
  }
}

void Fit(Camera& cam, const Box& bounds, int w, int h) {
  cam.target = bounds.Center();
  double r = 0;
  for (int a = 0; a < 3; ++a) r += (bounds.hi[a] - bounds.lo[a]) * (bounds.hi[a] - bounds.lo[a]);
  r = std::max(std::sqrt(r) / 2, 1e-3);
  // The narrower of the two fields of view decides.
  const double aspect = double(std::max(w, 1)) / std::max(h, 1);
  const double fovX = 2 * std::atan(std::tan(cam.fovY / 2) * aspect);
  const double fov = std::min(cam.fovY, fovX);
  cam.distance = r / std::sin(fov / 2) * 1.02;
}

void Orbit(Camera& cam, double dx, double dy) {
  cam.yaw -= dx * kRadiansPerPixel;
  cam.yaw = std::remainder(cam.yaw, 2 * kPi);
  cam.pitch = std::clamp(cam.pitch + dy * kRadiansPerPixel, -kMaxPitch, kMaxPitch);
}

void Pan(Camera& cam, double dx, double dy, int w, int h) {
  Projector pr(cam, w, h);
  Vec3 right, up, forward;
  cam.Basis(right, up, forward);
  const double perPixel = cam.distance / pr.Focal();
  cam.target = cam.target - right * (dx * perPixel) + up * (dy * perPixel);
}

void ZoomAt(Camera& cam, double notches, double sx, double sy, int w, int h) {
  Projector pr(cam, w, h);
  Ray ray = pr.RayAt(sx, sy);
  // The point under the pointer at the target's depth stays where it is on screen: the
  // whole camera scales about it.
  const double along = cam.distance / std::max(Dot(ray.dir, pr.Forward()), 1e-6);
  Vec3 anchor = ray.origin + ray.dir * along;
  const double s = std::pow(kZoomPerNotch, notches);
  cam.target = anchor + (cam.target - anchor) * s;
  cam.distance *= s;
}

}  // namespace scene
