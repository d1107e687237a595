/*
 * Takes Damage once from the first struck object that can lose it, found through
 * getComponentInParent; dealt_ then blocks later contacts.
 */
#include "helicopter/WeaponDamage.h"

#include "helicopter/EnemyAI.h"
#include "helicopter/HelicopterController.h"

using namespace rm;

RM_COMPONENT(WeaponDamage) {
  t.field("Damage", &WeaponDamage::Damage);
  t.field("hurtsEnemies", &WeaponDamage::hurtsEnemies);
  t.field("hurtsHelicopter", &WeaponDamage::hurtsHelicopter);
}

void WeaponDamage::onCollisionEnter(const Collision& collision) {
  if (dealt_ || !collision.gameObject) return;
  GameObject& other = *collision.gameObject;
  // An enemy that has already exploded does not use up the hit, so the projectile can still hurt
  // something else.
  if (hurtsEnemies)
    if (EnemyAI* enemy = other.getComponentInParent<EnemyAI>(); enemy && !enemy->isExploded) {
      dealt_ = true;
      enemy->GetDamage(Damage);
      return;
    }
  if (hurtsHelicopter)
    if (HelicopterController* heli = other.getComponentInParent<HelicopterController>()) {
      dealt_ = true;
      heli->GetDamage(Damage);
    }
}
