// Confetti for a celebration: while its object is shown, every child flies out from where it was
// placed, tumbles and falls; each showing starts again from the placed layout.
#pragma once

#include <vector>

#include "platform/Game.h"

class Confetti : public rm::Behaviour {
 public:
  float speed = 520.0f;    // reference pixels per second, outwards from `centre`
  float gravity = 900.0f;  // reference pixels per second squared, downwards
  rm::Vec2 centre;         // in the parent's rect, where the burst comes from

  void onEnable() override;
  void onFrame() override;

 private:
  struct Bit {
    rm::Ref<rm::RectTransform> rect;
    rm::Vec2 placed, velocity;
    float placedTurn = 0.0f, spin = 0.0f;
  };
  std::vector<Bit> bits_;
};
