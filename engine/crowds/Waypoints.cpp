#include "engine/core/Access.h"
#include "platform/Crowds.h"
#include "platform/Registry.h"

namespace rm {

void Waypoints::read(uint64_t pass) const {
  if (pass == readIn_ && at_.size() == points.size()) return;
  readIn_ = pass;
  if (unchanged()) return;
  at_.resize(points.size());
  gone_.assign(points.size(), false);
  read_.resize(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    read_[i] = points[i].handle();
    if (const Transform* t = points[i].get()) {
      at_[i] = t->position();
      engine::Access::watch(*t);
    } else {
      gone_[i] = true;
    }
  }
  movesThen_ = engine::Access::watchedMoves();
}

// No point of any route has moved or gone since the last read, and the list names the same ones.
bool Waypoints::unchanged() const {
  if (movesThen_ != engine::Access::watchedMoves() || read_.size() != points.size()) return false;
  for (size_t i = 0; i < points.size(); ++i)
    if (!(read_[i] == points[i].handle())) return false;
  return true;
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
