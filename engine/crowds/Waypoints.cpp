#include "platform/Crowds.h"
#include "platform/Registry.h"

namespace rm {

void Waypoints::read(uint64_t pass) const {
  if (pass == readIn_ && at_.size() == points.size()) return;
  readIn_ = pass;
  at_.resize(points.size());
  gone_.assign(points.size(), false);
  for (size_t i = 0; i < points.size(); ++i)
    if (const Transform* t = points[i].get())
      at_[i] = t->position();
    else
      gone_[i] = true;
}

int Waypoints::next(int index) const {
  if (index + 1 < count()) return index + 1;
  return loop && count() > 0 ? 0 : -1;
}

int Waypoints::previous(int index) const {
  if (index - 1 >= 0 && index - 1 < count()) return index - 1;
  if (index >= count() && count() > 0) return count() - 1;  // past the end of an open route
  return loop && count() > 0 ? count() - 1 : -1;
}

}  // namespace rm

using rm::Waypoints;

RM_COMPONENT(Waypoints) {
  t.field("points", &Waypoints::points);
  t.field("loop", &Waypoints::loop);
}
