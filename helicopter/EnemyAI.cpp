/*
 * Runs an enemy from frame to frame: a live helicopter within range is fired at and followed,
 * otherwise the patrol logic runs. Firing and patrol decisions each keep the time they last
 * happened, so both are paced by the clock, not by frames. Damage comes in through GetDamage,
 * which at zero health turns the unit into falling pieces and schedules its removal.
 */
#include "helicopter/EnemyAI.h"

#include "helicopter/HelicopterController.h"
#include "helicopter/RadarSystem.h"

using namespace rm;

RM_COMPONENT(EnemyAI) {
  t.field("Health", &EnemyAI::Health);
  t.field("Range", &EnemyAI::Range);
  t.field("Firing_Interval", &EnemyAI::Firing_Interval);
  t.field("LastFiring_Time", &EnemyAI::LastFiring_Time);
  t.field("EnemyMissile", &EnemyAI::EnemyMissile);
  t.field("Firing_Point", &EnemyAI::Firing_Point);
  t.field("MissileLauncher", &EnemyAI::MissileLauncher);
  t.field("SpritePointer", &EnemyAI::SpritePointer);
  t.field("MainCollider", &EnemyAI::MainCollider);
  t.field("colliders", &EnemyAI::colliders);
  t.field("PatrollingPoints", &EnemyAI::PatrollingPoints);
  t.field("isPatrolling", &EnemyAI::isPatrolling);
  t.field("LastTimeDecision", &EnemyAI::LastTimeDecision);
  t.field("DecisionPeriod", &EnemyAI::DecisionPeriod);
  t.field("Accuracy", &EnemyAI::Accuracy);
  t.op("GetDamage", &EnemyAI::GetDamage);
}

namespace {
constexpr float kMissileImpulse = 120.0f;
}

void EnemyAI::onStart() { agent = getComponent<NavAgent>(); }

void EnemyAI::onFrame() {
  HelicopterController* heli = HelicopterController::Instance.get();
  if (!heli || !heli->gameObject().activeInHierarchy() || Health < 1) {
    idle();
    return;
  }
  // Firing spawns a missile but moves nothing: the helicopter is where it was for the turn.
  const Vec3 target = heli->transform().position();
  // `target` is the helicopter's position here and hides the member of that name, which is
  // idle()'s patrol point.
  if (Vec3::distance(target, transform().position()) < Range) {
    FireProcess();
    followTo(target);
    return;
  }
  idle();
}

void EnemyAI::idle() {
  // Reaching the point clears `target`, which is what lets a later decision choose another.
  if (isPatrolling && target &&
      Vec3::distance(transform().position(), target->position()) <= agent->stoppingDistance) {
    target = nullptr;
    agent->isStopped = true;
  }
  const float now = static_cast<float>(time().time());
  // With the defaults, -31 + 30 = -1, so the first decision is due at once. The time is stored
  // whatever the outcome, so a failed toss waits a full period.
  if (now > LastTimeDecision + DecisionPeriod) {
    LastTimeDecision = now;
    // The upper bound is exclusive, as the indexing below needs, so this draws 0 or 1 and sets off
    // on 1.
    if (isPatrolling && !target && random().range(0, 2) == 1 && !PatrollingPoints.empty()) {
      target = PatrollingPoints[random().range(0, PatrollingPoints.length())];
      agent->setDestination(target->position());
    }
  }
}

void EnemyAI::FireProcess() {
  const float now = static_cast<float>(time().time());
  // With the defaults 0 and 5, no shot leaves before the clock passes five seconds.
  if (!(now > LastFiring_Time + Firing_Interval)) return;
  LastFiring_Time = now;
  GameObject& missile = scenes().instantiate(EnemyMissile, Firing_Point->position(), Quat::identity());
  // Accuracy 5 gives up to 5 units of error per axis, and 10 gives none. The aim point sits 5
  // above the helicopter, so with accuracy 5 its height varies from 0 to 10 above.
  const float spread = 10.0f - Accuracy;
  const float rx = random().range(-spread, spread);
  const float ry = random().range(-spread, spread);
  const float rz = random().range(-spread, spread);
  const Vec3 aim = HelicopterController::Instance->transform().position() + Vec3{rx, 5.0f + ry, rz};
  // The missile is aimed by itself, so a launcher still turning does not affect the shot. The
  // impulse below follows this heading, so the turn has to come first.
  missile.transform().lookAt(aim);
  Rigidbody* body = missile.getComponentInChildren<Rigidbody>();
  if (!body) detail::missingComponent(missile, typeid(Rigidbody), __FILE__, __LINE__);
  body->addForce(missile.transform().forward() * kMissileImpulse, ForceMode::Impulse);
}

void EnemyAI::FollowProcess() { followTo(HelicopterController::Instance->transform().position()); }

void EnemyAI::followTo(Vec3 heli) {
  Transform& launcher = *MissileLauncher;
  const Vec3 toHeli = heli - launcher.position();
  const Quat look = Quat::lookRotation(toHeli, Vec3::up());
  // Turns by a fraction of the remaining angle: a 0.02-second frame covers 2% of it, so the
  // launcher lags behind a moving helicopter.
  launcher.setRotation(Quat::slerp(launcher.rotation(), look, time().deltaTime()));
}

void EnemyAI::GetDamage(int Damage) {
  Health -= Damage;
  // Hits after the explosion still lower Health but stop here, so the wreck is broken up and
  // scheduled once.
  if (Health > 0 || isExploded) return;
  isExploded = true;
  SpritePointer->setActive(false);
  Collider& main = *MainCollider;
  main.isTrigger = true;
  // The physics world takes a collider's shape and kind when it is switched on: switching it off
  // and on makes the wreck's pieces fall through it at once.
  main.setEnabled(false);
  main.setEnabled(true);
  for (Ref<Collider>& c : colliders)
    if (c) c->setEnabled(true);
  for (Rigidbody* body : gameObject().getComponentsInChildren<Rigidbody>()) breakApart(*body);
  if (RadarSystem::Instance) RadarSystem::Instance->RemoveTarget(&gameObject());
  scenes().destroy(gameObject(), 6.0f);
}

void EnemyAI::breakApart(Rigidbody& body) {
  body.setUseGravity(true);
  body.setKinematic(false);
  // Whole-number draws with an exclusive top: force 5 to 19, radius 5 to 14, upwards 2 or 3.
  const float force = static_cast<float>(random().range(5, 20));
  const float radius = static_cast<float>(random().range(5, 15));
  const float upwards = static_cast<float>(random().range(2, 4));
  body.addExplosionForce(force, body.transform().position(), radius, upwards, ForceMode::Impulse);
  const Vec3 torque{static_cast<float>(random().range(-5, 5)), static_cast<float>(random().range(-5, 5)),
                    static_cast<float>(random().range(-5, 5))};
  body.addRelativeTorque(torque, ForceMode::Impulse);
  // Pieces go a second before the removal GetDamage schedules for the whole unit.
  scenes().destroy(body.gameObject(), 5.0f);
}
