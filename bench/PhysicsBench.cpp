// One fixed physics step of a busy mission scene, ours beside a bare Bullet world with the same
// bodies: 200 boxes on a ground plane, 20 raycast cars circling, 50 trigger zones over the boxes.
// Ours adds drag, car drive rules, contact-event extraction and the waking rules.
// - Resting: the boxes lie still and sleep, as most of a level does; ours within 1.1x of Bullet.
// - Moving: every box is dropped again every two seconds, spinning, so none ever sleeps; within 1.3x.
// - BareBulletAwake: Bullet with sleeping switched off, what both cost before bodies slept.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Vehicle.h"

namespace {

using namespace rm;
using namespace rm::physics;

constexpr float kDt = 0.02f;
// Long enough for resting boxes to fall asleep (two seconds still, after they settle).
constexpr int kBoxes = 200, kCars = 20, kZones = 50, kWarmUpSteps = 200;
// Sleeping thresholds of our world, given to bare Bullet too.
constexpr float kSleepLinear = 0.05f, kSleepAngular = 0.05f;
// Moving variant: each box is dropped from this height every kDropCycle steps, two boxes a step.
constexpr int kDropCycle = 100;
constexpr float kDropHeight = 6.0f;
const Vec3 kDropSpin{3.0f, 2.0f, 1.0f};

enum Mode { kResting = 0, kMoving = 1, kAwake = 2 };

Vec3 boxPosition(int i) { return {(i % 20) * 2.0f - 19.0f, 0.5f, (i / 20) * 2.0f}; }
Vec3 carPosition(int i) { return {(i % 10) * 8.0f - 36.0f, 0.8f, -15.0f - (i / 10) * 12.0f}; }
Vec3 zonePosition(int i) { return {(i % 10) * 4.0f - 18.0f, 1.0f, (i / 10) * 4.0f + 1.0f}; }

// The boxes the moving variant drops at this step.
template <class F>
void dropBoxes(int step, F&& drop) {
  const int first = (step % kDropCycle) * kBoxes / kDropCycle;
  for (int i = first; i < first + kBoxes / kDropCycle; ++i)
    drop(i, boxPosition(i) + Vec3{0.0f, kDropHeight, 0.0f});
}

void BM_PhysicsStepOurs(benchmark::State& state) {
  const bool moving = state.range(0) == kMoving;
  PhysicsWorld world;
  std::vector<BodyId> boxes;
  BodyDesc ground;
  ground.shapes = {ShapeDesc::plane()};
  ground.mass = 0.0f;
  world.createBody(ground);
  for (int i = 0; i < kBoxes; ++i) {
    BodyDesc d;
    d.shapes = {ShapeDesc::box({0.5f, 0.5f, 0.5f})};
    d.mass = 10.0f;
    d.pose.position = boxPosition(i);
    boxes.push_back(world.createBody(d));
  }
  std::vector<std::unique_ptr<Vehicle>> cars;
  for (int i = 0; i < kCars; ++i) {
    VehicleDesc d;
    d.chassis.pose.position = carPosition(i);
    d.maxSpeedKmh = 20.0f;
    cars.push_back(std::make_unique<Vehicle>(world, d));
    cars.back()->setInput({0.5f, 1.0f, 0.0f, false});
  }
  for (int i = 0; i < kZones; ++i) {
    BodyDesc d;
    d.shapes = {ShapeDesc::box({1.5f, 1.0f, 1.5f})};
    d.mass = 0.0f;
    d.isTrigger = true;
    d.pose.position = zonePosition(i);
    world.createBody(d);
  }
  int steps = 0;
  auto step = [&] {
    if (moving)
      dropBoxes(steps, [&](int i, Vec3 at) {
        world.setPose(boxes[i], {at, Quat::identity()});
        world.setVelocity(boxes[i], {});
        world.setAngularVelocity(boxes[i], kDropSpin);
      });
    world.step(kDt);
    ++steps;
  };
  for (int i = 0; i < kWarmUpSteps; ++i) step();
  std::size_t events = 0;
  for (auto _ : state) {
    step();
    events = world.contactEvents().size();
    benchmark::DoNotOptimize(events);
  }
  int awake = 0;
  for (BodyId b : boxes) awake += world.isAwake(b) ? 1 : 0;
  state.counters["events"] = static_cast<double>(events);
  state.counters["awakeBoxes"] = awake;
}
BENCHMARK(BM_PhysicsStepOurs)->ArgName("moving")->Arg(kResting)->Arg(kMoving)->Unit(benchmark::kMicrosecond);

// The same scene written directly against Bullet, as a game without our layer would.
struct BareScene {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  btStaticPlaneShape planeShape{btVector3(0, 1, 0), 0};
  btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
  btBoxShape zoneShape{btVector3(1.5f, 1.0f, 1.5f)};
  btBoxShape chassisBox{btVector3(0.9f, 0.35f, 2.1f)};
  btCompoundShape chassisShape;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<btDefaultVehicleRaycaster>> raycasters;
  std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;
  btRaycastVehicle::btVehicleTuning tuning;

  bool sleeping = true;
  std::vector<btRigidBody*> boxes;

  btRigidBody* add(float mass, btCollisionShape* shape, const btVector3& at) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform.setIdentity();
    info.m_startWorldTransform.setOrigin(at);
    info.m_friction = 0.6f;
    bodies.push_back(std::make_unique<btRigidBody>(info));
    btRigidBody* b = bodies.back().get();
    world->addRigidBody(b);
    b->setSleepingThresholds(kSleepLinear, kSleepAngular);
    if (mass > 0 && !sleeping) b->setActivationState(DISABLE_DEACTIVATION);
    return b;
  }

  explicit BareScene(bool allowSleeping) : sleeping(allowSleeping) {
    config.setPlaneConvexMultipointIterations(3, 3);
    world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
    world->setGravity(btVector3(0, -9.81f, 0));
    chassisShape.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.25f, 0)), &chassisBox);
    add(0, &planeShape, btVector3(0, 0, 0));
    for (int i = 0; i < kBoxes; ++i) {
      const Vec3 p = boxPosition(i);
      boxes.push_back(add(10.0f, &boxShape, btVector3(p.x, p.y, p.z)));
    }
    for (int i = 0; i < kCars; ++i) {
      const Vec3 p = carPosition(i);
      btRigidBody* chassis = add(1500.0f, &chassisShape, btVector3(p.x, p.y, p.z));
      raycasters.push_back(std::make_unique<btDefaultVehicleRaycaster>(world.get()));
      tuning.m_suspensionStiffness = 35000.0f / 1500.0f;
      tuning.m_suspensionDamping = tuning.m_suspensionCompression = 4000.0f / 1500.0f;
      tuning.m_frictionSlip = 1.5f;
      tuning.m_maxSuspensionForce = 1500.0f * 98.1f;
      tuning.m_maxSuspensionTravelCm = 30.0f;
      vehicles.push_back(std::make_unique<btRaycastVehicle>(tuning, chassis, raycasters.back().get()));
      btRaycastVehicle* v = vehicles.back().get();
      v->setCoordinateSystem(0, 1, 2);
      for (int w = 0; w < 4; ++w) {
        const btVector3 at((w % 2) ? 0.8f : -0.8f, 0.0f, w < 2 ? 1.3f : -1.3f);
        v->addWheel(at, btVector3(0, -1, 0), btVector3(-1, 0, 0), 0.3f, 0.35f, tuning, w < 2);
      }
      world->addAction(v);
    }
    for (int i = 0; i < kZones; ++i) {
      const Vec3 p = zonePosition(i);
      btRigidBody* zone = add(0, &zoneShape, btVector3(p.x, p.y, p.z));
      zone->setCollisionFlags(zone->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    }
  }

  ~BareScene() {
    for (auto& v : vehicles) world->removeAction(v.get());
    for (auto& b : bodies) world->removeRigidBody(b.get());
  }

  void drop(int step) {
    dropBoxes(step, [&](int i, Vec3 at) {
      btRigidBody* b = boxes[static_cast<std::size_t>(i)];
      b->setCenterOfMassTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
      b->setInterpolationWorldTransform(b->getCenterOfMassTransform());
      world->updateSingleAabb(b);
      b->setLinearVelocity(btVector3(0, 0, 0));
      b->setAngularVelocity(btVector3(kDropSpin.x, kDropSpin.y, kDropSpin.z));
      b->activate(true);
    });
  }

  void step() {
    // Same drive as ours: half throttle at full lock, cut at 20 km/h.
    for (auto& v : vehicles) {
      const float engine = v->getCurrentSpeedKmHour() < 20.0f ? 0.5f * 2000.0f / 0.35f : 0.0f;
      for (int w = 0; w < 4; ++w) {
        v->applyEngineForce(engine, w);
        v->setSteeringValue(w < 2 ? 30.0f * SIMD_RADS_PER_DEG : 0.0f, w);
      }
    }
    world->stepSimulation(kDt, 0, kDt);
  }
};

void BM_PhysicsStepBareBullet(benchmark::State& state) {
  const bool moving = state.range(0) == kMoving;
  BareScene scene(state.range(0) != kAwake);
  int steps = 0;
  auto step = [&] {
    if (moving) scene.drop(steps);
    scene.step();
    ++steps;
  };
  for (int i = 0; i < kWarmUpSteps; ++i) step();
  for (auto _ : state) {
    step();
    benchmark::ClobberMemory();
  }
  int awake = 0;
  for (btRigidBody* b : scene.boxes) awake += b->isActive() ? 1 : 0;
  state.counters["manifolds"] = scene.dispatcher.getNumManifolds();
  state.counters["awakeBoxes"] = awake;
}
// moving = 2: sleeping switched off, the boxes at rest.
BENCHMARK(BM_PhysicsStepBareBullet)
    ->ArgName("moving")
    ->Arg(kResting)
    ->Arg(kMoving)
    ->Arg(kAwake)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
