// Car and boat behaviour the missions rely on: top speed, reverse rules, drag holds, steering, floating.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/Boat.h"
#include "engine/physics/Vehicle.h"
#include "physics/PhysicsTestSupport.h"

namespace rm::physics {
namespace {

using test::kDt;

struct CarScene {
  PhysicsWorld world;
  std::unique_ptr<Vehicle> car;
  explicit CarScene(VehicleDesc desc = {}) {
    world.createBody(test::groundPlane());
    desc.chassis.pose.position = {0.0f, 0.8f, 0.0f};
    car = std::make_unique<Vehicle>(world, desc);
    test::stepFor(world, 1.0f);  // settle on the springs
  }
  // Drives with the input for `seconds`, returning the lowest and highest speeds seen.
  std::pair<float, float> drive(VehicleInput in, float seconds) {
    car->setInput(in);
    float lo = car->signedSpeedKmh(), hi = lo;
    const int steps = static_cast<int>(seconds / kDt + 0.5f);
    for (int i = 0; i < steps; ++i) {
      world.step(kDt);
      lo = std::min(lo, car->signedSpeedKmh());
      hi = std::max(hi, car->signedSpeedKmh());
    }
    return {lo, hi};
  }
};

TEST(PhysicsVehicle, SettlesOnFourWheels) {
  CarScene s;
  ASSERT_EQ(s.car->wheelCount(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(s.car->wheelInContact(i));
    EXPECT_NEAR(s.car->wheelPose(i).position.y, 0.35f, 0.03f);  // wheel centre one radius up
  }
  EXPECT_NEAR(s.car->signedSpeedKmh(), 0.0f, 0.1f);
  EXPECT_GT(s.world.pose(s.car->body()).position.y, 0.4f);
}

// The wheels find boxes as they find the plane: a ground far bigger than the car, a kerb on top of
// it (the nearer top wins), a slab tilted under it and one turned upside down (its other face up).
TEST(PhysicsVehicle, StandsOnBoxesOfAnySizeAndTilt) {
  auto slab = [](Vec3 at, Vec3 half, Quat turn) {
    BodyDesc d = test::staticBox(at, half);
    d.pose.rotation = turn;
    return d;
  };
  const Quat level = Quat::identity();
  struct Case {
    const char* name;
    std::vector<BodyDesc> ground;
    float top;   // the surface's height under the car's middle
    float roll;  // its tilt, degrees about the car's length
  };
  const Case cases[] = {
      {"plane", {test::groundPlane()}, 0.0f, 0.0f},
      {"a box 4 km wide", {slab({0, -0.5f, 0}, {2000, 0.5f, 2000}, level)}, 0.0f, 0.0f},
      {"a kerb on the ground",
       {slab({0, -0.5f, 0}, {2000, 0.5f, 2000}, level), slab({0, 0.1f, 0}, {5, 0.1f, 5}, level)},
       0.2f,
       0.0f},
      {"a tilted slab", {slab({0, -0.5f, 0}, {10, 0.5f, 10}, Quat::euler(0, 0, 8))}, 0.0f, 8.0f},
      {"a slab upside down", {slab({0, -0.5f, 0}, {10, 0.5f, 10}, Quat::euler(180, 0, 0))}, 0.0f, 0.0f},
  };
  float onPlane = 0.0f;
  for (const Case& c : cases) {
    PhysicsWorld world;
    for (const BodyDesc& d : c.ground) world.createBody(d);
    VehicleDesc desc;
    desc.chassis.pose.position = {0.0f, 0.8f + c.top, 0.0f};
    Vehicle car(world, desc);
    test::stepFor(world, 1.5f);
    const Pose body = world.pose(car.body());
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(car.wheelInContact(i)) << c.name << ", wheel " << i;
    EXPECT_LT(Quat::angle(body.rotation, Quat::euler(0, 0, c.roll)), 1.0f) << c.name;
    if (c.roll != 0.0f) continue;
    if (onPlane == 0.0f) onPlane = body.position.y;
    EXPECT_NEAR(body.position.y - c.top, onPlane, 2e-3f) << c.name;
  }
}

TEST(PhysicsVehicle, ReachesAndHoldsTopSpeedWithoutOvershoot) {
  for (float maxKmh : {30.0f, 60.0f, 120.0f}) {
    SCOPED_TRACE(maxKmh);
    VehicleDesc d;
    d.maxSpeedKmh = maxKmh;
    CarScene s(d);
    auto [lo, hi] = s.drive({1.0f, 0.0f, 0.0f, false}, 12.0f);
    EXPECT_LE(hi, maxKmh * 1.02f);
    auto [holdLo, holdHi] = s.drive({1.0f, 0.0f, 0.0f, false}, 3.0f);
    EXPECT_GE(holdLo, maxKmh * 0.97f);
    EXPECT_LE(holdHi, maxKmh * 1.02f);
    EXPECT_GT(s.world.pose(s.car->body()).position.z, 50.0f);  // forward is +Z
    (void)lo;
  }
}

TEST(PhysicsVehicle, NegativeThrottleBrakesThenReversesOnlyWhenAllowed) {
  for (bool reverseAllowed : {true, false}) {
    SCOPED_TRACE(reverseAllowed);
    VehicleDesc d;
    d.reverseAllowed = reverseAllowed;
    d.maxSpeedKmh = 50.0f;
    CarScene s(d);
    s.drive({1.0f, 0.0f, 0.0f, false}, 4.0f);
    ASSERT_GT(s.car->signedSpeedKmh(), 40.0f);
    // Braking phase: the car slows while still rolling forwards.
    auto [brakeLo, brakeHi] = s.drive({-1.0f, 0.0f, 0.0f, false}, 0.5f);
    EXPECT_LT(brakeHi, 50.0f * 1.02f);
    EXPECT_GT(brakeLo, 0.0f);
    auto [lo, hi] = s.drive({-1.0f, 0.0f, 0.0f, false}, 6.0f);
    if (reverseAllowed) {
      EXPECT_LT(s.car->signedSpeedKmh(), -20.0f);
      EXPECT_GE(lo, -50.0f * 1.02f);
    } else {
      EXPECT_GE(lo, -1.0f);
      EXPECT_NEAR(s.car->signedSpeedKmh(), 0.0f, 0.5f);
    }
    (void)hi;
  }
}

TEST(PhysicsVehicle, HighChassisDragHoldsTheCarAlmostStill) {
  for (float drag : {50.0f, 100.0f}) {
    SCOPED_TRACE(drag);
    CarScene s;
    s.drive({1.0f, 0.0f, 0.0f, false}, 3.0f);
    ASSERT_GT(s.car->signedSpeedKmh(), 30.0f);
    s.world.setLinearDrag(s.car->body(), drag);
    s.drive({1.0f, 0.0f, 0.0f, false}, 1.0f);  // full throttle the whole time
    EXPECT_LT(std::fabs(s.car->signedSpeedKmh()), 3.0f);
    const Vec3 at = s.world.pose(s.car->body()).position;
    s.drive({1.0f, 0.0f, 0.0f, false}, 1.0f);
    EXPECT_LT(Vec3::distance(at, s.world.pose(s.car->body()).position), 1.0f);
  }
}

TEST(PhysicsVehicle, SteeringRightTurnsRightAndBrakesStop) {
  VehicleDesc d;
  d.maxSpeedKmh = 20.0f;  // slow enough for the tyres to hold a full-lock circle
  CarScene s(d);
  s.drive({1.0f, 1.0f, 0.0f, false}, 1.5f);
  const Pose p = s.world.pose(s.car->body());
  EXPECT_GT(p.position.x, 1.0f);
  EXPECT_GT((p.rotation * Vec3::forward()).x, 0.5f);
  // Drawn wheels: the axle (wheel right) is untouched by spin, and the steered front pair turns
  // it by the full 30 degrees towards the back, the rear pair not at all.
  for (int i = 0; i < 4; ++i) {
    const Vec3 axle = p.rotation.inverse() * (s.car->wheelPose(i).rotation * Vec3::right());
    EXPECT_NEAR(axle.z, i < 2 ? -0.5f : 0.0f, 0.02f) << "wheel " << i;
  }
  s.drive({0.0f, 0.0f, 1.0f, false}, 3.0f);
  EXPECT_NEAR(s.car->signedSpeedKmh(), 0.0f, 0.5f);
  s.drive({1.0f, 0.0f, 0.0f, true}, 1.0f);  // handbrake holds the rear wheels against the engine
  EXPECT_LT(s.car->signedSpeedKmh(), 15.0f);
}

TEST(PhysicsVehicle, VehicleOnAnExistingBodyAndItsRemoval) {
  PhysicsWorld world;
  world.createBody(test::groundPlane());
  BodyDesc chassis = VehicleDesc::defaultChassis();
  chassis.pose.position = {0.0f, 0.8f, 0.0f};
  BodyId body = world.createBody(chassis);
  {
    VehicleDesc d;
    d.body = body;
    Vehicle car(world, d);
    EXPECT_EQ(car.body(), body);
    car.setInput({1.0f, 0.0f, 0.0f, false});
    test::stepFor(world, 1.0f);
    EXPECT_GT(car.signedSpeedKmh(), 5.0f);
    world.destroyBody(body);  // the car goes inert, it does not crash
    test::stepFor(world, 0.1f);
    EXPECT_EQ(car.wheelCount(), 0);
  }
  {
    Vehicle owned(world, VehicleDesc{});
    EXPECT_EQ(world.bodyCount(), 2u);
  }
  EXPECT_EQ(world.bodyCount(), 1u);  // its own chassis went with it
}

TEST(PhysicsVehicle, CarsAndBoatsOutlivingTheirWorldGoInert) {
  auto world = std::make_unique<PhysicsWorld>();
  world->createBody(test::groundPlane());
  Vehicle car(*world, VehicleDesc{});
  BoatDesc boatDesc;
  boatDesc.hull.pose.position = {10.0f, 0.0f, 0.0f};
  Boat boat(*world, boatDesc);
  test::stepFor(*world, 0.2f);
  world.reset();
  car.setInput({1.0f, 0.0f, 0.0f, false});
  EXPECT_EQ(car.signedSpeedKmh(), 0.0f);
  EXPECT_EQ(car.wheelCount(), 0);
  EXPECT_EQ(boat.signedSpeedKmh(), 0.0f);
}

struct BoatScene {
  PhysicsWorld world;
  std::unique_ptr<Boat> boat;
  explicit BoatScene(BoatDesc desc = {}) {
    desc.waterHeight = 1.0f;
    desc.hull.pose.position = {0.0f, 3.0f, 0.0f};
    boat = std::make_unique<Boat>(world, desc);
  }
};

TEST(PhysicsBoat, FloatsAtItsDraftAndSettles) {
  BoatScene s;
  test::stepFor(s.world, 8.0f);
  const Pose p = s.world.pose(s.boat->body());
  // Float points sit 0.4 m below the origin and 0.3 m under water.
  EXPECT_NEAR(p.position.y, 1.0f - 0.3f + 0.4f, 0.05f);
  EXPECT_LT(std::fabs(s.world.velocity(s.boat->body()).y), 0.05f);
  EXPECT_LT(Quat::angle(p.rotation, Quat::identity()), 1.0f);
  EXPECT_TRUE(s.boat->inWater());
}

TEST(PhysicsBoat, ThrustRudderTopSpeedAndReverseRules) {
  for (bool reverseAllowed : {true, false}) {
    SCOPED_TRACE(reverseAllowed);
    BoatDesc d;
    d.reverseAllowed = reverseAllowed;
    BoatScene s(d);
    test::stepFor(s.world, 3.0f);
    s.boat->setInput(1.0f, 0.0f);
    float hi = 0.0f;
    for (int i = 0; i < 750; ++i) {
      s.world.step(kDt);
      hi = std::max(hi, s.boat->signedSpeedKmh());
    }
    EXPECT_LE(hi, 40.0f * 1.02f);
    EXPECT_GE(s.boat->signedSpeedKmh(), 40.0f * 0.95f);
    EXPECT_GT(s.world.pose(s.boat->body()).position.z, 50.0f);

    s.boat->setInput(1.0f, 1.0f);
    test::stepFor(s.world, 1.5f);
    EXPECT_GT((s.world.pose(s.boat->body()).rotation * Vec3::forward()).x, 0.2f);  // turned right

    s.boat->setInput(-1.0f, 0.0f);
    float lo = 100.0f;
    for (int i = 0; i < 500; ++i) {
      s.world.step(kDt);
      lo = std::min(lo, s.boat->signedSpeedKmh());
    }
    if (reverseAllowed)
      EXPECT_LT(s.boat->signedSpeedKmh(), -10.0f);
    else
      EXPECT_GE(lo, -1.0f);
  }
}

}  // namespace
}  // namespace rm::physics
