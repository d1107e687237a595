// Simulates the active particle systems once per frame, after the per-frame pass and the animation.
#pragma once

#include "engine/core/ComponentSystem.h"
#include "platform/Particles.h"

namespace rm::engine {

class ParticleSimulation final : public ComponentSystem<ParticleSystem> {
 public:
  using ComponentSystem::ComponentSystem;
  void frame(float dt) override { stepAll<ParticleSystem>(dt, "simulate"); }

 private:
  void activated(ParticleSystem& p) override {
    if (p.playOnEnable) p.play();
  }
  // A hidden effect starts afresh when it is shown again.
  void deactivated(ParticleSystem& p) override {
    p.stop();
    p.clear();
  }
};

}  // namespace rm::engine
