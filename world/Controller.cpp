/*
 * Applies the mouse to the object and the camera each frame. Only the sign of the scroll counts: a
 * frame with wheel movement shifts the camera 5 units, however fast the scroll.
 */
#include "world/Controller.h"

using namespace rm;

RM_COMPONENT(Controller) { t.field("_camera", &Controller::_camera); }

void Controller::onFrame() {
  const Input& in = input();
  if (in.button("Fire1")) transform().rotate(Vec3{0, 1, 0}, in.axis("Mouse X"));
  Transform& cam = _camera->transform();
  if (in.key("Mouse1") || in.key("Mouse2")) cam.translate({in.axis("Mouse X"), in.axis("Mouse Y"), 0});
  const float wheel = in.axis("Mouse ScrollWheel");
  if (wheel < 0.0f) cam.translate({0, 0, -5});
  if (wheel > 0.0f) cam.translate({0, 0, 5});
}
