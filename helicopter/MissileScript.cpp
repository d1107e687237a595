/*
 * Sorts a missile's collisions by its side. onCollisionEnter picks the player or the enemy handler
 * from isEnemyMissile, and both share burst for the explosion and set hited when they use it.
 * Destroying the missile is a separate step with its own tests, so a burst does not by itself end
 * it.
 */
#include "helicopter/MissileScript.h"

using namespace rm;

RM_COMPONENT(MissileScript) {
  t.field("explosionPrefab", &MissileScript::explosionPrefab);
  t.field("DamagePower", &MissileScript::DamagePower);
  t.field("particle_following", &MissileScript::particle_following);
  t.field("isEnemyMissile", &MissileScript::isEnemyMissile);
  t.field("targetLayerName", &MissileScript::targetLayerName);
  t.field("targetLayerName1", &MissileScript::targetLayerName1);
}

void MissileScript::onCollisionEnter(const Collision& collision) {
  if (isEnemyMissile)
    enemyMissileHit(collision);
  else
    playerMissileHit(collision);
}

void MissileScript::burst() {
  scenes().instantiate(explosionPrefab, transform().position(), Quat::identity());
}

void MissileScript::playerMissileHit(const Collision& collision) {
  // Contact with the Player tag is ignored outright, so a missile touching its own helicopter as
  // it leaves does not go off.
  if (collision.tag() == "Player") return;
  hited = true;
  burst();
  if (collision.gameObject && collision.layer() == scenes().layerFromName(targetLayerName)) {
    collision.gameObject->setActive(false);
    log().info("1");
  }
  if (collision.collider && collision.collider->gameObject().compareTag("Ground")) {
    hited = true;
    scenes().destroy(gameObject());
    log().info("2");
  }
}

void MissileScript::enemyMissileHit(const Collision& collision) {
  if (collision.tag() != "Enemy") {
    hited = true;
    burst();
    log().info("Collision with: " + collision.name());
    log().info("3");
  }
  // This test stands apart from the one above: an enemy on this layer causes no burst, yet still
  // ends the missile.
  if (collision.layer() == scenes().layerFromName(targetLayerName1)) {
    scenes().destroy(gameObject());
    log().info("4");
  }
  if (collision.collider) {
    const GameObject& other = collision.collider->gameObject();
    if (other.compareTag("Ground") || other.compareTag("Missile")) {
      scenes().destroy(gameObject());
      log().info("5");
    }
  }
}
