// Replays must match bit for bit: the same inputs give the same poses and the same events.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/physics/Boat.h"
#include "engine/physics/Vehicle.h"
#include "physics/PhysicsTestSupport.h"

namespace rm::physics {
namespace {

std::uint64_t mix(std::uint64_t h, float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return (h ^ bits) * 1099511628211ull;  // FNV-1a over the raw bits
}

// A busy little scene: a pile of boxes, a car driving into it, a boat, a trigger zone, a joint.
std::uint64_t runScene(float steerInput) {
  PhysicsWorld world;
  std::vector<BodyId> bodies;
  bodies.push_back(world.createBody(test::groundPlane()));
  for (int i = 0; i < 30; ++i) {
    BodyDesc d =
        test::dynamicBox({(i % 5) * 1.1f - 2.2f, 0.5f + (i / 5) * 1.05f, 12.0f}, {0.5f, 0.5f, 0.5f}, 20.0f);
    d.pose.rotation = Quat::euler(0.0f, i * 7.0f, 0.0f);
    bodies.push_back(world.createBody(d));
  }
  BodyDesc zone = test::staticBox({0.0f, 1.0f, 6.0f}, {3.0f, 1.0f, 1.0f});
  zone.isTrigger = true;
  bodies.push_back(world.createBody(zone));
  world.addFixedJoint(bodies[1], bodies[2]);
  VehicleDesc car;
  car.chassis.pose.position = {0.0f, 0.8f, 0.0f};
  Vehicle vehicle(world, car);
  bodies.push_back(vehicle.body());
  BoatDesc boatDesc;
  boatDesc.waterHeight = -1.0f;  // below the ground: it falls onto it and never floats
  boatDesc.hull.pose.position = {20.0f, 3.0f, 0.0f};
  Boat boat(world, boatDesc);
  bodies.push_back(boat.body());

  std::uint64_t h = 1469598103934665603ull;
  for (int step = 0; step < 300; ++step) {
    vehicle.setInput({1.0f, steerInput, 0.0f, false});
    boat.setInput(1.0f, 0.5f);
    world.step(test::kDt);
    for (const ContactEvent& e : world.contactEvents()) {
      h = mix(h, static_cast<float>(e.kind));
      h = mix(h, static_cast<float>(e.a.index));
      h = mix(h, e.point.x);
    }
  }
  for (BodyId id : bodies) {
    const Pose p = world.pose(id);
    for (float f :
         {p.position.x, p.position.y, p.position.z, p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w})
      h = mix(h, f);
  }
  return h;
}

TEST(PhysicsDeterminism, SameInputsGiveBitIdenticalPoses) {
  const std::uint64_t first = runScene(0.1f);
  EXPECT_EQ(runScene(0.1f), first);
  EXPECT_EQ(runScene(0.1f), first);
  EXPECT_NE(runScene(0.1001f), first);  // the hash does see the simulation
}

}  // namespace
}  // namespace rm::physics
