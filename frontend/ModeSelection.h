// The mode panel: mode 1 opens the level list, mode 2 only shows a coming-soon notice.
#pragma once

#include "platform/Game.h"

class ModeSelection : public rm::Behaviour {
 public:
  // Highlight frames: [0] mode 1 chosen, [1] mode 2 chosen.
  rm::Array<rm::Ref<rm::GameObject>> selectfram;
  rm::Ref<rm::GameObject> levelselection;
  rm::Ref<rm::GameObject> modeselection;
  rm::Ref<rm::GameObject> comingsoon;

  void mode1();
  void mode2();
  void lvlselection();
};
