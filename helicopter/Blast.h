// A burst effect (a bullet's spark, a missile's explosion): a flash of fire that swells and fades
// while its particles fly, with its sound, and then the effect removes itself.
#pragma once

#include <string>

#include "platform/Game.h"

class Blast : public rm::Behaviour {
 public:
  float lifetime = 2.0f;            // seconds until the effect is removed
  rm::Ref<rm::Transform> fireball;  // swells to `fireballSize` and shrinks away
  float fireballSize = 4.0f;
  float fireballTime = 0.5f;

  void onCreate() override;
  void onFrame() override;

 private:
  float age_ = 0.0f;
};
