/*
 * Shows an rpm figure in the Text on the same object each frame, estimated from the player
 * vehicle's speed.
 */
#include <cmath>
#include <string>

#include "platform/Registry.h"
#include "platform/Services.h"
#include "platform/UI.h"
#include "platform/Vehicles.h"

namespace rm {

void Tachometer::onFrame() {
  Text* text = getComponent<Text>();
  if (!text) return;
  const VehicleController* car = services().vehicles().playerVehicle();
  float rpm = 0.0f;
  // With idle 800 and redline 6000, half of maxSpeed gives 3400; reversing counts like driving
  // forward.
  if (car && car->engineRunning && car->maxSpeed > 0.0f)
    rpm = idle + (redline - idle) * std::fmin(std::fabs(car->speed()) / car->maxSpeed, 1.0f);
  text->text = std::to_string(static_cast<int>(std::lround(rpm)));
}

}  // namespace rm

using namespace rm;

RM_COMPONENT(Tachometer) {
  t.field("idle", &Tachometer::idle);
  t.field("redline", &Tachometer::redline);
}
