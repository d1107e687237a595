/*
 * Puts the object on the radar at start; AddTarget skips objects already listed, so the radar's
 * own scan cannot double it.
 */
#include "helicopter/RadarItem.h"

#include "helicopter/RadarSystem.h"

using namespace rm;

RM_COMPONENT(RadarItem) { t.field("TargetType", &RadarItem::TargetType); }

void RadarItem::onStart() {
  if (RadarSystem::Instance) RadarSystem::Instance->AddTarget(this);
}
