// A row of lives on the player's vehicle: each hit on an obstacle, or touch of a car's or a
// person's zone, takes one away and flashes the damage panel; the sixth fails the mission.
#pragma once

#include "platform/Game.h"

class CollionCOunt : public rm::Behaviour {
 public:
  int maxCollisions = 6;
  int collisionCount = 0;
  int lifeCount = 0;
  rm::Array<rm::Ref<rm::GameObject>> Life;

  void onStart() override { maxCollisions = 6; }
  void onCollisionEnter(const rm::Collision& collision) override;
  void onTriggerEnter(rm::Collider& other) override;

 private:
  void counted(const std::string& otherName);
  void GameOver();
};
