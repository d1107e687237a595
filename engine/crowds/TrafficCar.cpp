#include <algorithm>
#include <cmath>

#include "platform/Crowds.h"
#include "platform/Physics.h"
#include "platform/Registry.h"

namespace rm {

namespace {
constexpr float kTurnTime = 0.25f;    // seconds to take out a heading error, below the turn rate
constexpr float kCornerPace = 0.35f;  // share of its speed kept through a right-angled turn
constexpr float kLookAhead = 14.0f;   // metres before a corner where it starts to slow for it

Vec3 flat(Vec3 v) { return {v.x, 0.0f, v.z}; }
float cornerPace(float turnDegrees) {
  return std::max(kCornerPace, std::cos(std::min(std::fabs(turnDegrees), 90.0f) * kDeg2Rad));
}
float yawOf(Vec3 v) { return std::atan2(v.x, v.z) * kRad2Deg; }
}  // namespace

void TrafficCar::steer(float dt) {
  Rigidbody* body = body_.get();
  if (!body || !body->isActiveAndEnabled() || body->isKinematic() || !(dt > 0.0f)) return;
  const Vec3 at = transform().position();
  const Vec3 heading = flat(transform().forward()).normalized();
  float wanted = 0.0f;  // no lane, or the end of an open one: brake to a halt
  float yawRate = 0.0f;
  if (const Waypoints* route = lane.get(); route && index >= 0 && index < route->count()) {
    for (int i = 0; i < route->count() && flat(route->point(index) - at).length() <= reachDistance; ++i) {
      const int next = route->next(index);
      index = next < 0 ? route->count() : next;
      if (next < 0) break;
    }
    if (index < route->count()) {
      wanted = speed;
      const Vec3 to = flat(route->point(index) - at);
      if (to.sqrLength() > 1e-6f) {
        const float error = deltaAngle(yawOf(heading), yawOf(to));
        yawRate = clamp(error / kTurnTime, -turnSpeed, turnSpeed);
        // It slows for a corner, as a driver would, so that it turns tightly and keeps to its side:
        // for the turn it is in, and for the one at the point ahead as it nears it.
        float pace = cornerPace(error);
        if (const int after = route->next(index); after >= 0) {
          const Vec3 onward = flat(route->point(after) - route->point(index));
          const float distance = to.length();
          if (onward.sqrLength() > 1e-6f && distance < kLookAhead) {
            const float turn = deltaAngle(yawOf(to), yawOf(onward));
            pace = std::min(pace, lerp(1.0f, cornerPace(turn), 1.0f - distance / kLookAhead));
          }
        }
        wanted *= pace;
      }
    }
  }
  const Vec3 velocity = body->velocity();
  // A car turns only as fast as it rolls: held by drag it does not spin on the spot.
  yawRate *= clamp01(flat(velocity).length() / std::max(speed, 0.1f));
  Vec3 change = heading * wanted - flat(velocity);
  const float most = std::max(acceleration, 0.0f) * dt;
  if (change.length() > most) change = change.normalized() * most;
  body->addForce(change, ForceMode::VelocityChange);
  const Vec3 spin = body->angularVelocity();
  body->setAngularVelocity({spin.x, yawRate * kDeg2Rad, spin.z});
}

}  // namespace rm

using rm::TrafficCar;

RM_COMPONENT(TrafficCar) {
  t.field("lane", &TrafficCar::lane);
  t.field("index", &TrafficCar::index);
  t.field("speed", &TrafficCar::speed);
  t.field("acceleration", &TrafficCar::acceleration);
  t.field("turnSpeed", &TrafficCar::turnSpeed);
  t.field("reachDistance", &TrafficCar::reachDistance);
}
