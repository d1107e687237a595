// Advances the active timelines, then the active animators, once per frame after the per-frame pass.
#pragma once

#include "engine/core/ActiveSet.h"
#include "engine/core/Engine.h"
#include "platform/Animation.h"

namespace rm::engine {

class AnimationSystem final : public System {
 public:
  explicit AnimationSystem(Engine& engine) : engine_(engine) { engine.addSystem(this); }
  ~AnimationSystem() override { engine_.removeSystem(this); }
  void frame(float dt) override;
  void activationChanged(Component& c, bool active) override;
  void componentRemoved(Component& c) override;

 private:
  Engine& engine_;
  ActiveSet<Timeline> timelines_;
  ActiveSet<Animator> animators_;
};

}  // namespace rm::engine
