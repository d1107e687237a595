// A reward button's ad: asks the ad router for a rewarded ad and, once the player has earned it,
// runs the calls the scene gives it (a vehicle granted, a part unlocked). While the router's flags
// are off no ad is shown and nothing is granted.
#pragma once

#include "platform/Game.h"

class RewardedAdButton : public rm::Behaviour {
 public:
  rm::Event onRewarded;
  void Show();
};
