#include <algorithm>

#include "platform/Navigation.h"
#include "platform/Registry.h"
#include "platform/Services.h"

namespace rm {

namespace {
constexpr float kProbeAbove = 1.5f;  // the ground ray starts this far above the agent's feet: its step height
constexpr float kProbeDepth = 6.0f;  // and looks this far down
constexpr int kMaxOwnHits = 4;       // colliders of the agent itself that the ray may pass through

Vec3 flat(Vec3 v) { return {v.x, 0.0f, v.z}; }

// Height of the ground under `feet`, skipping the agent's own colliders.
bool groundBelow(Physics& physics, const Transform& self, Vec3 feet, float& height) {
  Vec3 origin = feet + Vec3::up() * kProbeAbove;
  float depth = kProbeAbove + kProbeDepth;
  for (int i = 0; i <= kMaxOwnHits; ++i) {
    auto hit = physics.raycast(origin, Vec3::down(), depth);
    if (!hit) return false;
    const Transform& t = hit->gameObject->transform();
    if (&t != &self && !t.isChildOf(self)) {
      height = hit->point.y;
      return true;
    }
    const float step = hit->distance + 0.01f;
    origin.y -= step;
    depth -= step;
    if (depth <= 0.0f) return false;
  }
  return false;
}
}  // namespace

void NavAgent::setDestination(Vec3 worldPoint) {
  destination_ = worldPoint;
  hasPath_ = true;
}

float NavAgent::remainingDistance() const {
  return hasPath_ ? flat(destination_ - transform().position()).length() : 0.0f;
}

void NavAgent::move(float dt) {
  velocity_ = Vec3::zero();
  if (!hasPath_ || isStopped || !(dt > 0.0f)) return;
  Transform& t = transform();
  const Vec3 at = t.position();
  const Vec3 toGoal = flat(destination_ - at);
  const float distance = toGoal.length();
  if (distance <= stoppingDistance || distance < 1e-5f) return;
  const Vec3 dir = toGoal / distance;
  // Short of the stopping distance, and never past the destination itself.
  const float step = std::min(speed * dt, distance - stoppingDistance);
  Vec3 next = at + dir * step;
  float ground = 0.0f;
  if (groundBelow(services().physics(), t, next, ground)) next.y = ground + baseOffset;
  t.setPositionAndRotation(next,
                           Quat::rotateTowards(t.rotation(), Quat::lookRotation(dir), angularSpeed * dt));
  velocity_ = (next - at) / dt;
}

}  // namespace rm

using rm::NavAgent;

RM_COMPONENT(NavAgent) {
  t.field("speed", &NavAgent::speed);
  t.field("angularSpeed", &NavAgent::angularSpeed);
  t.field("stoppingDistance", &NavAgent::stoppingDistance);
  t.field("baseOffset", &NavAgent::baseOffset);
  t.field("isStopped", &NavAgent::isStopped);
}
