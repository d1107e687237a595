// The start-up screen: the splash artwork for 7 s, then the privacy notice that leads to the menu.
#pragma once

#include "platform/Game.h"

class splash : public rm::Behaviour {
 public:
  // [0] the splash artwork, [1] the privacy notice.
  rm::Array<rm::Ref<rm::GameObject>> panels;

  void onStart() override;
  void accept();
  void read();

 private:
  rm::Sequence intro();
};
