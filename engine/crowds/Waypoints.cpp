#include "engine/core/Access.h"
#include "platform/Crowds.h"
#include "platform/Registry.h"

namespace rm {

void Waypoints::read(uint64_t pass) const {
  if (pass == readIn_ && keptCount_ == points.size()) return;
  readIn_ = pass;
  if (unchanged()) return;
  keptCount_ = points.size();
  if (keptCount_ > kNear) far_.resize(keptCount_);
  Kept* kept = keptPoints();
  for (size_t i = 0; i < points.size(); ++i) {
    Kept& k = kept[i];
    k.of = points[i].handle();
    const Transform* t = points[i].get();
    k.gone = !t;
    if (!t) continue;
    k.at = t->position();
    engine::Access::watch(*t);
  }
  movesThen_ = engine::Access::watchedMoves();
}

// No point of any route has moved or gone since the last read, and the list names the same ones.
bool Waypoints::unchanged() const {
  if (movesThen_ != engine::Access::watchedMoves() || keptCount_ != points.size()) return false;
  const Ref<Transform>* listed = points.data();
  const Kept* kept = keptPoints();
  for (size_t i = 0; i < keptCount_; ++i)
    if (!(kept[i].of == listed[i].handle())) return false;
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
