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
    stepAll<Animator>(dt, "advance");
  }

 private:
  void activated(Timeline& t) override { Access::activated(t); }
};

}  // namespace rm::engine
