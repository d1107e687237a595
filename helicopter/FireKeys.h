// The keys of a HUD fire button (keyboard and gamepad): the first of them going down calls
// `onDown`, the last coming up calls `onUp`, as pressing and releasing the button itself does.
#pragma once

#include <string>

#include "platform/Game.h"

class FireKeys : public rm::Behaviour {
 public:
  rm::Array<std::string> keys;
  rm::Event onDown;
  rm::Event onUp;

  void onFrame() override;
  // A button switched off while its key is held lets go.
  void onDisable() override;

 private:
  bool held_ = false;
};
