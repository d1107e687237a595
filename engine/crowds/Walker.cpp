/*
 * Moves a figure towards its follower's target, or straight ahead without an active follower, and
 * makes it run for a while when startled. A scare fills the running time and may turn the figure
 * back; each walk then spends some of that time. CrowdSystem startles before it steps the walker,
 * so a scare already counts in the same frame.
 */
#include <algorithm>

#include "platform/Crowds.h"
#include "platform/Registry.h"

namespace rm {

namespace {
Vec3 flat(Vec3 v) { return {v.x, 0.0f, v.z}; }
}  // namespace

void Walker::startle(Vec3 from) {
  const bool fresh = runLeft_ <= 0.0f;
  // The floor keeps the time above zero, so even with fleeSeconds at 0 the next walk runs.
  runLeft_ = std::max(fleeSeconds, 1e-3f);
  if (!fresh) return;  // already running: it keeps its way
  Transform& t = transform();
  const Vec3 at = t.position();
  const Vec3 threat = flat(from - at);
  if (PathFollower* f = follower_.get(); f && f->isActiveAndEnabled()) {
    // A positive product means the target lies on the threat's side: target 5 m ahead, threat 3 m
    // ahead, gives 15.
    if (f->hasTarget() && Vec3::dot(flat(f->target() - at), threat) > 0.0f) f->turnBack();
  } else if (Vec3::dot(flat(t.forward()), threat) > 0.0f && threat.sqrLength() > 1e-8f) {
    t.setRotation(Quat::lookRotation(-threat.normalized()));
  }
}

void Walker::walk(float dt) {
  moving_ = false;
  if (!(dt > 0.0f)) return;
  const bool running = runLeft_ > 0.0f;
  runLeft_ = std::max(runLeft_ - dt, 0.0f);
  const float pace = running ? std::max(runSpeed, speed) : speed;
  if (!(pace > 0.0f)) return;
  Transform& t = transform();
  const Vec3 at = t.position();
  Vec3 dir;
  float reach = pace * dt;
  if (PathFollower* f = follower_.get(); f && f->isActiveAndEnabled()) {
    if (!f->hasTarget()) return;  // the route is done: it stands
    const Vec3 to = f->target() - at;
    const float distance = to.length();
    if (distance < 1e-5f) return;
    dir = to / distance;
    // Stops the step at the target: 0.2 m of pace with 0.05 m to go moves 0.05 m.
    reach = std::min(reach, distance);
  } else {
    const Vec3 ahead = t.forward();
    dir = Vec3{ahead.x, 0.0f, ahead.z}.normalized();
    if (dir.sqrLength() < 0.5f) return;  // facing straight up or down
  }
  const Vec3 face{dir.x, 0.0f, dir.z};
  const Quat rotation = t.rotation();
  const Vec3 way = face.sqrLength() > 1e-8f ? face.normalized() : Vec3{};
  // Within a ten-thousandth of a degree of the way it faces already: the turn would end where it is.
  const bool faces = rotation == faced_ && (way - facing_).sqrLength() < 3e-12f;
  if (way == Vec3{} || faces) {
    t.setPosition(at + dir * reach);
  } else {
    const Quat target = Quat::lookRotation(face);
    const Quat turned = Quat::rotateTowards(rotation, target, turnSpeed * dt);
    t.setPositionAndRotation(at + dir * reach, turned);
    facing_ = turned == target ? way : Vec3{};
    // Until the turn is complete, zeros that match no real rotation keep the shortcut above off,
    // so the next walk goes on turning.
    faced_ = turned == target ? t.rotation() : Quat{0.0f, 0.0f, 0.0f, 0.0f};
  }
  moving_ = true;
}

}  // namespace rm

using rm::Walker;

RM_COMPONENT(Walker) {
  t.field("speed", &Walker::speed);
  t.field("turnSpeed", &Walker::turnSpeed);
  t.field("fleeTag", &Walker::fleeTag);
  t.field("fleeRadius", &Walker::fleeRadius);
  t.field("runSpeed", &Walker::runSpeed);
  t.field("fleeSeconds", &Walker::fleeSeconds);
  t.field("fullBodyDistance", &Walker::fullBodyDistance);
}
