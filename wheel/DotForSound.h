// A pin on the wheel's rim: its solid collider hitting the pointer ticks.
#pragma once

#include "platform/Game.h"

class DotForSound : public rm::Behaviour {
 public:
  rm::Ref<rm::Image> pointSprite;

  void onStart() override;
  void onCollisionEnter2D(const rm::Collision2D& collision) override;
};
