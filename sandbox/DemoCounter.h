// The engine's demo: counts up on a timer, shows the count, and saves it when its button is clicked.
#pragma once

#include "platform/Game.h"

class DemoCounter : public rm::Behaviour {
 public:
  int step = 1;
  float interval = 1.0f;
  rm::Ref<rm::Text> label;
  int count = 0;

  void onStart() override;
  void SaveCount();
  void Reset();

 private:
  rm::Sequence tick();
  void show();
};
