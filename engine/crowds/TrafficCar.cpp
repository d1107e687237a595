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

TrafficCar::Aim TrafficCar::aim(Vec3 at, Vec3 heading) {
  Aim a;  // no lane, or the end of an open one: brake to a halt
  const Waypoints* route = lane.get();
  if (!route || index < 0 || index >= route->count()) return a;
  for (int i = 0; i < route->count() && flat(route->kept(index) - at).length() <= reachDistance; ++i) {
    const int next = route->next(index);
    index = next < 0 ? route->count() : next;
    if (next < 0) break;
  }
  if (index >= route->count()) return a;
  a.speed = speed;
  const Vec3 to = flat(route->kept(index) - at);
  if (to.sqrLength() <= 1e-6f) return a;
  const float error = deltaAngle(yawOf(heading), yawOf(to));
  a.yawRate = clamp(error / kTurnTime, -turnSpeed, turnSpeed);
  // It slows for a corner, as a driver would, so that it turns tightly and keeps to its side:
  // for the turn it is in, and for the one at the point ahead as it nears it.
  float pace = cornerPace(error);
  if (const int after = route->next(index); after >= 0) {
    const Vec3 onward = flat(route->kept(after) - route->kept(index));
    const float distance = to.length();
    if (onward.sqrLength() > 1e-6f && distance < kLookAhead) {
      const float turn = deltaAngle(yawOf(to), yawOf(onward));
      pace = std::min(pace, lerp(1.0f, cornerPace(turn), 1.0f - distance / kLookAhead));
    }
  }
  a.speed *= pace;
  return a;
}

void TrafficCar::steer(float dt) {
  Rigidbody* body = body_.get();
  if (!body || !body->isActiveAndEnabled() || body->isKinematic() || !(dt > 0.0f)) return;
  const Vec3 heading = flat(transform().forward()).normalized();
  Aim a = aim(transform().position(), heading);
  const Vec3 velocity = body->velocity();
  // A car turns only as fast as it rolls: held by drag it does not spin on the spot.
  a.yawRate *= clamp01(flat(velocity).length() / std::max(speed, 0.1f));
  Vec3 change = heading * a.speed - flat(velocity);
  const float most = std::max(acceleration, 0.0f) * dt;
  if (change.length() > most) change = change.normalized() * most;
  body->addForce(change, ForceMode::VelocityChange);
  const Vec3 spin = body->angularVelocity();
  body->setAngularVelocity({spin.x, a.yawRate * kDeg2Rad, spin.z});
}

// The same pull and turn as steer(), then the body's drags and the move, as a physics step would
// work them (the ground's friction aside: the pull makes up for it on the road).
void TrafficCar::cruise(float dt) {
  Rigidbody* body = body_.get();
  if (!body || !body->isActiveAndEnabled() || body->isKinematic() || !(dt > 0.0f)) return;
  Transform& t = transform();
  const Vec3 at = t.position();
  const Vec3 heading = flat(t.forward()).normalized();
  Aim a = aim(at, heading);
  a.yawRate *= clamp01(velocity_.length() / std::max(speed, 0.1f));
  Vec3 change = heading * a.speed - velocity_;
  const float most = std::max(acceleration, 0.0f) * dt;
  if (change.length() > most) change = change.normalized() * most;
  velocity_ = (velocity_ + change) * (1.0f / (1.0f + std::max(body->drag(), 0.0f) * dt));
  yawRate_ = a.yawRate / (1.0f + std::max(body->angularDrag(), 0.0f) * dt);
  Vec3 next = at + velocity_ * dt;
  next.y = laneHeight(next) + aboveLane_;
  t.setPositionAndRotation(next, Quat::euler(0.0f, yawOf(heading) + yawRate_ * dt, 0.0f));
}

// The lane's height where the car is: along the leg it drives, between the point before and the
// one ahead (its own height without a lane).
float TrafficCar::laneHeight(Vec3 at) const {
  const Waypoints* route = lane.get();
  if (!route || route->count() == 0) return at.y - aboveLane_;
  const int ahead = std::clamp(index, 0, route->count() - 1);
  const Vec3 to = route->kept(ahead);
  const int back = route->previous(ahead);
  if (back < 0 || back == ahead) return to.y;
  const Vec3 from = route->kept(back);
  const Vec3 leg = flat(to - from);
  const float length = leg.sqrLength();
  const float along = length > 1e-6f ? clamp01(Vec3::dot(flat(at - from), leg) / length) : 1.0f;
  return lerpUnclamped(from.y, to.y, along);
}

void TrafficCar::leaveBody() {
  if (bodiless_) return;
  bodiless_ = true;
  const Rigidbody* body = body_.get();
  velocity_ = body ? flat(body->velocity()) : Vec3{};
  yawRate_ = body ? body->angularVelocity().y * kRad2Deg : 0.0f;
  aboveLane_ = transform().position().y - laneHeight(transform().position());
}

void TrafficCar::takeBody() {
  if (!bodiless_) return;
  bodiless_ = false;
  if (Rigidbody* body = body_.get()) {
    body->setVelocity(velocity_);
    body->setAngularVelocity({0.0f, yawRate_ * kDeg2Rad, 0.0f});
  }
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
  t.field("fullBodyTag", &TrafficCar::fullBodyTag);
  t.field("fullBodyDistance", &TrafficCar::fullBodyDistance);
}
