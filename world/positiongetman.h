// A scripted person (the diver, the child, the injured person) who makes their way from where they
// stand to a marked spot as soon as they appear.
#pragma once

#include "platform/Game.h"

class positiongetman : public rm::Behaviour {
 public:
  rm::Ref<rm::GameObject> position;
  float moveDuration = 2.0f;

  void onStart() override;
  rm::Sequence MoveToPosition();
};
