/*
 * Plays the horn source whenever an object tagged "Player" enters the trigger.
 */
#include "world/TraficSound.h"

using namespace rm;

RM_COMPONENT(TraficSound) { t.field("Horn", &TraficSound::Horn); }

void TraficSound::onTriggerEnter(Collider& other) {
  if (other.gameObject().tag() == "Player") Horn->play();
}
