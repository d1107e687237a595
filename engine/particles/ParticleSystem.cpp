/*
 * Emits particles from a cone or sphere and moves them until their lifetime runs out. play arms
 * the burst; each simulate call first ages and moves what is alive, then, while playing, emits the
 * burst and the particles due from emissionRate. Particles are stored oldest first, in local or
 * world coordinates depending on simulationSpace, and getParticles reports them in world
 * coordinates. After stop, simulate emits no more, but live particles run on.
 */
#include <algorithm>
#include <cmath>

#include "platform/Particles.h"
#include "platform/Services.h"

namespace rm {

namespace {
constexpr float kGravity = 9.81f;

// A direction within the cone whose half-angle has tangent t around +Z, and a start point on a
// disc of `radius` across it.
void coneSample(Random& random, float t, float radius, Vec3& dir, Vec3& offset) {
  const Vec2 spread = random.insideUnitCircle();
  // A spread of length 1 leans by exactly the cone's half-angle: at 45 degrees t is 1 and the
  // direction is (1, 0, 1) normalized.
  dir = Vec3{spread.x * t, spread.y * t, 1.0f}.normalized();
  const Vec2 base = random.insideUnitCircle();
  offset = Vec3{base.x * radius, base.y * radius, 0.0f};
}

void sphereSample(Random& random, float radius, Vec3& dir, Vec3& offset) {
  const Vec3 p = random.insideUnitSphere();
  // A point almost at the centre has no usable direction, so it goes up.
  dir = p.sqrLength() > 1e-8f ? p.normalized() : Vec3::up();
  offset = p * radius;
}
}  // namespace

void ParticleSystem::play() {
  // A second call while playing must not repeat the burst or drop the emission carry.
  if (playing_) return;
  playing_ = true;
  pendingBurst_ = burst;
  emissionCarry_ = 0.0;
}

void ParticleSystem::stop() {
  playing_ = false;
  pendingBurst_ = 0;
}

void ParticleSystem::getParticles(std::vector<Particle>& out) const {
  // Newest first, so the last one reported is the oldest: the head of a jet.
  out.assign(live_.rbegin(), live_.rend());
  if (simulationSpace != SimulationSpace::Local) return;
  const Vec3 origin = transform().position();
  const Quat rotation = transform().rotation();
  for (Particle& p : out) {
    p.position = origin + rotation * p.position;
    p.velocity = rotation * p.velocity;
  }
}

void ParticleSystem::emit(int count) {
  // Particles beyond maxParticles are dropped, not postponed. The room is negative if the limit
  // was lowered below the live count, which the next line catches.
  count = std::min(count, maxParticles - static_cast<int>(live_.size()));
  if (count <= 0) return;
  Random& random = services().random();
  const bool local = simulationSpace == SimulationSpace::Local;
  const Vec3 origin = transform().position();
  const Quat rotation = transform().rotation();
  // The tangent grows without bound towards 90 degrees, hence the limit of 89.
  const float spread = std::tan(clamp(coneAngle, 0.0f, 89.0f) * kDeg2Rad);
  for (int i = 0; i < count; ++i) {
    Vec3 dir, offset;
    if (shape == EmitShape::Sphere)
      sphereSample(random, radius, dir, offset);
    else
      coneSample(random, spread, radius, dir, offset);
    Particle p;
    p.position = local ? offset : origin + rotation * offset;
    p.velocity = (local ? dir : rotation * dir) * startSpeed;
    p.size = startSize;
    p.lifetime = startLifetime;
    live_.push_back(p);
  }
}

void ParticleSystem::simulate(float dt) {
  if (dt > 0.0f) {
    Vec3 gravity{0.0f, -kGravity * gravityModifier, 0.0f};
    // getParticles turns local velocities by the object's rotation, so gravity is turned the
    // opposite way here to point down in the world.
    if (simulationSpace == SimulationSpace::Local) gravity = transform().rotation().inverse() * gravity;
    // One pass moves the particles and closes up behind those that ran out, so the buffer stays
    // oldest first.
    size_t out = 0;
    for (size_t i = 0; i < live_.size(); ++i) {
      Particle p = live_[i];
      p.age += dt;
      p.velocity += gravity * dt;
      p.position += p.velocity * dt;
      if (!(p.age >= p.lifetime)) live_[out++] = p;
    }
    live_.resize(out);
  }
  if (!playing_) return;
  if (pendingBurst_ > 0) {
    emit(pendingBurst_);
    pendingBurst_ = 0;
  }
  // The fraction of a particle carries over: at 25 per second and steps of 0.05, each step adds
  // 1.25, so three steps emit one particle and the fourth emits two.
  emissionCarry_ += static_cast<double>(std::max(emissionRate, 0.0f)) * std::max(dt, 0.0f);
  const int due = static_cast<int>(emissionCarry_);
  emissionCarry_ -= due;
  emit(due);
}

}  // namespace rm

using rm::ParticleSystem;

RM_COMPONENT(ParticleSystem) {
  t.field("playOnEnable", &ParticleSystem::playOnEnable);
  t.field("emissionRate", &ParticleSystem::emissionRate);
  t.field("burst", &ParticleSystem::burst);
  t.field("startSpeed", &ParticleSystem::startSpeed);
  t.field("startLifetime", &ParticleSystem::startLifetime);
  t.field("startSize", &ParticleSystem::startSize);
  t.field("gravityModifier", &ParticleSystem::gravityModifier);
  t.field("simulationSpace", &ParticleSystem::simulationSpace);
  t.field("shape", &ParticleSystem::shape);
  t.field("coneAngle", &ParticleSystem::coneAngle);
  t.field("radius", &ParticleSystem::radius);
  t.field("maxParticles", &ParticleSystem::maxParticles);
  t.field("color", &ParticleSystem::color);
  t.op("Play", &ParticleSystem::play);
  t.op("Stop", &ParticleSystem::stop);
  t.op("Clear", &ParticleSystem::clear);
}
