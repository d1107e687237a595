// A bystander who cries out when the player's vehicle comes into their space; every such fright
// costs the player 5 coins.
#pragma once

#include "platform/Game.h"

class scared : public rm::Behaviour {
 public:
  rm::Ref<rm::AudioSource> scaresound;

  void onTriggerEnter(rm::Collider& other) override;
  rm::Sequence dly();

 private:
  bool charged_ = false;
};
