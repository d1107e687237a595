// A missile, the helicopter's or an enemy's. The helicopter's knocks out what it strikes on its
// target layer; an enemy's bursts on whatever is not an enemy and ends on the ground. Neither
// deals damage itself.
#pragma once

#include <string>

#include "platform/Game.h"

class MissileScript : public rm::Behaviour {
 public:
  rm::TemplateRef explosionPrefab;
  int DamagePower = 25;
  rm::Ref<rm::Transform> particle_following;
  bool isEnemyMissile = false;
  bool hited = false;
  std::string targetLayerName = "Vehicle";
  std::string targetLayerName1 = "Default";

  void onCollisionEnter(const rm::Collision& collision) override;

 private:
  void playerMissileHit(const rm::Collision& collision);
  void enemyMissileHit(const rm::Collision& collision);
  void burst();
};
