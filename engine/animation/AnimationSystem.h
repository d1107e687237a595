// Advances the active timelines, then the active animators, once per frame after the per-frame pass.
#pragma once

#include "engine/core/ComponentSystem.h"
#include "platform/Animation.h"

namespace rm::engine {

class AnimationSystem final : public ComponentSystem<Timeline, Animator> {
 public:
  using ComponentSystem::ComponentSystem;
  void frame(float dt) override {
    // Timelines first: a cutscene may switch animators on or move the objects they animate.
    stepAll<Timeline>(dt, "advance");
    // The set follows every change, retirement included, so no animator is asked again.
    active<Animator>().eachListed(
        [&](Animator& a) { guardedStep(engine_, a, "advance", [&] { Access::step(a, dt); }); });
  }
  void componentRetired(Component& c) override {
    if (auto* a = kindOf<Animator>(c)) active<Animator>().remove(*a);
  }

 private:
  void activated(Timeline& t) override { Access::activated(t); }
};

}  // namespace rm::engine
