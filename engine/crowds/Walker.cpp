#include <algorithm>

#include "platform/Crowds.h"
#include "platform/Registry.h"

namespace rm {

void Walker::walk(float dt) {
  moving_ = false;
  if (!(dt > 0.0f) || !(speed > 0.0f)) return;
  Transform& t = transform();
  const Vec3 at = t.position();
  Vec3 dir;
  float reach = speed * dt;
  if (PathFollower* f = follower_.get(); f && f->isActiveAndEnabled()) {
    if (!f->hasTarget()) return;  // the route is done: it stands
    const Vec3 to = f->target() - at;
    const float distance = to.length();
    if (distance < 1e-5f) return;
    dir = to / distance;
    reach = std::min(reach, distance);
  } else {
    const Vec3 ahead = t.forward();
    dir = Vec3{ahead.x, 0.0f, ahead.z}.normalized();
    if (dir.sqrLength() < 0.5f) return;  // facing straight up or down
  }
  const Vec3 face{dir.x, 0.0f, dir.z};
  Quat rotation = t.rotation();
  if (face.sqrLength() > 1e-8f)
    rotation = Quat::rotateTowards(rotation, Quat::lookRotation(face), turnSpeed * dt);
  t.setPositionAndRotation(at + dir * reach, rotation);
  moving_ = true;
}

}  // namespace rm

using rm::Walker;

RM_COMPONENT(Walker) {
  t.field("speed", &Walker::speed);
  t.field("turnSpeed", &Walker::turnSpeed);
}
