// Tab toggles a group of buttons: each press applies `areVisible`, then flips it for the next one.
#pragma once

#include "platform/Game.h"

class HideShowButtons : public rm::Behaviour {
 public:
  rm::Ref<rm::GameObject> buttons;
  bool areVisible = true;
  void onFrame() override;
};
