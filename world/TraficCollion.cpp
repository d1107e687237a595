/*
 * Plays the crash source whenever an object tagged "Player" enters the trigger.
 */
#include "world/TraficCollion.h"

using namespace rm;

RM_COMPONENT(TraficCollion) { t.field("collion", &TraficCollion::collion); }

void TraficCollion::onTriggerEnter(Collider& other) {
  if (other.gameObject().tag() == "Player") collion->play();
}
