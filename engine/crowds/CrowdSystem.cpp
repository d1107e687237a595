#include "engine/crowds/CrowdSystem.h"

#include "engine/core/Access.h"
#include "engine/core/SystemGuard.h"
#include "platform/Animation.h"
#include "platform/Physics.h"

namespace rm::engine {

namespace {
template <class T>
bool track(ActiveSet<T>& set, Component& c, bool active) {
  auto* typed = dynamic_cast<T*>(&c);
  if (!typed) return false;
  if (active)
    set.add(*typed);
  else
    set.remove(*typed);
  return true;
}
}  // namespace

void CrowdSystem::fixedStep(float dt) {
  cars_.each([&](TrafficCar& car) { guardedStep(engine_, car, "steer", [&] { Access::step(car, dt); }); });
}

void CrowdSystem::frame(float dt) {
  followers_.each([&](PathFollower& f) { guardedStep(engine_, f, "update", [&] { Access::step(f, dt); }); });
  walkers_.each([&](Walker& w) { guardedStep(engine_, w, "walk", [&] { Access::step(w, dt); }); });
  animations_.each(
      [&](WalkAnimation& a) { guardedStep(engine_, a, "update", [&] { Access::step(a, dt); }); });
}

bool CrowdSystem::isPartner(Component& c) const {
  return dynamic_cast<Rigidbody*>(&c) || dynamic_cast<Animator*>(&c);
}

void CrowdSystem::activationChanged(Component& c, bool active) {
  const bool ours = track(followers_, c, active) || track(walkers_, c, active) || track(animations_, c, active) ||
                    track(cars_, c, active);
  if (ours || isPartner(c)) relink(c.gameObject());
}

void CrowdSystem::componentRemoved(Component& c) {
  activationChanged(c, false);
}

void CrowdSystem::relink(GameObject& go) {
  for (auto& owned : go.components()) {
    Component* c = owned.get();
    if (auto* w = dynamic_cast<Walker*>(c)) {
      Access::follower(*w) = go.getComponent<PathFollower>();
    } else if (auto* a = dynamic_cast<WalkAnimation*>(c)) {
      Access::walker(*a) = go.getComponent<Walker>();
      Access::animator(*a) = go.getComponent<Animator>();
    } else if (auto* car = dynamic_cast<TrafficCar*>(c)) {
      Access::body(*car) = go.getComponent<Rigidbody>();
    }
  }
}

}  // namespace rm::engine
