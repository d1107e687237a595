// A joint that follows a UI slider about its local X axis, smoothly and the short way round.
#pragma once

#include "platform/Game.h"

class rotation1 : public rm::Behaviour {
 public:
  rm::Ref<rm::Slider> slider;
  float xangle = 60.0f;  // degrees per slider unit
  float smoothTime = 0.3f;
  float xVel = 0.0f;

  void onFrame() override;
};
