// A HUD control that acts while it is held: its bound calls run when the pointer goes down on it
// and when it comes up (the fire buttons set and clear the firing mode this way).
#pragma once

#include "platform/Game.h"

class PressRelay : public rm::Behaviour, public rm::PointerHandler {
 public:
  rm::Event onDown;
  rm::Event onUp;

  void onPointerDown(const rm::PointerEvent&) override;
  void onPointerUp(const rm::PointerEvent&) override;
  // A control switched off mid-press lets go.
  void onDisable() override;

 private:
  bool held_ = false;
};
