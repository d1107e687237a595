// An enemy unit (a missile launcher, a gun truck): while the helicopter is in range it turns its
// launcher toward it and fires a missile every few seconds with some aiming error; otherwise it
// may wander between patrol points. Out of hit points it breaks apart, leaves the radar and goes.
#pragma once

#include "platform/Game.h"

class EnemyAI : public rm::Behaviour {
 public:
  int Health = 100;
  float Range = 200.0f;
  float Firing_Interval = 5.0f;
  float LastFiring_Time = 0.0f;
  rm::TemplateRef EnemyMissile;
  rm::Ref<rm::Transform> Firing_Point;
  rm::Ref<rm::Transform> MissileLauncher;
  bool isExploded = false;
  rm::Ref<rm::GameObject> SpritePointer;
  rm::Ref<rm::Collider> MainCollider;
  rm::Array<rm::Ref<rm::Collider>> colliders;
  rm::Array<rm::Ref<rm::Transform>> PatrollingPoints;
  bool isPatrolling = false;
  rm::Ref<rm::Transform> target;
  float LastTimeDecision = -31.0f;
  float DecisionPeriod = 30.0f;
  rm::Ref<rm::NavAgent> agent;
  float Accuracy = 5.0f;

  void onStart() override;
  void onFrame() override;

  void GetDamage(int Damage);
  void FireProcess();
  void FollowProcess();

 private:
  void idle();
  void followTo(rm::Vec3 heli);
  void breakApart(rm::Rigidbody& body);
};
