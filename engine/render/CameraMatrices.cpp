// The camera matrices game code reads (the water's refraction camera copies and bends them). They
// agree with the renderer's own (Projection.cpp): world -> camera is the inverse of the rigid
// transform, +Z ahead; clip depth runs -1 (near) to 1 (far) as GL's does.
#include <cmath>

#include "platform/Rendering.h"

namespace rm {

Mat4 Camera::viewMatrix() const {
  const Quat inv = transform().rotation().normalized().conjugate();
  return Mat4::rotate(inv) * Mat4::translate(-transform().position());
}

Mat4 Camera::lensProjection(float aspect) const {
  if (orthographic) return Mat4::orthographic(orthographicSize, aspect, nearClip, farClip);
  return Mat4::perspective(fieldOfView, aspect, nearClip, farClip);
}

Mat4 Camera::obliqueProjection(const Mat4& projection, Vec4 plane) {
  auto row = [&](int r) {
    return Vec4{projection.at(r, 0), projection.at(r, 1), projection.at(r, 2), projection.at(r, 3)};
  };
  auto sign = [](float v) { return v > 0.0f ? 1.0f : v < 0.0f ? -1.0f : 0.0f; };
  // The far corner of the frustum opposite the plane, back in camera space: the tilted far plane
  // goes through it, so nothing the camera saw before is lost beyond it.
  const Mat4 inverse = projection.inverse();
  const Vec4 corner = inverse * Vec4{sign(plane.x), sign(plane.y), 1.0f, 1.0f};
  const Vec4 w = row(3);
  const float along = Vec4::dot(plane, corner);
  if (std::fabs(along) < 1e-12f) return projection;
  // Near plane (row 2 + row 3) becomes a * plane; a puts the far plane (row 3 - row 2) through the corner.
  const float a = 2.0f * Vec4::dot(w, corner) / along;
  Mat4 out = projection;
  const Vec4 z = plane * a - w;
  out.at(2, 0) = z.x;
  out.at(2, 1) = z.y;
  out.at(2, 2) = z.z;
  out.at(2, 3) = z.w;
  return out;
}

}  // namespace rm
