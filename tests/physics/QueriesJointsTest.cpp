// Ray queries (mask, distance, triggers) and fixed joints.
#include <gtest/gtest.h>

#include "engine/physics/PhysicsWorld.h"
#include "physics/PhysicsTestSupport.h"

namespace rm::physics {
namespace {

using test::kDt;

// Checks ray queries against a small fixed scene and a heightfield, then fixed joints between two
// bodies. RayScene places a trigger zone in front of a solid wall along +z, above a ground plane,
// and keeps their ids so that a hit can be compared with the body it should be. The ray tests
// query it without stepping the world first. The joint tests do step: they hold a body through a
// joint, end the joint by removal or by destroying a body, and expect a fall.
struct RayScene {
  PhysicsWorld world;
  int wallTag = 0;
  BodyId wall, zone, ground;
  RayScene() {
    BodyDesc w = test::staticBox({0.0f, 1.0f, 5.0f}, {2.0f, 2.0f, 0.5f});  // front face at z = 4.5
    w.layer = 3;
    w.user = &wallTag;
    wall = world.createBody(w);
    BodyDesc z = test::staticBox({0.0f, 1.0f, 2.0f}, {1.0f, 1.0f, 0.5f});  // front face at z = 1.5
    z.isTrigger = true;
    zone = world.createBody(z);
    ground = world.createBody(test::groundPlane());
  }
};

TEST(PhysicsQueries, RaycastHonoursMaskDistanceAndTriggers) {
  RayScene s;
  // At height 1 a ray along z passes through the middle of the zone and the wall and runs parallel
  // to the ground, so the ground is never a candidate.
  const Vec3 origin{0.0f, 1.0f, 0.0f};
  struct Case {
    const char* name;
    float maxDistance;
    std::uint32_t mask;
    bool hitTriggers;
    // A default id, which is not valid, stands for a miss; the loop compares valid() with whether
    // a hit came back.
    BodyId expected;
    float distance;
  };
  // With the wall masked out the ray finds nothing, because the zone is a trigger and was not
  // asked for. In the next row triggers are on, yet the zone is skipped since it is not on layer
  // 3.
  const Case cases[] = {
      {"nearest solid", 100.0f, kAllLayers, false, s.wall, 4.5f},
      {"trigger when asked", 100.0f, kAllLayers, true, s.zone, 1.5f},
      {"wall layer masked out", 100.0f, ~(1u << 3), false, {}, 0.0f},
      {"only the wall layer", 100.0f, 1u << 3, true, s.wall, 4.5f},
      {"too short", 4.4f, kAllLayers, false, {}, 0.0f},
      {"just long enough", 4.6f, kAllLayers, false, s.wall, 4.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The direction has length 3 on purpose. Distances must still come out in metres: if they were
    // scaled by it, the wall would be reported at 1.5 instead of 4.5.
    std::optional<RayHit> hit =
        s.world.raycast(origin, {0.0f, 0.0f, 3.0f}, c.maxDistance, c.mask, c.hitTriggers);
    ASSERT_EQ(hit.has_value(), c.expected.valid());
    if (!hit) continue;
    EXPECT_EQ(hit->body, c.expected);
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
    // The ray starts at z = 0 and runs along +z, so the hit's z equals its distance.
    EXPECT_NEAR(hit->point.z, c.distance, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
  }
  // Mask and trigger flag are left at their defaults, which must pass over the nearer zone and
  // reach the wall.
  std::optional<RayHit> wallHit = s.world.raycast(origin, Vec3::forward(), 10.0f);
  ASSERT_TRUE(wallHit);
  EXPECT_EQ(wallHit->user, &s.wallTag);

  std::optional<RayHit> down = s.world.raycast({0.0f, 3.0f, -3.0f}, Vec3::down(), 10.0f);
  ASSERT_TRUE(down);
  EXPECT_EQ(down->body, s.ground);
  EXPECT_NEAR(down->normal.y, 1.0f, 1e-4f);
}

TEST(PhysicsQueries, RaycastAllListsEveryBodyNearestFirst) {
  RayScene s;
  std::vector<RayHit> hits =
      s.world.raycastAll({0.0f, 1.0f, 0.0f}, Vec3::forward(), 100.0f, kAllLayers, true);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].body, s.zone);
  EXPECT_EQ(hits[1].body, s.wall);
  EXPECT_LT(hits[0].distance, hits[1].distance);
  // The defaults drop the trigger here too, leaving only the wall.
  EXPECT_EQ(s.world.raycastAll({0.0f, 1.0f, 0.0f}, Vec3::forward(), 100.0f).size(), 1u);
  // A teleported body is found where it now is, before any step.
  s.world.setPose(s.wall, {{0.0f, 1.0f, 20.0f}, Quat::identity()});
  std::optional<RayHit> hit = s.world.raycast({0.0f, 1.0f, 0.0f}, Vec3::forward(), 100.0f);
  ASSERT_TRUE(hit);
  // The wall's centre is now at z = 20 and its half depth is 0.5, so the front face is at 19.5.
  EXPECT_NEAR(hit->distance, 19.5f, 1e-3f);
}

TEST(PhysicsQueries, HeightfieldSamplesSitWhereTheGridSays) {
  // A tilted plane as samples, heights[z * width + x] = 0.5 x + z (grid units), so any
  // triangulation gives the same surface and a wrong layout or offset shows at once.
  constexpr int kW = 4, kD = 3;
  constexpr float kCell = 2.0f;
  std::vector<float> heights(kW * kD);
  for (int z = 0; z < kD; ++z)
    for (int x = 0; x < kW; ++x) heights[z * kW + x] = 0.5f * x + 1.0f * z;
  PhysicsWorld world;
  BodyDesc d;
  d.mass = 0.0f;
  d.shapes = {ShapeDesc::heightfield(kW, kD, kCell, heights, Pose{{10.0f, 0.0f, 5.0f}, Quat::identity()})};
  world.createBody(d);
  // For the first sample the ray drops at x = 11, z = 6 and must meet height 0.5 * 0.5 + 0.5 =
  // 0.75. The third has x = 2.9, beyond the last row index 2, so swapping width and depth would
  // miss the grid.
  const Vec2 samples[] = {{0.5f, 0.5f}, {1.5f, 0.5f}, {2.9f, 1.9f}, {0.1f, 1.2f}};  // grid units
  for (Vec2 g : samples) {
    SCOPED_TRACE(testing::Message() << g.x << ", " << g.y);
    std::optional<RayHit> hit =
        world.raycast({10.0f + g.x * kCell, 50.0f, 5.0f + g.y * kCell}, Vec3::down(), 100.0f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 0.5f * g.x + g.y, 1e-3f);
  }
  // The grid starts at its pose and extends from x = 10 to 16. Were it centred there, it would
  // span x = 7 to 13 and this ray would hit.
  EXPECT_FALSE(world.raycast({9.0f, 50.0f, 6.0f}, Vec3::down(), 100.0f));  // off the grid
}

TEST(PhysicsJoints, FixedJointCarriesABodyAndLetsGo) {
  PhysicsWorld world;
  BodyDesc carrierDesc = test::dynamicBox({0.0f, 5.0f, 0.0f}, {1.0f, 0.2f, 1.0f});
  carrierDesc.isKinematic = true;
  BodyId carrier = world.createBody(carrierDesc);
  BodyDesc cargoDesc = test::dynamicBox({0.0f, 3.5f, 0.0f}, {0.3f, 0.3f, 0.3f}, 50.0f);
  cargoDesc.pose.rotation = Quat::euler(0.0f, 30.0f, 0.0f);
  BodyId cargo = world.createBody(cargoDesc);
  // The bodies do not touch, so only the joint can hold the cargo; it keeps the relative pose they
  // have at this moment, including the 30 degree yaw.
  JointId joint = world.addFixedJoint(carrier, cargo);
  ASSERT_TRUE(world.isValid(joint));

  // Fly the carrier 10 m sideways and turn it; the cargo hangs 1.5 m below in the same relative pose.
  for (int i = 1; i <= 100; ++i) {
    const float t = i / 100.0f;
    world.moveKinematic(carrier, {{10.0f * t, 5.0f, 0.0f}, Quat::euler(0.0f, 90.0f * t, 0.0f)});
    world.step(kDt);
  }
  // Gives any swing left by the abrupt stop half a second to die down before the poses are
  // compared.
  test::stepFor(world, 0.5f);
  const Pose c = world.pose(carrier);
  const Pose p = world.pose(cargo);
  EXPECT_LT(Vec3::distance(p.position, c.position + Vec3{0.0f, -1.5f, 0.0f}), 0.05f);
  // The carrier's final 90 degrees plus the cargo's own 30 make 120. The offset straight down is
  // unaffected by a turn about y.
  EXPECT_LT(Quat::angle(p.rotation, Quat::euler(0.0f, 120.0f, 0.0f)), 2.0f);

  world.removeJoint(joint);
  EXPECT_FALSE(world.isValid(joint));
  test::stepFor(world, 0.5f);
  // Half a second of free fall is about 1.2 m, from 3.5 to roughly 2.3.
  EXPECT_LT(world.pose(cargo).position.y, 2.5f);  // dropped
}

TEST(PhysicsJoints, DestroyingABodyRemovesItsJoints) {
  PhysicsWorld world;
  BodyDesc anchorDesc = test::staticBox({0.0f, 5.0f, 0.0f}, {0.5f, 0.5f, 0.5f});
  BodyId anchor = world.createBody(anchorDesc);
  BodyId hanging = world.createBody(test::dynamicBox({0.0f, 3.0f, 0.0f}));
  JointId joint = world.addFixedJoint(anchor, hanging);
  test::stepFor(world, 0.5f);
  EXPECT_NEAR(world.pose(hanging).position.y, 3.0f, 0.02f);
  world.destroyBody(anchor);
  // The joint id must become invalid as soon as the body goes, without a step in between.
  EXPECT_FALSE(world.isValid(joint));
  test::stepFor(world, 0.5f);
  EXPECT_LT(world.pose(hanging).position.y, 2.0f);
  // The anchor's id is stale by now, so asking for a joint with it must return an invalid id.
  EXPECT_FALSE(world.addFixedJoint(anchor, hanging).valid());
}

}  // namespace
}  // namespace rm::physics
