/*
 * Moves the navigation agents that are currently active, one step each per frame, and keeps that
 * set in line with components being activated, deactivated or removed.
 */
#include "engine/navigation/NavigationSystem.h"

#include "engine/core/Access.h"
#include "engine/core/SystemGuard.h"

namespace rm::engine {

void NavigationSystem::frame(float dt) {
  agents_.each([&](NavAgent& a) { guardedStep(engine_, a, "move", [&] { Access::step(a, dt); }); });
}

void NavigationSystem::activationChanged(Component& c, bool active) {
  auto* a = dynamic_cast<NavAgent*>(&c);
  if (!a) return;
  if (active)
    agents_.add(*a);
  else
    agents_.remove(*a);
}

void NavigationSystem::componentRemoved(Component& c) {
  if (auto* a = dynamic_cast<NavAgent*>(&c)) agents_.remove(*a);
}

}  // namespace rm::engine
