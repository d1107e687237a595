/*
 * Eases the local X angle towards slider value times xangle: 0.5 times 60 gives 30 degrees.
 */
#include "world/rotation1.h"

using namespace rm;

RM_COMPONENT(rotation1) {
  t.field("slider", &rotation1::slider);
  t.field("xangle", &rotation1::xangle);
  t.field("smoothTime", &rotation1::smoothTime);
  t.field("xVel", &rotation1::xVel);
}

void rotation1::onFrame() {
  const float target = slider->value() * xangle;
  const Vec3 e = transform().localEulerAngles();
  // xVel carries the turning speed from frame to frame.
  const float x = smoothDampAngle(e.x, target, xVel, smoothTime, time().deltaTime());
  transform().setLocalEulerAngles({x, e.y, e.z});
}
