// Moves the active navigation agents once per frame, after the per-frame pass.
#pragma once

#include "engine/core/ComponentSystem.h"
#include "platform/Navigation.h"

namespace rm::engine {

class NavigationSystem final : public ComponentSystem<NavAgent> {
 public:
  using ComponentSystem::ComponentSystem;
  void frame(float dt) override { stepAll<NavAgent>(dt, "move"); }
};

}  // namespace rm::engine
