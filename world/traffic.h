// A traffic car that stands on its brakes while the player's vehicle is in front of it, and drives
// on three seconds after the vehicle has gone.
#pragma once

#include "platform/Game.h"

class traffic : public rm::Behaviour {
 public:
  void onTriggerStay(rm::Collider& other) override;
  void onTriggerExit(rm::Collider& other) override;

 private:
  rm::Sequence released(rm::Ref<rm::GameObject> other);
};
