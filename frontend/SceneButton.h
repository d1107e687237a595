// A button's way to another screen of the game (the garage's door to the vehicle screen).
#pragma once

#include <string>

#include "platform/Game.h"

class SceneButton : public rm::Behaviour {
 public:
  std::string scene;
  void Open();
};
