// Body motion as the game tunes it: drag, force modes, explosions, teleports, motion types, handles.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/PhysicsWorld.h"
#include "physics/PhysicsTestSupport.h"

namespace rm::physics {
namespace {

using test::kDt;

// Each test creates bodies in a PhysicsWorld of its own, acts on them through their BodyId and
// reads the result back, before or after stepping. This ball has neither gravity nor angular drag,
// so a change of velocity can be traced to the call under test; its mass of 2 kg makes a missing
// or doubled division by mass show. Instant changes are read right after the call, continuous ones
// after step(), and the expected values are worked out from mass, inertia and kDt.
BodyDesc floatingBall(float mass = 2.0f) {
  BodyDesc d;
  d.shapes = {ShapeDesc::sphere(0.5f)};
  d.mass = mass;
  d.useGravity = false;
  d.angularDrag = 0.0f;
  return d;
}

// The speed bounds are kept apart from the exact formula in the test, so that a change to the
// formula still has to respect the feel they describe.
struct DragCase {
  float drag;
  float minSpeed;  // after one second from 10 m/s
  float maxSpeed;
};

TEST(PhysicsBodies, LinearAndAngularDragFollowTheDesignersScale) {
  const DragCase cases[] = {
      {0.0f, 10.0f, 10.0f},   // free
      {0.01f, 9.85f, 10.0f},  // barely slows: 1% in a second
      {1.0f, 3.0f, 4.0f},     // about 1/e per second
      {10.0f, 0.0f, 0.01f},   // slows hard
      {50.0f, 0.0f, 1e-6f},   // holds still
      {100.0f, 0.0f, 1e-6f},
  };
  for (const DragCase& c : cases) {
    SCOPED_TRACE(c.drag);
    PhysicsWorld world;
    BodyDesc d = floatingBall();
    d.linearDrag = c.drag;
    d.angularDrag = c.drag;
    BodyId id = world.createBody(d);
    world.setVelocity(id, {10.0f, 0.0f, 0.0f});
    world.setAngularVelocity(id, {0.0f, 10.0f, 0.0f});
    test::stepFor(world, 1.0f);
    // Each of the 50 steps divides the speed by 1 + drag * kDt. Drag 1 gives 10 / 1.02^50, about
    // 3.7 m/s; drag 50 halves it every step. The divisor keeps the speed from changing sign, where
    // a factor of 1 - drag * kDt would be 0 at drag 50 and -1 at drag 100.
    const float expected = 10.0f * std::pow(1.0f / (1.0f + c.drag * kDt), 50.0f);
    EXPECT_NEAR(world.velocity(id).x, expected, 1e-4f + expected * 1e-4f);
    EXPECT_GE(world.velocity(id).x, c.minSpeed);
    EXPECT_LE(world.velocity(id).x, c.maxSpeed + 1e-5f);
    EXPECT_NEAR(world.angularVelocity(id).y, expected, 1e-4f + expected * 1e-4f);
  }
}

// One row is one call, read three times: at once, after one step and after two.
struct ForceCase {
  ForceMode mode;
  bool torque;
  float instant;    // velocity right after the call
  float afterStep;  // after one step
  float afterTwo;   // continuous modes act for one step only
};

// Force and Impulse are divided by mass or inertia, Acceleration and VelocityChange are not. A
// force of 10 on 2 kg gives 5 m/s2, 0.1 m/s after a step; an impulse of 10 gives 5 m/s at once. A
// torque impulse of 1 over 0.2 gives 5 rad/s.
TEST(PhysicsBodies, ForceModesOnAKnownMass) {
  // Ball of 2 kg, radius 0.5: inertia 0.4 * m * r^2 = 0.2. Push of 10 along X (or torque 1 about Y).
  const ForceCase cases[] = {
      {ForceMode::Force, false, 0.0f, 10.0f / 2.0f * kDt, 10.0f / 2.0f * kDt},
      {ForceMode::Acceleration, false, 0.0f, 10.0f * kDt, 10.0f * kDt},
      {ForceMode::Impulse, false, 5.0f, 5.0f, 5.0f},
      {ForceMode::VelocityChange, false, 10.0f, 10.0f, 10.0f},
      {ForceMode::Force, true, 0.0f, 1.0f / 0.2f * kDt, 1.0f / 0.2f * kDt},
      {ForceMode::Acceleration, true, 0.0f, 1.0f * kDt, 1.0f * kDt},
      {ForceMode::Impulse, true, 5.0f, 5.0f, 5.0f},
      {ForceMode::VelocityChange, true, 1.0f, 1.0f, 1.0f},
  };
  for (const ForceCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.mode)
                                    << (c.torque ? " torque" : " force"));
    PhysicsWorld world;
    BodyId id = world.createBody(floatingBall());
    auto read = [&] { return c.torque ? world.angularVelocity(id).y : world.velocity(id).x; };
    if (c.torque)
      world.addTorque(id, {0.0f, 1.0f, 0.0f}, c.mode);
    else
      world.addForce(id, {10.0f, 0.0f, 0.0f}, c.mode);
    EXPECT_NEAR(read(), c.instant, 1e-5f);
    world.step(kDt);
    EXPECT_NEAR(read(), c.afterStep, 1e-4f);
    // No new push is made before this step, so a force left over from the first one would show as
    // a doubled velocity.
    world.step(kDt);
    EXPECT_NEAR(read(), c.afterTwo, 1e-4f);
  }
}

TEST(PhysicsBodies, RelativeAndOffCentreForces) {
  PhysicsWorld world;
  BodyDesc d = floatingBall();
  d.pose.rotation = Quat::euler(0.0f, 90.0f, 0.0f);  // local forward now points along world +X
  BodyId id = world.createBody(d);
  world.addRelativeForce(id, {0.0f, 0.0f, 4.0f}, ForceMode::VelocityChange);
  EXPECT_NEAR(world.velocity(id).x, 4.0f, 1e-5f);
  EXPECT_NEAR(world.velocity(id).z, 0.0f, 1e-5f);
  world.addRelativeTorque(id, {1.0f, 0.0f, 0.0f}, ForceMode::VelocityChange);  // local right = world -Z
  EXPECT_NEAR(world.angularVelocity(id).z, -1.0f, 1e-5f);

  // An impulse at the top of a ball both moves and spins it: r x J = (0, 0, -0.5), over I = 0.2.
  PhysicsWorld world2;
  BodyId ball = world2.createBody(floatingBall());
  world2.addForceAtPosition(ball, {1.0f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f}, ForceMode::Impulse);
  // Impulse over mass, 1 / 2: striking off centre takes nothing from the linear part.
  EXPECT_NEAR(world2.velocity(ball).x, 0.5f, 1e-5f);
  EXPECT_NEAR(world2.angularVelocity(ball).z, -2.5f, 1e-4f);
}

TEST(PhysicsBodies, ExplosionFallsOffWithDistanceAndLiftsWithUpwardsModifier) {
  PhysicsWorld world;
  BodyDesc d = floatingBall(1.0f);
  d.pose.position = {2.0f, 0.0f, 0.0f};
  BodyId near = world.createBody(d);
  d.pose.position = {6.0f, 0.0f, 0.0f};
  BodyId far = world.createBody(d);
  d.pose.position = {12.0f, 0.0f, 0.0f};
  BodyId outside = world.createBody(d);
  // The push falls off linearly with the distance to the body's centre: 8 at 2 m, 4 at 6 m, which
  // is also the speed at 1 kg. At 12 m the factor would be -0.2, so beyond the radius the push
  // must be dropped or it would pull inwards.
  for (BodyId id : {near, far, outside})
    world.addExplosionForce(id, 10.0f, {}, 10.0f, 0.0f, ForceMode::Impulse);
  EXPECT_NEAR(world.velocity(near).x, 10.0f * (1.0f - 2.0f / 10.0f), 1e-4f);
  EXPECT_NEAR(world.velocity(far).x, 10.0f * (1.0f - 6.0f / 10.0f), 1e-4f);
  EXPECT_EQ(world.velocity(outside), Vec3{});

  BodyId lifted = world.createBody(floatingBall(1.0f));
  world.setPose(lifted, {{3.0f, 0.0f, 0.0f}, Quat::identity()});
  // The modifier bends only the direction. The strength still uses the true distance of 3 m, 10 *
  // (1 - 3 / 10) = 7; measured from the lowered centre, 4.24 m away, it would be about 5.8.
  world.addExplosionForce(lifted, 10.0f, {}, 10.0f, 3.0f, ForceMode::VelocityChange);
  const Vec3 v = world.velocity(lifted);
  EXPECT_NEAR(v.x, v.y, 1e-4f);  // apparent centre 3 m below: a 45 degree push
  EXPECT_NEAR(v.length(), 7.0f, 1e-4f);
}

TEST(PhysicsBodies, TeleportKeepsVelocityAndKinematicMoveCarriesVelocity) {
  PhysicsWorld world;
  BodyId ball = world.createBody(floatingBall());
  world.setVelocity(ball, {1.0f, 0.0f, 0.0f});
  const Pose target{{5.0f, 6.0f, 7.0f}, Quat::euler(0.0f, 45.0f, 0.0f)};
  world.setPose(ball, target);
  EXPECT_EQ(world.pose(ball).position, target.position);
  EXPECT_LT(Quat::angle(world.pose(ball).rotation, target.rotation), 0.01f);
  world.step(kDt);
  // The velocity stays along world X although the teleport turned the ball by 45 degrees.
  EXPECT_NEAR(world.pose(ball).position.x, 5.0f + kDt, 1e-5f);

  BodyDesc k = test::dynamicBox({});
  k.isKinematic = true;
  BodyId platform = world.createBody(k);
  world.step(kDt);
  world.setPose(platform, {{10.0f, 0.0f, 0.0f}, Quat::identity()});
  world.step(kDt);
  EXPECT_EQ(world.velocity(platform), Vec3{});  // teleports do not fling what they touch
  // Unlike setPose(), this spreads the move over the next step: 0.1 m in 0.02 s is 5 m/s, and the
  // platform arrives when the step ends.
  world.moveKinematic(platform, {{10.1f, 0.0f, 0.0f}, Quat::identity()});
  world.step(kDt);
  EXPECT_NEAR(world.velocity(platform).x, 0.1f / kDt, 1e-3f);
  EXPECT_NEAR(world.pose(platform).position.x, 10.1f, 1e-5f);
}

TEST(PhysicsBodies, MotionTypeGravityAndMassChangeAtRunTime) {
  PhysicsWorld world;
  BodyId box = world.createBody(test::dynamicBox({0.0f, 10.0f, 0.0f}));
  world.setKinematic(box, true);
  test::stepFor(world, 0.5f);
  EXPECT_FLOAT_EQ(world.pose(box).position.y, 10.0f);  // kinematic ignores gravity
  world.setKinematic(box, false);
  world.setUseGravity(box, false);
  // Fall speed gathered while kinematic would show here as drift, since gravity is now off.
  test::stepFor(world, 0.5f);
  EXPECT_FLOAT_EQ(world.pose(box).position.y, 10.0f);
  world.setUseGravity(box, true);
  world.step(kDt);
  EXPECT_NEAR(world.velocity(box).y, -9.81f * kDt, 1e-4f);

  world.setMass(box, 4.0f);
  world.setVelocity(box, {});
  world.addForce(box, {4.0f, 0.0f, 0.0f}, ForceMode::Impulse);
  EXPECT_NEAR(world.velocity(box).x, 1.0f, 1e-5f);
  world.setMass(box, 0.0f);  // static now: forces do nothing, gravity does nothing
  world.addForce(box, {4.0f, 0.0f, 0.0f}, ForceMode::Impulse);
  const Vec3 before = world.pose(box).position;
  // The box had 1 m/s along X when its mass became 0; had that speed survived, it would slide 0.2
  // m in this time.
  test::stepFor(world, 0.2f);
  EXPECT_EQ(world.pose(box).position, before);

  world.setGravity({0.0f, 0.0f, 0.0f});
  // A mass above 0 makes the box dynamic again. Its own gravity flag is still on, so it is the
  // world's zero gravity that keeps it at rest.
  world.setMass(box, 1.0f);
  world.setVelocity(box, {});
  test::stepFor(world, 0.2f);
  EXPECT_EQ(world.velocity(box), Vec3{});
}

TEST(PhysicsBodies, StaleHandlesNeverReachANewBody) {
  PhysicsWorld world;
  int userA = 0, userB = 0;
  BodyDesc d = floatingBall();
  d.user = &userA;
  BodyId a = world.createBody(d);
  EXPECT_EQ(world.user(a), &userA);
  world.destroyBody(a);
  d.user = &userB;
  BodyId b = world.createBody(d);
  EXPECT_EQ(b.index, a.index);     // the slot is reused...
  EXPECT_FALSE(world.isValid(a));  // ...under a new generation
  EXPECT_EQ(world.user(a), nullptr);
  // A write through the old handle is ignored; going by the index alone, it would have set the
  // speed of b.
  world.setVelocity(a, {1.0f, 0.0f, 0.0f});
  EXPECT_EQ(world.velocity(b), Vec3{});
  EXPECT_EQ(world.bodyCount(), 1u);
  EXPECT_FALSE(world.isValid(BodyId{}));
}

TEST(PhysicsBodies, ShapesRestOnTheirSurfaces) {
  // Every shape kind as ground, with a ball dropped on it: it must come to rest on top.
  std::vector<float> heights(5 * 5, 1.0f);
  const std::vector<Vec3> verts = {{-5, 1, -5}, {5, 1, -5}, {5, 1, 5}, {-5, 1, 5}};
  // Wound so that the cross product of the edges points to +Y, the side the ball lands on.
  const std::vector<std::uint32_t> tris = {0, 2, 1, 0, 3, 2};
  // Each ground has its top at y = 1, so one resting height of 1 + 0.5 serves for all. The
  // heightfield's five samples a side, 2.5 m apart, span 10 m, and its pose shifts them to -5..5.
  const ShapeDesc grounds[] = {
      ShapeDesc::plane(Vec3::up(), 1.0f),
      ShapeDesc::box({5.0f, 0.5f, 5.0f}, Pose{{0.0f, 0.5f, 0.0f}, Quat::identity()}),
      ShapeDesc::heightfield(5, 5, 2.5f, heights, Pose{{-5.0f, 0.0f, -5.0f}, Quat::identity()}),
      ShapeDesc::mesh(verts, tris),
  };
  for (const ShapeDesc& g : grounds) {
    SCOPED_TRACE(static_cast<int>(g.type));
    PhysicsWorld world;
    BodyDesc ground;
    ground.shapes = {g};
    ground.mass = 0.0f;
    world.createBody(ground);
    BodyDesc ball;
    ball.shapes = {ShapeDesc::sphere(0.5f)};
    // Off the origin, where heightfield samples and the mesh's diagonal lie, so the ball meets the
    // inside of a triangle there. The 2.5 m fall takes about 0.7 s, and the rest of the 3 s is for
    // settling.
    ball.pose.position = {0.3f, 4.0f, 0.2f};
    BodyId id = world.createBody(ball);
    test::stepFor(world, 3.0f);
    EXPECT_NEAR(world.pose(id).position.y, 1.5f, 0.05f);
  }

  // A capsule stands on its tips: height is tip to tip.
  PhysicsWorld world;
  world.createBody(test::groundPlane());
  BodyDesc c;
  c.shapes = {ShapeDesc::capsule(0.25f, 2.0f)};
  c.pose.position = {0.0f, 1.2f, 0.0f};
  // An upright capsule is an unstable balance; heavy angular drag keeps it from tipping over
  // during the second.
  c.angularDrag = 100.0f;
  BodyId capsule = world.createBody(c);
  test::stepFor(world, 1.0f);
  // Half of the 2 m height. If the round ends came on top of it, the centre would rest at 1.25.
  EXPECT_NEAR(world.pose(capsule).position.y, 1.0f, 0.05f);
}

}  // namespace
}  // namespace rm::physics
