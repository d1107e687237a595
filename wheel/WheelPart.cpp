/*
 * Shows the segment's prize from the shared config and reports the segment to the wheel when its
 * trigger is entered. The sibling index serves both, so it must match the order of `prizes`, which
 * needs an entry for each segment.
 */
#include "wheel/WheelPart.h"

#include <string>

#include "wheel/DotForSound.h"
#include "wheel/FortuneWheel.h"
#include "wheel/FortuneWheelConfig.h"

using namespace rm;

RM_COMPONENT(WheelPart) {
  t.field("spRend", &WheelPart::spRend);
  t.field("valueText", &WheelPart::valueText);
  t.field("pointCollider", &WheelPart::pointCollider);
}

void WheelPart::onStart() {
  myIndex = transform().siblingIndex();
  const FortuneWheelConfig* config = FortuneWheelConfig::Instance(scenes());
  if (!config) throw MissingReference("the scene has no FortuneWheelConfig");
  valueText->text = std::to_string(config->prizes[myIndex]);
}

void WheelPart::onTriggerEnter2D(Collider2D&) {
  if (FortuneWheel* wheel = FortuneWheel::Instance(scenes()))
    wheel->setSelectedReward(transform().siblingIndex());
}
