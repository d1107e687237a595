#include "platform/Animation.h"
#include "platform/Crowds.h"
#include "platform/Registry.h"

namespace rm {

void WalkAnimation::update() {
  Animator* animator = animator_.get();
  if (!animator) return;
  const Walker* walker = walker_.get();
  animator->setBool(parameter, walker && walker->isActiveAndEnabled() && walker->isMoving());
}

}  // namespace rm

using rm::WalkAnimation;

RM_COMPONENT(WalkAnimation) { t.field("parameter", &WalkAnimation::parameter); }
