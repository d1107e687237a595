/*
 * Starts a three-second countdown on creation and handles strikes separately, so a strike does not
 * remove the bullet itself.
 */
#include "helicopter/BulletScript.h"

using namespace rm;

RM_COMPONENT(BulletScript) {
  t.field("explosionPrefab", &BulletScript::explosionPrefab);
  t.field("DamagePower", &BulletScript::DamagePower);
}

void BulletScript::onCreate() { startSequence(expire()); }

Sequence BulletScript::expire() {
  co_await waitSeconds(3.0f);
  scenes().destroy(gameObject());
}

void BulletScript::onCollisionEnter(const Collision& collision) {
  if (collision.tag() == "Player") return;
  hited = true;
  log().info("Aya");
  GameObject& effect = scenes().instantiate(explosionPrefab, transform().position(), Quat::identity());
  effect.transform().setEulerAngles({-90, 0, 0});
  // The burst is already placed, so it shows on whatever was struck; the steps below need the tag
  // and a body.
  if (!collision.collider || !collision.collider->gameObject().compareTag("Collapsable")) return;
  Rigidbody* body = collision.collider->gameObject().getComponent<Rigidbody>();
  if (!body) return;
  // The body must stop being kinematic before the push, since kinematic bodies ignore forces.
  body->setKinematic(false);
  body->setUseGravity(true);
  body->addExplosionForce(10.0f, transform().position(), 1.0f, 1.0f, ForceMode::Force);
  scenes().destroy(body->gameObject(), 10.0f);
}
