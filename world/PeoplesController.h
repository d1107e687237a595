// A walker of the streets that the player's vehicle can run into: it cries out (its audio
// source), plays its "hit" animation, stops walking at once and is gone a second later.
#pragma once

#include "platform/Game.h"

class PeoplesController : public rm::Behaviour {
 public:
  bool IsTalkingPpls = false;
  rm::Ref<rm::AudioSource> audioSource;
  rm::Ref<rm::Animator> animator;
  rm::Ref<rm::Walker> passersby;
  rm::Ref<rm::PathFollower> movePath;

  void onStart() override;
  void onTriggerEnter(rm::Collider& other) override;
  // The wait is always one second, whatever `seconds` says.
  rm::Sequence DisableAfterSeconds(float seconds);

  // Knocked down by the vehicle and on its way out of the scene.
  bool struck() const { return struck_; }

 private:
  bool struck_ = false;
};
