/*
 * Brakes by setting the body's drag to 100 and releases it by setting 0, whatever the drag was
 * before.
 */
#include "world/traffic.h"

using namespace rm;

RM_COMPONENT(traffic) {}

void traffic::onTriggerStay(Collider& other) {
  if (other.gameObject().tag() == "Player") require<Rigidbody>().setDrag(100.0f);
}

void traffic::onTriggerExit(Collider& other) { startSequence(released(&other.gameObject())); }

Sequence traffic::released(Ref<GameObject> other) {
  if (!other || other->tag() != "Player") co_return;
  co_await waitSeconds(3.0f);
  require<Rigidbody>().setDrag(0.0f);
}
