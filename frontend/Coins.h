// A coin grant: each time its object is switched on, 1000 go to the menu's coin counter.
#pragma once

#include "platform/Game.h"

class Coins : public rm::Behaviour {
 public:
  void onEnable() override;
};
