// Private: throttle, brake, reverse and top-speed rules shared by the car and the boat.
#pragma once

#include <algorithm>
#include <cmath>

namespace rm::physics::detail {

// Below this forward speed (m/s) a vehicle counts as standing, so negative throttle may reverse.
constexpr float kStandingSpeed = 0.5f;

struct DriveCommand {
  float drive = 0.0f;  // -1..1, fraction of full power; negative drives backwards
  float brake = 0.0f;  // 0..1
};

// Throttle against the direction of travel brakes; negative throttle from standing reverses only
// when reversing is allowed, otherwise it keeps braking so the vehicle never backs up under power.
inline DriveCommand driveRules(float throttle, float brake, float forwardSpeed, bool reverseAllowed) {
  throttle = std::clamp(throttle, -1.0f, 1.0f);
  DriveCommand c{0.0f, std::clamp(brake, 0.0f, 1.0f)};
  if (throttle > 0.0f) {
    if (forwardSpeed < -kStandingSpeed)
      c.brake = std::max(c.brake, throttle);
    else
      c.drive = throttle;
  } else if (throttle < 0.0f) {
    if (forwardSpeed > kStandingSpeed || !reverseAllowed)
      c.brake = std::max(c.brake, -throttle);
    else
      c.drive = throttle;
  }
  if (c.brake > 0.0f) c.drive = 0.0f;
  return c;
}

// Caps a drive force (N, along forward) so that one step of it cannot carry the speed past the
// limit: no force at or above the limit, and only the remainder just below it.
inline float limitDriveForce(float force, float forwardSpeed, float maxSpeed, float mass, float dt) {
  if (dt <= 0.0f || mass <= 0.0f) return 0.0f;
  if (force > 0.0f) return std::clamp((maxSpeed - forwardSpeed) * mass / dt, 0.0f, force);
  if (force < 0.0f) return -std::clamp((maxSpeed + forwardSpeed) * mass / dt, 0.0f, -force);
  return 0.0f;
}

}  // namespace rm::physics::detail
