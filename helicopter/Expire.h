// Removes its object after a while: missiles that missed everything do not fly on for ever.
#pragma once

#include "platform/Game.h"

class Expire : public rm::Behaviour {
 public:
  float seconds = 15.0f;

  void onCreate() override;
};
