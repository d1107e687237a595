// Advances the active timelines, then the active animators, once per frame after the per-frame pass.
#pragma once

#include <algorithm>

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
    active<Animator>().eachListedAhead(
        [&](Animator& a) { guardedStep(engine_, a, "advance", [&] { Access::step(a, dt); }); }, ahead);
  }
  void componentRetired(Component& c) override {
    if (auto* a = kindOf<Animator>(c)) active<Animator>().remove(*a);
  }

 private:
  void activated(Timeline& t) override { Access::activated(t); }
  // What an advance reads, asked for a few animators ahead: the animator, then its object and
  // tracks, then its transform.
  static void ahead(Animator& a, size_t stage) {
    const char* at = reinterpret_cast<const char*>(&a);
    switch (stage) {
      case 0:
        for (size_t line = 0; line < std::min<size_t>(sizeof(Animator), 192); line += 64)
          __builtin_prefetch(at + line);
        break;
      case 1:
        __builtin_prefetch(&a.gameObject());
        __builtin_prefetch(a.tracks.data());
        break;
      case 2:
        __builtin_prefetch(&a.transform());
        break;
      default:
        break;
    }
  }
};

}  // namespace rm::engine
