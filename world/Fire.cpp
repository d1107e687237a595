/*
 * Switches the fire's animator by contact with a "WAter" collider; after wait() it completes the
 * mission in 1.5 seconds and hides two level objects a second later.
 */
#include "world/Fire.h"

#include "mission/GameManger.h"

using namespace rm;

rm::Ref<Fire> Fire::instance;

RM_COMPONENT(Fire) { t.op("wait", &Fire::wait); }

void Fire::onTriggerStay(Collider& other) {
  if (other.gameObject().tag() == "WAter") require<Animator>().setEnabled(true);
}

void Fire::onTriggerExit(Collider& other) { startSequence(waterLeft(&other.gameObject())); }

Sequence Fire::waterLeft(Ref<GameObject> other) {
  co_await nextFrame();
  // A frame has passed since the exit, so the object is tested again before its tag is read.
  if (other && other->tag() == "WAter") require<Animator>().setEnabled(false);
}

void Fire::wait() { startSequence(completion()); }

Sequence Fire::completion() {
  co_await waitSeconds(1.5f);
  GameManger::instance->Complete();
  co_await waitSeconds(1.0f);
  hide(GameManger::instance->lvl3canvas);
  hide(GameManger::instance->WaterLvl3);
}
