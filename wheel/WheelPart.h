// One prize segment of the wheel, in segment order under the wheel's parts parent. Its trigger
// area passing under the pointer makes it the selected prize.
#pragma once

#include "platform/Game.h"

class DotForSound;

class WheelPart : public rm::Behaviour {
 public:
  rm::Ref<rm::Image> spRend;
  rm::Ref<rm::Text> valueText;
  rm::Array<rm::Ref<DotForSound>> pointCollider;
  int myIndex = 0;

  void onStart() override;
  void onTriggerEnter2D(rm::Collider2D& other) override;
};
