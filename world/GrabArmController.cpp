/*
 * Turns key input into joint rotations and works the claw. Space flips `isGrabbing` and tells
 * GrabTrigger to grab or release at once, while the claws swing to the matching angle over the
 * next frames. The flag follows the key alone, so the claw closes even with no stone to take.
 */
#include "world/GrabArmController.h"

#include "world/GrabTrigger.h"

using namespace rm;

RM_COMPONENT(GrabArmController) {
  t.field("baseRotator", &GrabArmController::baseRotator);
  t.field("upperArm", &GrabArmController::upperArm);
  t.field("forearm", &GrabArmController::forearm);
  t.field("leftClaw", &GrabArmController::leftClaw);
  t.field("rightClaw", &GrabArmController::rightClaw);
  t.field("grabClawCenter", &GrabArmController::grabClawCenter);
  t.field("rotationSpeed", &GrabArmController::rotationSpeed);
  t.field("clawSpeed", &GrabArmController::clawSpeed);
  t.field("clawOpenAngle", &GrabArmController::clawOpenAngle);
  t.field("clawCloseAngle", &GrabArmController::clawCloseAngle);
  t.field("grabTrigger", &GrabArmController::grabTrigger);
}

void GrabArmController::onFrame() {
  const float dt = time().deltaTime();
  // Degrees for this frame: 30 a second over 0.02 s gives 0.6.
  const float step = rotationSpeed * dt;
  baseRotator->rotate(Vec3::up(), input().axis("Horizontal") * step, Space::Self);
  // Summed first, so opposite keys held together cancel out and leave the segment still.
  float upper = 0.0f, fore = 0.0f;
  if (input().key("W")) upper -= step;
  if (input().key("S")) upper += step;
  if (input().key("UpArrow")) fore -= step;
  if (input().key("DownArrow")) fore += step;
  if (upper != 0.0f) upperArm->rotate(Vec3::right(), upper, Space::Self);
  if (fore != 0.0f) forearm->rotate(Vec3::right(), fore, Space::Self);

  if (input().keyDown("Space")) {
    const bool wasGrabbing = isGrabbing;
    isGrabbing = !isGrabbing;
    if (!wasGrabbing)
      grabTrigger->Grab(*grabClawCenter);
    else
      grabTrigger->Release();
  }
  // The right claw mirrors the left with the negated angle. rotateTowards stops at the target, so
  // 15 degrees at 20 a second take 0.75 s.
  const float a = isGrabbing ? clawCloseAngle : clawOpenAngle;
  leftClaw->setLocalRotation(
      Quat::rotateTowards(leftClaw->localRotation(), Quat::euler(0, a, 0), clawSpeed * dt));
  rightClaw->setLocalRotation(
      Quat::rotateTowards(rightClaw->localRotation(), Quat::euler(0, -a, 0), clawSpeed * dt));
}
