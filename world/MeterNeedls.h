// A fill gauge (the tachometer's needle): the number in a text, from 1000 to 6500, fills the
// image from 0.05 to 0.95; the fill eases toward it and turns green, yellow, then red.
#pragma once

#include "platform/Game.h"

class MeterNeedls : public rm::Behaviour {
 public:
  rm::Ref<rm::Image> fillImage;
  rm::Ref<rm::Text> gbText;
  float fillSpeed = 1.0f;
  float targetFillAmount = 0.0f;

  void onFrame() override;
  static float targetFor(double value);
};
