#include "engine/crowds/CrowdSystem.h"

#include "platform/Animation.h"
#include "platform/Physics.h"

namespace rm::engine {

void CrowdSystem::activationChanged(Component& c, bool active) {
  const bool partner = dynamic_cast<Rigidbody*>(&c) || dynamic_cast<Animator*>(&c);
  if (track(c, active) || partner) relink(c.gameObject());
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
