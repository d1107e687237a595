// The garage's way back to the main menu.
#pragma once

#include "platform/Game.h"

class Grage : public rm::Behaviour {
 public:
  void Next();
};
