// A fire of the fire-fighting level: its animation (the flames dying down) plays only while the
// water jet's head touches it, and its last event calls wait(), which completes the mission.
#pragma once

#include "platform/Game.h"

class Fire : public rm::Behaviour {
 public:
  static rm::Ref<Fire> instance;

  void onTriggerStay(rm::Collider& other) override;
  void onTriggerExit(rm::Collider& other) override;
  void wait();

 private:
  rm::Sequence waterLeft(rm::Ref<rm::GameObject> other);
  rm::Sequence completion();
};
