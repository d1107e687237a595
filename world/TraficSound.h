// A traffic car's horn: it honks when the player's vehicle cuts in close.
#pragma once

#include "platform/Game.h"

class TraficSound : public rm::Behaviour {
 public:
  rm::Ref<rm::AudioSource> Horn;

  void onTriggerEnter(rm::Collider& other) override;
};
