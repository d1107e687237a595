/*
 * Keeps one set of active timelines and one of active animators and steps both through the guard
 * each frame. Activation and removal callbacks sort a component into its set by its dynamic type,
 * so a frame steps only what is listed.
 */
#include "engine/animation/AnimationSystem.h"

#include "engine/core/Access.h"
#include "engine/core/SystemGuard.h"

namespace rm::engine {

void AnimationSystem::frame(float dt) {
  // Timelines first: a cutscene may switch animators on or move the objects they animate.
  timelines_.each([&](Timeline& t) { guardedStep(engine_, t, "advance", [&] { Access::step(t, dt); }); });
  animators_.each([&](Animator& a) { guardedStep(engine_, a, "advance", [&] { Access::step(a, dt); }); });
}

void AnimationSystem::activationChanged(Component& c, bool active) {
  if (auto* t = dynamic_cast<Timeline*>(&c)) {
    if (!active) {
      timelines_.remove(*t);
      return;
    }
    // The activated hook may start playback through playOnEnable; membership of the set is what
    // lets later frames advance it.
    timelines_.add(*t);
    Access::activated(*t);
  } else if (auto* a = dynamic_cast<Animator*>(&c)) {
    if (active)
      animators_.add(*a);
    else
      animators_.remove(*a);
  }
}

void AnimationSystem::componentRemoved(Component& c) {
  if (auto* t = dynamic_cast<Timeline*>(&c)) timelines_.remove(*t);
  if (auto* a = dynamic_cast<Animator*>(&c)) animators_.remove(*a);
}

}  // namespace rm::engine
