// The menus' click: every button under this object plays it when pressed.
#pragma once

#include <string>

#include "platform/Game.h"

class ClickSound : public rm::Behaviour {
 public:
  std::string clip = "click";
  void onStart() override;
};
