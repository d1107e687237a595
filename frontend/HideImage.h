// Hides the controls picture when its screen starts.
#pragma once

#include "platform/Game.h"

class HideImage : public rm::Behaviour {
 public:
  rm::Ref<rm::GameObject> controlsImage;
  void onStart() override { controlsImage->setActive(false); }
};
