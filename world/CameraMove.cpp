/*
 * Turns drags into target angles and eases the camera toward them. onDrag only moves `targetX` and
 * `targetY`; onFrame does the turning, so the camera glides on after the pointer stops. They share
 * `resetTimer`, which a drag step zeroes and each frame advances.
 */
#include "world/CameraMove.h"

using namespace rm;

RM_COMPONENT(CameraMove) {
  t.field("MainCamera", &CameraMove::MainCamera);
  t.field("rotationSpeed", &CameraMove::rotationSpeed);
  t.field("smoothSpeed", &CameraMove::smoothSpeed);
  t.field("minX", &CameraMove::minX);
  t.field("maxX", &CameraMove::maxX);
  t.field("minY", &CameraMove::minY);
  t.field("maxY", &CameraMove::maxY);
  t.field("lastTouchPosition", &CameraMove::lastTouchPosition);
  t.field("targetX", &CameraMove::targetX);
  t.field("targetY", &CameraMove::targetY);
  t.field("resetTimer", &CameraMove::resetTimer);
  t.field("resetDelay", &CameraMove::resetDelay);
  t.field("defaultAngles", &CameraMove::defaultAngles);
}

namespace {
// Euler angles come back in [0, 360); the limits are about the rest pose, in [-180, 180].
float signedAngle(float deg) { return deg > 180.0f ? deg - 360.0f : deg < -180.0f ? deg + 360.0f : deg; }
}  // namespace

void CameraMove::onStart() {
  if (!MainCamera)
    if (GameObject* cam = scenes().findWithTag("MainCamera")) MainCamera = &cam->transform();
  const Vec3 e = MainCamera->localEulerAngles();
  // Without signedAngle a rest pitch of -10 would arrive as 350 and be clamped to maxX at the
  // first drag.
  targetX = signedAngle(e.x);
  targetY = signedAngle(e.y);
  defaultAngles = {targetX, targetY};
}

void CameraMove::onBeginDrag(const PointerEvent& e) { lastTouchPosition = e.position; }

void CameraMove::onDrag(const PointerEvent& e) {
  const Vec2 delta = e.position - lastTouchPosition;
  // At 0.2 degrees per pixel a delta.y of 50 lowers the target by 10 degrees.
  targetX = clamp(targetX - delta.y * rotationSpeed, minX, maxX);
  targetY = clamp(targetY + delta.x * rotationSpeed, minY, maxY);
  resetTimer = 0.0f;
  lastTouchPosition = e.position;
}

void CameraMove::onFrame() {
  resetTimer += time().deltaTime();
  if (resetTimer >= resetDelay) {
    targetX = defaultAngles.x;
    targetY = defaultAngles.y;
    // Not 0: the rest pose is applied again every resetDelay - 1 seconds.
    resetTimer = 1.0f;
  }
  Transform& cam = *MainCamera;
  // The share covered follows the frame time: 0.02 s at speed 10 closes a fifth of the remaining
  // turn.
  cam.setLocalRotation(
      Quat::lerp(cam.localRotation(), Quat::euler(targetX, targetY, 0), time().deltaTime() * smoothSpeed));
}
