// Boat over plain rigid-body forces: spring buoyancy at the float points, thrust, rudder, keel.
#include "engine/physics/Boat.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/DriveRules.h"
#include "engine/physics/WorldImpl.h"

namespace rm::physics {

BodyDesc BoatDesc::defaultHull() {
  BodyDesc d;
  d.shapes = {ShapeDesc::box({1.0f, 0.5f, 2.5f})};
  d.mass = 800.0f;
  d.linearDrag = 0.3f;
  d.angularDrag = 3.0f;
  return d;
}

struct Boat::Impl : detail::StepListener {
  PhysicsWorld* world = nullptr;
  BoatDesc desc;
  BodyId hull;
  bool ownsHull = false;
  float throttle = 0.0f, steer = 0.0f;
  bool wet = false;

  // Forward without the pitch of the hull, so thrust and measured speed stay horizontal while the
  // boat rocks.
  Vec3 flatForward() const {
    Vec3 f = world->pose(hull).rotation * Vec3::forward();
    f.y = 0.0f;
    return f.normalized();
  }

  float forwardSpeed() const {
    if (!world || !world->isValid(hull)) return 0.0f;
    return Vec3::dot(world->velocity(hull), flatForward());
  }

  void preStep(float dt) override {
    if (!world) return;
    const detail::Body* b = world->internals().dynamicBody(hull);
    if (!b || desc.floatPoints.empty()) return;
    const float mass = b->mass;
    // The floor keeps the spring rate positive, and so the square root below defined, even where
    // gravity is zero or points up.
    const float g = std::max(0.1f, -world->gravity().y);
    const float points = static_cast<float>(desc.floatPoints.size());
    // Spring rate and damping per point from the wanted draft and damping ratio.
    const float k = mass * g / (points * std::max(desc.restDraft, 0.01f));
    // Each point carries mass / points, and c is dampingRatio times the critical damping of that
    // share. With mass 800, 4 points, gravity 9.81 and a restDraft of 0.5, k is 3924, so at that
    // depth the four points together push 7848, exactly the weight.
    const float c = desc.dampingRatio * 2.0f * std::sqrt(k * mass / points);
    const Pose pose = world->pose(hull);
    int submerged = 0;
    for (const Vec3& local : desc.floatPoints) {
      const Vec3 p = pose.position + pose.rotation * local;
      const float depth = desc.waterHeight - p.y;
      if (depth <= 0.0f) continue;
      ++submerged;
      // Depth counts only up to maxDepth. The damping term can make the sum negative on a fast
      // rise; it is then cut to zero, because water pushes a point up but does not pull it down.
      const float up = k * std::min(depth, desc.maxDepth) - c * world->pointVelocity(hull, p).y;
      world->addForceAtPosition(hull, {0.0f, std::max(0.0f, up), 0.0f}, p);
    }
    wet = submerged > 0;
    if (!wet) return;

    const Vec3 fwd = flatForward();
    const Vec3 v = world->velocity(hull);
    const float speed = Vec3::dot(v, fwd);
    const detail::DriveCommand cmd = detail::driveRules(throttle, 0.0f, speed, desc.reverseAllowed);
    float force = detail::limitDriveForce(cmd.drive * desc.thrust, speed, desc.maxSpeedKmh / 3.6f, mass, dt);
    // Braking is reverse thrust that stops the boat but never pushes it the other way.
    if (cmd.brake > 0.0f) {
      const float stop = std::fabs(speed) * mass / dt;
      force = -std::copysign(std::min(cmd.brake * desc.thrust, stop), speed);
    }
    world->addForce(hull, fwd * force);

    // Sideways sliding dies out through the keel, never overshooting within a step.
    const Vec3 right = Vec3::cross(Vec3::up(), fwd);
    const float lateral = Vec3::dot(v, right);
    // The share of sideways speed removed in this step: keelGrip 2 and dt 0.02 give 4 percent.
    // Above 1 the force would throw the hull to the other side.
    const float keep = std::min(desc.keelGrip * dt, 1.0f);
    world->addForce(hull, right * (-lateral * keep * mass / dt));

    // The rudder needs water flowing past it; backing up turns the other way, as with a real rudder.
    const float flow = std::clamp(speed / std::max(desc.rudderFullSpeed, 0.1f), -1.0f, 1.0f);
    world->addTorque(hull, Vec3::up() * (std::clamp(steer, -1.0f, 1.0f) * desc.rudderTorque * flow));
  }

  void bodyDestroyed(BodyId id) override {
    if (id != hull) return;
    hull = {};
    // Keeps the destructor from destroying a body that is already gone.
    ownsHull = false;
  }

  void worldDestroyed() override { world = nullptr; }
};

Boat::Boat(PhysicsWorld& world, const BoatDesc& desc) : impl_(std::make_unique<Impl>()) {
  Impl& b = *impl_;
  b.world = &world;
  b.desc = desc;
  b.hull = desc.body;
  if (!world.isValid(b.hull)) {
    b.hull = world.createBody(desc.hull);
    b.ownsHull = true;
  }
  // The world holds a raw pointer to the Impl, so the destructor must take it out again.
  world.internals().listeners.push_back(&b);
}

Boat::~Boat() {
  Impl& b = *impl_;
  if (!b.world) return;
  std::erase(b.world->internals().listeners, &b);
  // A hull passed in through desc.body belongs to the caller and stays in the world.
  if (b.ownsHull) b.world->destroyBody(b.hull);
}

void Boat::setInput(float throttle, float steer) {
  impl_->throttle = throttle;
  impl_->steer = steer;
}

BodyId Boat::body() const { return impl_->hull; }
float Boat::signedSpeedKmh() const { return impl_->forwardSpeed() * 3.6f; }
bool Boat::inWater() const { return impl_->wet; }

// preStep reads these each step, so changes take effect at the next one, except body and hull,
// which only the constructor uses.
BoatDesc& Boat::settings() { return impl_->desc; }

}  // namespace rm::physics
