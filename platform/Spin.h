// Turns its object steadily about a local axis: rotors, fans, beacons. Scaled game time, so a
// paused game stops it; switch it off to stop the part where it stands.
#pragma once

#include "platform/Objects.h"

namespace rm {

class Spin final : public Behaviour {
 public:
  Vec3 axis{0, 1, 0};
  float degreesPerSecond = 360.0f;

  void onFrame() override;
};

}  // namespace rm
