/*
 * Tells an animator whether its walker walks or runs, and scales its speed for a run. Each update
 * compares the state with what was last told and writes the bools only on a difference. The
 * animator is returned either way, so the caller can set how often it poses.
 */
#include "engine/core/Access.h"
#include "platform/Animation.h"
#include "platform/Crowds.h"
#include "platform/Registry.h"

namespace rm {

Animator* WalkAnimation::clip() const {
  Animator* own = animator.get();
  return own ? own : animator_.get();
}

Animator* WalkAnimation::update() {
  Animator* clip = this->clip();
  if (!clip) return nullptr;
  const Walker* walker = walker_.get();
  const bool live = walker && walker->isActiveAndEnabled();
  const bool running = live && walker->isRunning() && walker->isMoving();
  const bool walking = live && walker->isMoving();
  if (!(told_ == clip->handle() && toldAt_ == engine::Access::boolChanges(*clip) && toldWalk_ == walking &&
        toldRun_ == running && toldParameter_ == parameter && toldRunParameter_ == runParameter)) {
    clip->setBool(parameter, walking);
    if (!runParameter.empty()) clip->setBool(runParameter, running);
    told_ = clip->handle();
    // Read after both setBool calls, so that their own effect on it does not force another write
    // next time.
    toldAt_ = engine::Access::boolChanges(*clip);
    toldWalk_ = walking;
    toldRun_ = running;
    if (toldParameter_ != parameter) toldParameter_ = parameter;
    if (toldRunParameter_ != runParameter) toldRunParameter_ = runParameter;
  }
  // Only a change touches the speed: scaled at every update, a factor of 1.5 would turn 1 into
  // 1.5, then 2.25.
  if (running != running_) {
    if (running) {
      walkSpeed_ = clip->speed;
      clip->speed = walkSpeed_ * runAnimationSpeed;
    } else {
      clip->speed = walkSpeed_;
    }
    running_ = running;
  }
  return clip;
}

}  // namespace rm

using rm::WalkAnimation;

RM_COMPONENT(WalkAnimation) {
  t.field("parameter", &WalkAnimation::parameter);
  t.field("runParameter", &WalkAnimation::runParameter);
  t.field("runAnimationSpeed", &WalkAnimation::runAnimationSpeed);
  t.field("animator", &WalkAnimation::animator);
}
