/*
 * Moves the object in a straight line to the marker's pose while turning it evenly.
 */
#include "world/positiongetman.h"

using namespace rm;

RM_COMPONENT(positiongetman) {
  t.field("position", &positiongetman::position);
  t.field("moveDuration", &positiongetman::moveDuration);
}

void positiongetman::onStart() {
  if (position) startSequence(MoveToPosition());
}

Sequence positiongetman::MoveToPosition() {
  Transform& self = transform();
  // Both poses are read once, so a marker that moves later is not followed.
  const Vec3 startPos = self.position();
  const Quat startRot = self.rotation();
  const Transform& marker = position->transform();
  const Vec3 endPos = marker.position();
  const Quat endRot = marker.rotation();
  float elapsed = 0.0f;
  // A duration of zero skips the loop, and with it the division.
  while (elapsed < moveDuration) {
    const float t = elapsed / moveDuration;
    self.setPositionAndRotation(startPos + (endPos - startPos) * clamp01(t),
                                Quat::slerp(startRot, endRot, t));
    elapsed += time().deltaTime();
    co_await nextFrame();
  }
  // The loop ends before t reaches 1; this lands exactly.
  self.setPositionAndRotation(endPos, endRot);
}
