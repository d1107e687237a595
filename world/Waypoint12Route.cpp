/*
 * Each frame compares the vehicle's place with the waypoint at `current`, moves on when it is
 * close enough, and then places the arrow. `current` is all the progress kept: once it equals the
 * list's length, onFrame does nothing until Restart.
 */
#include "world/Waypoint12Route.h"

#include <cmath>

using namespace rm;

RM_COMPONENT(Waypoint12Route) {
  t.field("waypoints", &Waypoint12Route::waypoints);
  t.field("player", &Waypoint12Route::player);
  t.field("arrow", &Waypoint12Route::arrow);
  t.field("reachRadius", &Waypoint12Route::reachRadius);
  t.field("arrowHeight", &Waypoint12Route::arrowHeight);
  t.field("arrowAhead", &Waypoint12Route::arrowAhead);
  t.field("current", &Waypoint12Route::current);
  t.op("Restart", &Waypoint12Route::Restart);
}

void Waypoint12Route::onStart() {
  // A route of one point still shows that point; it is only worth a word to the scene's author.
  if (waypoints.length() < 2)
    log().warning("Waypoint12Route: " + gameObject().path() + " has " + std::to_string(waypoints.length()) +
                  " waypoint" + (waypoints.length() == 1 ? "" : "s") + "; a route needs two or more");
  showMarkers();
}

void Waypoint12Route::Restart() {
  current = 0;
  showMarkers();
}

Transform* Waypoint12Route::follower() {
  if (Transform* p = player.get()) return p;
  GameObject* tagged = scenes().findWithTag("Player");
  return tagged ? &tagged->transform() : nullptr;
}

// With `current` at 2, markers 2 and 3 are on; past the end no index matches, so all go off.
void Waypoint12Route::showMarkers() {
  for (int i = 0; i < waypoints.length(); ++i)
    if (Waypoint12* w = waypoints[i].get()) w->gameObject().setActive(i == current || i == current + 1);
}

void Waypoint12Route::onFrame() {
  Transform* p = follower();
  if (!p || current >= waypoints.length()) return;
  const Vec3 at = p->position();
  Vec3 next = waypoints[current]->transform().position();
  const float dx = next.x - at.x, dz = next.z - at.z;
  // Squares are compared, which needs no root: with radius 9, offsets of 6 and 6 give 72 against
  // 81, so it is reached.
  if (dx * dx + dz * dz <= reachRadius * reachRadius) {
    ++current;
    showMarkers();
    if (current >= waypoints.length()) return;
    // Read again so the arrow turns to the new waypoint in this same frame.
    next = waypoints[current]->transform().position();
  }
  if (Transform* a = arrow.get(); a && a->gameObject().activeInHierarchy()) {
    Vec3 ahead = p->forward();
    ahead.y = 0;
    // A vehicle pointing straight up or down has no flat heading to normalize.
    if (ahead.length() > 1e-4f) ahead = ahead.normalized() * arrowAhead;
    a->setPosition(at + ahead + Vec3{0, arrowHeight, 0});
    Vec3 to{next.x - at.x, 0, next.z - at.z};
    if (to.x != 0.0f || to.z != 0.0f) a->setRotation(Quat::lookRotation(to.normalized()));
  }
}
