// The chase camera: eases toward a point that rides with the helicopter and turns to look the way
// the helicopter heads, level with the horizon.
#pragma once

#include "platform/Game.h"

class FollowTargetCamera : public rm::Behaviour {
 public:
  rm::Ref<rm::Transform> Target;
  float PositionFolowForce = 5.0f;
  float RotationFolowForce = 5.0f;

  void onFixedStep() override;
};
