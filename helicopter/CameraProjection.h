// Where a camera sees a world point, for the weapons' target search and the radar's icons.
// The same conventions as the renderer: forward is +Z, viewport y runs up from the bottom.
#pragma once

#include <cmath>

#include "platform/Game.h"

namespace heli {

// x, y in 0..1 across the camera's viewport; z the distance ahead of the camera (negative behind).
// The camera stands at `eye` turned by `turn` (its transform's world pose, when a caller that
// projects many points has it already).
inline rm::Vec3 viewportPoint(const rm::Camera& camera, rm::Vec3 eye, rm::Quat turn, rm::Vec2 screen,
                              rm::Vec3 world) {
  const rm::Vec3 local = turn.inverse() * (world - eye);
  const rm::Rect& v = camera.viewport;
  const float w = screen.x * v.width, h = screen.y * v.height;
  const float aspect = w > 0 && h > 0 ? w / h : 1.0f;
  float halfH = camera.orthographicSize;
  float depth = 1.0f;
  if (!camera.orthographic) {
    halfH = std::tan(camera.fieldOfView * rm::kDeg2Rad * 0.5f);
    depth = local.z;
  }
  // On the camera's plane the point has no place in the picture: call it the centre.
  if (std::fabs(depth) < 1e-6f) return {0.5f, 0.5f, local.z};
  const float nx = local.x / (depth * halfH * aspect), ny = local.y / (depth * halfH);
  return {(nx + 1.0f) * 0.5f, (ny + 1.0f) * 0.5f, local.z};
}

inline rm::Vec3 viewportPoint(const rm::Camera& camera, rm::Vec2 screen, rm::Vec3 world) {
  const rm::Transform& t = camera.transform();
  return viewportPoint(camera, t.position(), t.rotation(), screen, world);
}

// The same point in screen pixels from the bottom-left corner.
inline rm::Vec3 screenPoint(const rm::Camera& camera, rm::Vec3 eye, rm::Quat turn, rm::Vec2 screen,
                            rm::Vec3 world) {
  const rm::Vec3 p = viewportPoint(camera, eye, turn, screen, world);
  const rm::Rect& v = camera.viewport;
  return {(v.x + p.x * v.width) * screen.x, (v.y + p.y * v.height) * screen.y, p.z};
}

}  // namespace heli
