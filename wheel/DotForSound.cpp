/*
 * Sounds the wheel's tick whenever this object's collider starts touching another; with no wheel
 * in the scene it stays silent.
 */
#include "wheel/DotForSound.h"

#include "wheel/FortuneWheel.h"

using namespace rm;

RM_COMPONENT(DotForSound) { t.field("pointSprite", &DotForSound::pointSprite); }

void DotForSound::onStart() {
  if (!pointSprite) pointSprite = getComponent<Image>();
}

void DotForSound::onCollisionEnter2D(const Collision2D&) {
  if (FortuneWheel* wheel = FortuneWheel::Instance(scenes())) wheel->PlayHitClip();
}
