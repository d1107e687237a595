#include "platform/Crowds.h"
#include "platform/Registry.h"

namespace rm {

int Waypoints::next(int index) const {
  if (index + 1 < count()) return index + 1;
  return loop && count() > 0 ? 0 : -1;
}

}  // namespace rm

using rm::Waypoints;

RM_COMPONENT(Waypoints) {
  t.field("points", &Waypoints::points);
  t.field("loop", &Waypoints::loop);
}
