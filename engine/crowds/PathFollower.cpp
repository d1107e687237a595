/*
 * Steps an index along a route as the object comes within reach of its points, and leaves moving
 * the object to others.
 */
#include "platform/Crowds.h"
#include "platform/Registry.h"
#include "platform/Services.h"

namespace rm {

bool PathFollower::hasTarget() const {
  const Waypoints* route = path.get();
  return route && index >= 0 && index < route->count();
}

void PathFollower::turnBack() {
  const Waypoints* route = path.get();
  if (!route) return;
  // At the first point of an open route previous() gives -1, so the index stays.
  if (const int back = route->previous(index); back >= 0) index = back;
}

void PathFollower::update() {
  if (!path || path->count() == 0) {
    if (!warned_) log().warning("PathFollower on " + name() + " has no path: it stands where it is");
    warned_ = true;
    return;
  }
  if (!hasTarget()) return;
  const Waypoints& route = *path;
  // Points close together (a tight corner) may all be within reach: pass each of them, once round at most.
  for (int i = 0; i < route.count(); ++i) {
    if (Vec3::distance(transform().position(), target()) > reachDistance) return;
    const int next = route.next(index);
    if (next < 0) {
      // One past the last point, 5 on a route of 5, makes hasTarget() false: later updates stop
      // early, and turnBack() can still return to point 4.
      index = route.count();
      return;
    }
    index = next;
  }
}

}  // namespace rm

using rm::PathFollower;

RM_COMPONENT(PathFollower) {
  t.field("path", &PathFollower::path);
  t.field("index", &PathFollower::index);
  t.field("reachDistance", &PathFollower::reachDistance);
}
