// The crane claw's trigger volume: remembers the stone inside it and fixes it to the claw on grab.
#pragma once

#include "platform/Game.h"

class GrabTrigger : public rm::Behaviour {
 public:
  rm::Ref<rm::GameObject> objectToGrab;
  rm::Ref<rm::FixedJoint> grabJoint;

  void onTriggerEnter(rm::Collider& other) override;
  void onTriggerExit(rm::Collider& other) override;
  void Grab(rm::Transform& claw);
  void Release();
};
