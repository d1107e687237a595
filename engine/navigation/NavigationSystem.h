// Moves the active navigation agents once per frame, after the per-frame pass.
#pragma once

#include "engine/core/ActiveSet.h"
#include "engine/core/Engine.h"
#include "platform/Navigation.h"

namespace rm::engine {

class NavigationSystem final : public System {
 public:
  explicit NavigationSystem(Engine& engine) : engine_(engine) { engine.addSystem(this); }
  ~NavigationSystem() override { engine_.removeSystem(this); }
  void frame(float dt) override;
  void activationChanged(Component& c, bool active) override;
  void componentRemoved(Component& c) override;

 private:
  Engine& engine_;
  ActiveSet<NavAgent> agents_;
};

}  // namespace rm::engine
