/*
 * Registers the marker's fields by name. It has no behaviour of its own: the values wait here for
 * whatever reads them.
 */
#include "world/Waypoint12.h"

using namespace rm;

RM_COMPONENT(Waypoint12) {
  t.field("color", &Waypoint12::color);
  t.field("radius", &Waypoint12::radius);
  t.field("iconName", &Waypoint12::iconName);
  t.field("delay", &Waypoint12::delay);
  t.field("angle", &Waypoint12::angle);
  t.field("callFunction", &Waypoint12::callFunction);
  t.field("callExitFunction", &Waypoint12::callExitFunction);
  t.field("newMoverSpeed", &Waypoint12::newMoverSpeed);
}
