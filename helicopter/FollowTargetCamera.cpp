/*
 * Moves and turns the camera a fraction of the way to its target on each fixed step.
 */
#include "helicopter/FollowTargetCamera.h"

using namespace rm;

RM_COMPONENT(FollowTargetCamera) {
  t.field("Target", &FollowTargetCamera::Target);
  t.field("PositionFolowForce", &FollowTargetCamera::PositionFolowForce);
  t.field("RotationFolowForce", &FollowTargetCamera::RotationFolowForce);
}

void FollowTargetCamera::onFixedStep() {
  Transform* target = Target.get();
  if (!target) return;
  Vec3 fwd = target->rotation() * Vec3::forward();
  fwd.y = 0.0f;
  // A target pointing straight up or down has no level heading left, so world forward stands in.
  fwd = fwd.length() > 0.0f ? fwd.normalized() : Vec3::forward();
  const float dt = time().deltaTime();
  Transform& self = transform();
  // With force 5 and a 0.02-second step, the camera covers a tenth of the gap.
  self.setPosition(Vec3::lerp(self.position(), target->position(), clamp01(PositionFolowForce * dt)));
  self.setRotation(Quat::slerp(self.rotation(), Quat::lookRotation(fwd), RotationFolowForce * dt));
}
