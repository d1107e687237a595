/*
 * Schedules its own removal on creation, then scales the fireball each frame from its age. The
 * fireball is optional and is hidden once its time is up.
 */
#include "helicopter/Blast.h"

using namespace rm;

RM_COMPONENT(Blast) {
  t.field("lifetime", &Blast::lifetime);
  t.field("fireball", &Blast::fireball);
  t.field("fireballSize", &Blast::fireballSize);
  t.field("fireballTime", &Blast::fireballTime);
}

void Blast::onCreate() {
  scenes().destroy(gameObject(), lifetime);
  if (fireball) fireball->setLocalScale(Vec3::one() * 0.01f);
}

void Blast::onFrame() {
  age_ += time().deltaTime();
  if (!fireball) return;
  // Fast swell, slower collapse: a flash rather than a balloon.
  const float t = fireballTime > 0 ? clamp01(age_ / fireballTime) : 1.0f;
  // Peaks at t = 0.3: t = 0.15 gives half size, and so does t = 0.65 on the way down.
  const float size = t < 0.3f ? t / 0.3f : 1.0f - (t - 0.3f) / 0.7f;
  if (t >= 1.0f) {
    fireball->gameObject().setActive(false);
    return;
  }
  fireball->setLocalScale(Vec3::one() * std::max(0.01f, size * fireballSize));
}
