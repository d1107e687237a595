// Camera description and its projection math: view/projection matrices, world <-> screen and
// viewport points, rays through screen points. Pure math, usable without a GL context.
// Screen pixels are measured from the bottom-left corner, as UI space is.
#pragma once

#include "engine/render/RenderTypes.h"
#include "platform/Math.h"

namespace rm::gfx {

struct Camera {
  Vec3 position;
  Quat rotation;              // forward is rotation * +Z
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  Rect viewport{0, 0, 1, 1};  // normalised to the target
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the visible height in world units
  ClearMode clear = ClearMode::Skybox;
  Color background{0.19f, 0.30f, 0.47f, 1.0f};
  uint32_t cullingMask = 0xFFFFFFFFu;  // bit n set: items on layer n are drawn
  float depth = 0.0f;                  // cameras render in increasing depth
  TextureId target;                    // a render target texture, or none for the screen
  // A screen camera that clears its viewport may redraw its picture only every Nth frame and show
  // the one it kept in between (a corner view that changes little from frame to frame).
  int redrawEvery = 1;
  // Matrices given instead of the ones made from position, rotation and lens (an oblique near
  // plane for a water surface's refraction).
  bool customMatrices = false;
  Mat4 view, projection;

  bool seesLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1u; }
};

struct Ray {
  Vec3 origin;
  Vec3 direction;  // unit length
  Vec3 at(float distance) const { return origin + direction * distance; }
};

// The camera's viewport in pixels of a target of the given size.
Rect pixelRect(const Camera& cam, float targetWidth, float targetHeight);
float aspectRatio(const Camera& cam, float targetWidth, float targetHeight);

Mat4 viewMatrix(const Camera& cam);  // world -> left-handed view space (+Z ahead)
Mat4 projectionMatrix(const Camera& cam, float aspect);
Mat4 viewProjection(const Camera& cam, float targetWidth, float targetHeight);

// x, y in 0..1 across the camera's viewport; z is the distance ahead of the camera in world units
// (negative behind it).
Vec3 worldToViewportPoint(const Camera& cam, float targetWidth, float targetHeight, Vec3 world);
// x, y in target pixels from the bottom-left corner; z as above.
Vec3 worldToScreenPoint(const Camera& cam, float targetWidth, float targetHeight, Vec3 world);
// Inverse of worldToViewportPoint: z is the distance ahead of the camera.
Vec3 viewportToWorldPoint(const Camera& cam, float targetWidth, float targetHeight, Vec3 viewport);
Vec3 screenToWorldPoint(const Camera& cam, float targetWidth, float targetHeight, Vec3 screen);

// Rays start on the near plane and point away from the camera.
Ray viewportPointToRay(const Camera& cam, float targetWidth, float targetHeight, Vec2 viewport);
Ray screenPointToRay(const Camera& cam, float targetWidth, float targetHeight, Vec2 screen);

// Six planes (ax + by + cz + d >= 0 inside) for sphere culling.
struct Frustum {
  Vec4 planes[6];
  static Frustum fromMatrix(const Mat4& viewProj);
  bool intersectsSphere(Vec3 center, float radius) const;
};

}  // namespace rm::gfx
