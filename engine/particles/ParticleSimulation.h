// Simulates the active particle systems once per frame, after the per-frame pass and the animation.
#pragma once

#include "engine/core/ActiveSet.h"
#include "engine/core/Engine.h"
#include "platform/Particles.h"

namespace rm::engine {

class ParticleSimulation final : public System {
 public:
  explicit ParticleSimulation(Engine& engine) : engine_(engine) { engine.addSystem(this); }
  ~ParticleSimulation() override { engine_.removeSystem(this); }
  void frame(float dt) override;
  void activationChanged(Component& c, bool active) override;
  void componentRemoved(Component& c) override;

 private:
  Engine& engine_;
  ActiveSet<ParticleSystem> systems_;
};

}  // namespace rm::engine
