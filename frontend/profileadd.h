// Shows the bottom-left banner while its panel is on screen.
#pragma once

#include "platform/Game.h"

class profileadd : public rm::Behaviour {
 public:
  void onEnable() override;
  void onDisable() override;
};
