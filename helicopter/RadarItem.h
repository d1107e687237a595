// Marks an object for the radar: it registers itself before its first frame, if the radar is up.
#pragma once

#include "helicopter/RadarTypeInfo.h"
#include "platform/Game.h"

class RadarItem : public rm::Behaviour {
 public:
  RadarTargetType TargetType = RadarTargetType::Rock;

  void onStart() override;
};
