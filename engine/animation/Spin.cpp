/*
 * Turns the object about its own axis by speed times frame time; an axis near zero length turns
 * nothing.
 */
#include "platform/Spin.h"

#include "platform/Registry.h"
#include "platform/Services.h"
#include "platform/Time.h"

using namespace rm;

RM_COMPONENT(Spin) {
  t.field("axis", &Spin::axis);
  t.field("degreesPerSecond", &Spin::degreesPerSecond);
}

void Spin::onFrame() {
  if (axis.sqrLength() < 1e-12f) return;
  transform().rotate(axis.normalized(), degreesPerSecond * time().deltaTime(), Space::Self);
}
