// The level list's scroll hint: its animator plays from the list's first frame until the player
// scrolls.
#pragma once

#include "platform/Game.h"

class ScrolanimationLVL : public rm::Behaviour {
 public:
  void onStart() override { scrollon(); }
  void scrollon();
  void Scroll();
};
