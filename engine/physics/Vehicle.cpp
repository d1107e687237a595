// Raycast car over Bullet's btRaycastVehicle, with the game's drive rules on top.
#include "engine/physics/Vehicle.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/physics/DriveRules.h"
#include "engine/physics/WorldImpl.h"

namespace rm::physics {

using detail::Body;
using detail::fromBt;
using detail::toBt;

namespace {

// As long as Bullet waits before it puts a body at rest to sleep.
constexpr float kParkedSleepTime = 2.0f;

// Suspension rays ignore the car itself, triggers and layers the chassis does not collide with;
// Bullet's default raycaster would lose grip as soon as a wheel entered a trigger zone.
struct WheelRaycaster : btVehicleRaycaster {
  detail::WorldImpl* world = nullptr;
  // By handle, not pointer: bodies created later may move the world's body storage.
  BodyId chassisId;

  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    struct Callback : btCollisionWorld::ClosestRayResultCallback {
      using ClosestRayResultCallback::ClosestRayResultCallback;
      const Body* self = nullptr;
      std::uint32_t mask = kAllLayers;
      bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const Body* b = detail::WorldImpl::fromObject(object);
        if (!b || b == self || b->trigger || !((mask >> b->layer) & 1u)) return false;
        // Boxes (the ground, roads, kerbs) are hit here, exactly: Bullet's general ray against a
        // convex shape iterates towards the surface, slowly and less closely the bigger the box.
        return !hitBox(*object);
      }
      // True when `object` is a box the ray starts outside of; a hit nearer than the closest so
      // far becomes the closest.
      bool hitBox(const btCollisionObject& object) const {
        if (object.getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
        const auto& box = *static_cast<const btBoxShape*>(object.getCollisionShape());
        const btVector3 half = box.getHalfExtentsWithMargin();
        const btTransform& pose = object.getWorldTransform();
        const btVector3 start = pose.invXform(m_rayFromWorld);
        const btVector3 way = pose.invXform(m_rayToWorld) - start;
        float enter = 0.0f, leave = 1.0f;
        int face = -1;
        for (int axis = 0; axis < 3; ++axis) {
          const float o = start[axis], d = way[axis], h = half[axis];
          const bool outside = o < -h || o > h;
          if (std::fabs(d) < 1e-12f) {
            if (outside) return true;  // alongside the box, missing it
            continue;
          }
          float near = (-h - o) / d, far = (h - o) / d;
          if (near > far) std::swap(near, far);
          if (outside && near >= enter) {
            enter = near;
            face = axis;
          }
          leave = std::min(leave, far);
          if (enter > leave) return true;
        }
        if (face < 0) return false;  // starts inside: Bullet's ray decides, as before
        if (enter >= m_closestHitFraction) return true;
        btVector3 normal(0, 0, 0);
        normal[face] = way[face] > 0.0f ? -1.0f : 1.0f;
        auto& closest = const_cast<Callback&>(*this);
        closest.m_closestHitFraction = enter;
        closest.m_collisionObject = &object;
        closest.m_hitNormalWorld = pose.getBasis() * normal;
        closest.m_hitPointWorld.setInterpolate3(m_rayFromWorld, m_rayToWorld, enter);
        return true;
      }
    } cb(from, to);
    const Body* chassis = world->get(chassisId);
    if (!chassis) return nullptr;
    cb.self = chassis;
    cb.mask = world->layerMasks[chassis->layer];
    world->world->rayTest(from, to, cb);
    if (!cb.hasHit()) return nullptr;
    const btRigidBody* ground = btRigidBody::upcast(cb.m_collisionObject);
    if (!ground) return nullptr;
    result.m_hitPointInWorld = cb.m_hitPointWorld;
    result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
    result.m_distFraction = cb.m_closestHitFraction;
    return const_cast<btRigidBody*>(ground);
  }
};

}  // namespace

BodyDesc VehicleDesc::defaultChassis() {
  BodyDesc d;
  // Box above the body origin so the centre of mass sits low, as in a real car.
  d.shapes = {ShapeDesc::box({0.9f, 0.35f, 2.1f}, Pose{{0.0f, 0.25f, 0.0f}, Quat::identity()})};
  d.mass = 1500.0f;
  d.angularDrag = 0.05f;
  return d;
}

struct Vehicle::Impl : detail::StepListener {
  PhysicsWorld* world = nullptr;
  VehicleDesc desc;
  BodyId chassis;
  bool ownsChassis = false;
  VehicleInput input;
  float stillTime = 0.0f;  // seconds parked: no throttle, the chassis not moving
  btVector3 lastPosition{0, 0, 0};
  WheelRaycaster raycaster;
  btRaycastVehicle::btVehicleTuning tuning;
  std::unique_ptr<btRaycastVehicle> vehicle;

  Body* chassisBody() const { return world ? world->internals().get(chassis) : nullptr; }

  // Takes the car out of Bullet; the world's private state is named directly because this also
  // runs from inside the world's destructor.
  void detach(detail::WorldImpl& w) {
    if (vehicle) w.world->removeAction(vehicle.get());
    vehicle.reset();
  }

  float forwardSpeed() const {
    const Body* b = chassisBody();
    if (!b || !vehicle) return 0.0f;
    return b->rb->getLinearVelocity().dot(vehicle->getForwardVector());
  }

  void preStep(float dt) override {
    Body* b = chassisBody();
    if (!b || !vehicle || !b->isDynamic()) return;
    settle(*b, dt);
    const float mass = b->mass;
    const float v = forwardSpeed();
    const detail::DriveCommand cmd = detail::driveRules(input.throttle, input.brake, v, desc.reverseAllowed);

    // Wheels in the air carry no drive; the speed cap is shared by the ones on the ground.
    int drivenOnGround = 0;
    for (int i = 0; i < vehicle->getNumWheels(); ++i)
      if (desc.wheels[static_cast<std::size_t>(i)].driven &&
          vehicle->getWheelInfo(i).m_raycastInfo.m_isInContact)
        ++drivenOnGround;
    const float radius = std::max(desc.wheelRadius, 0.01f);
    const float wanted = cmd.drive * desc.engineTorque / radius * static_cast<float>(drivenOnGround);
    const float total = detail::limitDriveForce(wanted, v, desc.maxSpeedKmh / 3.6f, mass, dt);
    const float perWheel = total / static_cast<float>(std::max(1, drivenOnGround));
    const float steer = std::clamp(input.steer, -1.0f, 1.0f) * desc.maxSteerAngle * kDeg2Rad;

    for (int i = 0; i < vehicle->getNumWheels(); ++i) {
      const WheelDesc& wd = desc.wheels[static_cast<std::size_t>(i)];
      btWheelInfo& w = vehicle->getWheelInfo(i);
      // Bullet scales the spring by chassis mass; ours are per-wheel rates in N/m and N*s/m.
      w.m_suspensionStiffness = desc.suspensionStiffness / mass;
      w.m_wheelsDampingCompression = desc.suspensionDamping / mass;
      w.m_wheelsDampingRelaxation = desc.suspensionDamping / mass;
      w.m_maxSuspensionForce = mass * 9.81f * 10.0f;
      w.m_frictionSlip = desc.frictionSlip;
      w.m_rollInfluence = desc.rollInfluence;
      float brakeTorque = cmd.brake * desc.brakeTorque;
      if (input.handbrake && !wd.steered) brakeTorque = std::max(brakeTorque, desc.handbrakeTorque);
      // Bullet's brake is the largest rolling impulse per step; it only acts without engine force.
      const float engine = wd.driven && brakeTorque <= 0.0f ? perWheel : 0.0f;
      vehicle->applyEngineForce(engine, i);
      vehicle->setBrake(brakeTorque / radius * dt, i);
      vehicle->setSteeringValue(wd.steered ? steer : 0.0f, i);
    }
  }

  // A held throttle keeps the car awake, even pushing against a wall. A parked car sleeps by its own
  // rule: Bullet's suspension leaves the chassis with the step of gravity it cancels (g * dt), more
  // than the sleeping threshold, so Bullet alone would keep it awake for ever.
  void settle(Body& b, float dt) {
    btRigidBody& rb = *b.rb;
    const btVector3 at = rb.getCenterOfMassPosition();
    const bool still = (at - lastPosition).length() < detail::kSleepLinearSpeed * dt &&
                       rb.getAngularVelocity().length() < detail::kSleepAngularSpeed;
    lastPosition = at;
    if (input.throttle != 0.0f || !still) {
      stillTime = 0.0f;
      if (input.throttle != 0.0f) world->internals().wake(b);
      return;
    }
    stillTime += dt;
    if (rb.isActive() && stillTime > kParkedSleepTime) {
      rb.setActivationState(ISLAND_SLEEPING);
      rb.setLinearVelocity(btVector3(0, 0, 0));
      rb.setAngularVelocity(btVector3(0, 0, 0));
    }
  }

  void bodyDestroyed(BodyId id) override {
    if (id != chassis || !world) return;
    detach(world->internals());
    chassis = {};
    ownsChassis = false;
  }

  void worldDestroyed() override {
    detach(*raycaster.world);
    world = nullptr;
  }
};

Vehicle::Vehicle(PhysicsWorld& world, const VehicleDesc& desc) : impl_(std::make_unique<Impl>()) {
  Impl& v = *impl_;
  v.world = &world;
  v.desc = desc;
  v.chassis = desc.body;
  if (!world.isValid(v.chassis)) {
    v.chassis = world.createBody(desc.chassis);
    v.ownsChassis = true;
  }
  detail::WorldImpl& w = world.internals();
  w.listeners.push_back(&v);
  v.raycaster.world = &w;
  Body* b = w.get(v.chassis);
  if (!b || !b->isDynamic()) return;

  v.raycaster.chassisId = v.chassis;
  v.vehicle = std::make_unique<btRaycastVehicle>(v.tuning, b->rb.get(), &v.raycaster);
  // Our axes: +X right, +Y up, +Z forward.
  v.vehicle->setCoordinateSystem(0, 1, 2);
  const btVector3 down(0, -1, 0), axle(-1, 0, 0);
  for (const WheelDesc& wd : desc.wheels)
    v.vehicle->addWheel(toBt(wd.position), down, axle, desc.suspensionRestLength, desc.wheelRadius, v.tuning,
                        wd.steered);
  for (int i = 0; i < v.vehicle->getNumWheels(); ++i)
    v.vehicle->getWheelInfo(i).m_maxSuspensionTravelCm = desc.suspensionRestLength * 100.0f;
  w.world->addAction(v.vehicle.get());
}

Vehicle::~Vehicle() {
  Impl& v = *impl_;
  if (!v.world) return;
  v.detach(v.world->internals());
  std::erase(v.world->internals().listeners, &v);
  if (v.ownsChassis) v.world->destroyBody(v.chassis);
}

void Vehicle::setInput(const VehicleInput& input) {
  Impl& v = *impl_;
  const VehicleInput& was = v.input;
  const bool changed = input.throttle != was.throttle || input.steer != was.steer ||
                       input.brake != was.brake || input.handbrake != was.handbrake;
  v.input = input;
  if (!changed || !v.world) return;
  if (Body* b = v.chassisBody()) v.world->internals().wake(*b);
}
const VehicleInput& Vehicle::input() const { return impl_->input; }
BodyId Vehicle::body() const { return impl_->chassis; }
float Vehicle::signedSpeedKmh() const { return impl_->forwardSpeed() * 3.6f; }
int Vehicle::wheelCount() const { return impl_->vehicle ? impl_->vehicle->getNumWheels() : 0; }

Pose Vehicle::wheelPose(int wheel) const {
  btRaycastVehicle* v = impl_->vehicle.get();
  if (!v || wheel < 0 || wheel >= v->getNumWheels()) return {};
  // Bullet's wheel-transform update also clears the wheel's ground contact, which the next step's
  // drive force depends on: keep the contact as the last step left it.
  btWheelInfo& info = v->getWheelInfo(wheel);
  const btWheelInfo::RaycastInfo contact = info.m_raycastInfo;
  v->updateWheelTransform(wheel, false);
  const btTransform pose = v->getWheelTransformWS(wheel);
  info.m_raycastInfo = contact;
  return fromBt(pose);
}

bool Vehicle::wheelInContact(int wheel) const {
  btRaycastVehicle* v = impl_->vehicle.get();
  if (!v || wheel < 0 || wheel >= v->getNumWheels()) return false;
  return v->getWheelInfo(wheel).m_raycastInfo.m_isInContact;
}

void Vehicle::teleport(const Pose& pose) {
  Impl& v = *impl_;
  if (!v.world) return;
  v.world->setPose(v.chassis, pose);
  v.world->setVelocity(v.chassis, {});
  v.world->setAngularVelocity(v.chassis, {});
  if (v.vehicle) v.vehicle->resetSuspension();
}

VehicleDesc& Vehicle::settings() { return impl_->desc; }

}  // namespace rm::physics
