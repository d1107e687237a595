/*
 * Converts points between world, viewport and pixel space and derives the matrices and culling
 * planes from a camera. The pixel functions go through the viewport ones, and both share
 * pixelRect, so a point and its ray agree on where the clamped viewport lies. The depth carried
 * along is the distance ahead of the camera, not the depth-buffer value.
 */
#include "engine/render/Projection.h"

namespace rm::gfx {

Rect pixelRect(const Camera& cam, float w, float h) {
  // Clamp the normalised viewport to the target so partly off-screen rects still project sanely.
  const float x0 = clamp01(cam.viewport.x), y0 = clamp01(cam.viewport.y);
  // The far edge is clamped after adding the unclamped origin, so the hidden part is cut off: x =
  // -0.25 with width 1 gives 0..0.75, not 0..1.
  const float x1 = clamp01(cam.viewport.x + cam.viewport.width);
  const float y1 = clamp01(cam.viewport.y + cam.viewport.height);
  return {x0 * w, y0 * h, (x1 - x0) * w, (y1 - y0) * h};
}

float aspectRatio(const Camera& cam, float w, float h) {
  const Rect r = pixelRect(cam, w, h);
  // A viewport with no height gets 1 to avoid dividing by zero.
  return r.height > 0.0f ? r.width / r.height : 1.0f;
}

Mat4 viewMatrix(const Camera& cam) {
  if (cam.customMatrices) return cam.view;
  // Inverse of a rigid transform: transpose the rotation, rotate the negated position.
  const Quat inv = cam.rotation.normalized().conjugate();
  return Mat4::rotate(inv) * Mat4::translate(-cam.position);
}

Mat4 projectionMatrix(const Camera& cam, float aspect) {
  if (cam.customMatrices) return cam.projection;
  if (cam.orthographic) return Mat4::orthographic(cam.orthographicSize, aspect, cam.nearClip, cam.farClip);
  return Mat4::perspective(cam.fieldOfView, aspect, cam.nearClip, cam.farClip);
}

Mat4 viewProjection(const Camera& cam, float w, float h) {
  return projectionMatrix(cam, aspectRatio(cam, w, h)) * viewMatrix(cam);
}

Vec3 worldToViewportPoint(const Camera& cam, float w, float h, Vec3 world) {
  const Vec3 v = viewMatrix(cam).multiplyPoint3x4(world);
  const Vec4 clip = projectionMatrix(cam, aspectRatio(cam, w, h)) * Vec4(v, 1.0f);
  // A point in the plane of a perspective camera has w = 0; it maps to the viewport's centre
  // instead of infinity.
  const float iw = std::fabs(clip.w) > 1e-12f ? 1.0f / clip.w : 0.0f;
  return {(clip.x * iw + 1.0f) * 0.5f, (clip.y * iw + 1.0f) * 0.5f, v.z};
}

Vec3 worldToScreenPoint(const Camera& cam, float w, float h, Vec3 world) {
  const Vec3 vp = worldToViewportPoint(cam, w, h, world);
  const Rect r = pixelRect(cam, w, h);
  return {r.x + vp.x * r.width, r.y + vp.y * r.height, vp.z};
}

Vec3 viewportToWorldPoint(const Camera& cam, float w, float h, Vec3 vp) {
  const float aspect = aspectRatio(cam, w, h);
  const float nx = vp.x * 2.0f - 1.0f, ny = vp.y * 2.0f - 1.0f;
  Vec3 local;
  if (cam.orthographic) {
    local = {nx * cam.orthographicSize * aspect, ny * cam.orthographicSize, vp.z};
  } else {
    const float t = std::tan(cam.fieldOfView * kDeg2Rad * 0.5f);
    // The visible half height grows with distance: at 60 degrees t is 0.577, so the top edge 10
    // units ahead is 5.77 up.
    local = {nx * t * aspect * vp.z, ny * t * vp.z, vp.z};
  }
  return cam.position + cam.rotation.normalized() * local;
}

Vec3 screenToWorldPoint(const Camera& cam, float w, float h, Vec3 s) {
  const Rect r = pixelRect(cam, w, h);
  const float vx = r.width > 0 ? (s.x - r.x) / r.width : 0.0f;
  const float vy = r.height > 0 ? (s.y - r.y) / r.height : 0.0f;
  return viewportToWorldPoint(cam, w, h, {vx, vy, s.z});
}

Ray viewportPointToRay(const Camera& cam, float w, float h, Vec2 vp) {
  const Vec3 origin = viewportToWorldPoint(cam, w, h, {vp.x, vp.y, cam.nearClip});
  if (cam.orthographic) return {origin, (cam.rotation.normalized() * Vec3::forward()).normalized()};
  // The direction is taken from the eye to the near-plane point, so a perspective camera needs a
  // near distance above zero.
  return {origin, (origin - cam.position).normalized()};
}

Ray screenPointToRay(const Camera& cam, float w, float h, Vec2 s) {
  const Rect r = pixelRect(cam, w, h);
  const Vec2 vp{r.width > 0 ? (s.x - r.x) / r.width : 0.0f, r.height > 0 ? (s.y - r.y) / r.height : 0.0f};
  return viewportPointToRay(cam, w, h, vp);
}

Frustum Frustum::fromMatrix(const Mat4& m) {
  auto row = [&](int r) { return Vec4{m.at(r, 0), m.at(r, 1), m.at(r, 2), m.at(r, 3)}; };
  const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  Frustum f;
  // Inside means -w <= x <= w, and likewise for y and z. Row 3 plus or minus another row states
  // each half of that as a plane: left, right, bottom, top, near, far.
  f.planes[0] = r3 + r0;
  f.planes[1] = r3 - r0;
  f.planes[2] = r3 + r1;
  f.planes[3] = r3 - r1;
  f.planes[4] = r3 + r2;
  f.planes[5] = r3 - r2;
  for (Vec4& p : f.planes) {
    // Unit normals make the plane value a distance in world units, which intersectsSphere compares
    // with the radius.
    const float len = p.xyz().length();
    if (len > 1e-12f) p = p * (1.0f / len);
  }
  return f;
}

bool Frustum::intersectsSphere(Vec3 c, float radius) const {
  // Rejects only a sphere wholly behind one plane. One near a corner may pass although it is
  // outside, which costs a draw but loses nothing visible.
  for (const Vec4& p : planes)
    if (p.x * c.x + p.y * c.y + p.z * c.z + p.w < -radius) return false;
  return true;
}

}  // namespace rm::gfx
