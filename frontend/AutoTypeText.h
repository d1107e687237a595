// Types its text out one character at a time, with a click per character while sound is on.
#pragma once

#include <string>

#include "platform/Game.h"

class AutoTypeText : public rm::Behaviour {
 public:
  float letterPause = 0.2f;
  std::string sound;  // click clip; empty types silently
  std::string word;   // the full text, taken when the object is switched on

  void onEnable() override;
  void onDisable() override;

 private:
  rm::Sequence TypeText();
};
