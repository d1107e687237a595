// What a projectile takes off what it strikes: an enemy unit's hit points or the helicopter's.
// The projectiles themselves only burst and knock things over; this is the scene's wiring of
// their damage, once per projectile.
#pragma once

#include "platform/Game.h"

class WeaponDamage : public rm::Behaviour {
 public:
  int Damage = 5;
  bool hurtsEnemies = true;      // the helicopter's rounds
  bool hurtsHelicopter = false;  // the enemies' missiles

  void onCollisionEnter(const rm::Collision& collision) override;

 private:
  bool dealt_ = false;
};
