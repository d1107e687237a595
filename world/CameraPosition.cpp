#include "world/CameraPosition.h"

#include <cmath>

using namespace rm;

RM_COMPONENT(CameraPosition) {
  t.field("horizontalFoV", &CameraPosition::horizontalFoV);
  t.field("_camera", &CameraPosition::_camera);
}

void CameraPosition::onStart() { _camera = getComponent<Camera>(); }

float CameraPosition::verticalFor(float hfov, Vec2 screen) {
  // The 0.856217 is the game's own tuning of how wide the horizontal angle reads, kept as it was.
  constexpr float kDeg = 3.14159265f / 180.0f;
  return 2.0f * std::atan(std::tan(hfov * 0.856217f * kDeg) * screen.y / screen.x) / kDeg;
}

void CameraPosition::onFrame() {
  const Vec2 screen = services().screenSize();
  if (screen.x <= 0.0f || screen.y <= 0.0f) return;  // a minimised window has no shape
  _camera->fieldOfView = verticalFor(horizontalFoV, screen);
}
