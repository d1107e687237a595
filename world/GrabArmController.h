// The crane: the base turns with "Horizontal", W/S and the up/down arrows pitch the two arm
// segments, and Space toggles between grabbing and releasing.
#pragma once

#include "platform/Game.h"

class GrabTrigger;

class GrabArmController : public rm::Behaviour {
 public:
  rm::Ref<rm::Transform> baseRotator, upperArm, forearm, leftClaw, rightClaw, grabClawCenter;
  float rotationSpeed = 30.0f;
  float clawSpeed = 20.0f;
  float clawOpenAngle = 15.0f;
  float clawCloseAngle = 0.0f;
  rm::Ref<GrabTrigger> grabTrigger;
  bool isGrabbing = false;

  void onFrame() override;
};
