// The crash of a traffic car that the player's vehicle runs into.
#pragma once

#include "platform/Game.h"

class TraficCollion : public rm::Behaviour {
 public:
  rm::Ref<rm::AudioSource> collion;

  void onTriggerEnter(rm::Collider& other) override;
};
