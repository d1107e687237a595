// A machine-gun bullet: lives three seconds, bursts where it strikes and knocks loose anything
// tagged "Collapsable" that has a physics body.
#pragma once

#include "platform/Game.h"

class BulletScript : public rm::Behaviour {
 public:
  rm::TemplateRef explosionPrefab;
  int DamagePower = 5;
  bool hited = false;

  void onCreate() override;
  void onCollisionEnter(const rm::Collision& collision) override;

 private:
  rm::Sequence expire();
};
