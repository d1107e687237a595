// Navigation agents through scenes: straight-line moves over the physics ground, turning, stopping.
#include <gtest/gtest.h>

#include "platform/Game.h"
#include "support/TestGame.h"

using namespace rm;

namespace {

// Each test loads the same small scene, gives the agent on "Unit" a destination, runs a fixed
// number of frames and compares the transform with a position worked out by hand. At speed 2 and a
// step of 0.125 s a frame covers 0.25 m, so four frames make a metre. Flags and destinations are
// changed between the runs of frames, on one agent that keeps its state throughout the test.
constexpr float kDt = 0.125f;

// Flat ground with a 1 m high platform from x = 4 to 8; the unit has a body of its own under the
// ground ray's start.
const char* kScene = R"({"objects": [
  {"name": "Ground", "components": [{"type": "PlaneCollider"}]},
  {"name": "Platform", "position": [6, 0.5, 0], "components": [{"type": "BoxCollider", "size": [4, 1, 4]}]},
  {"name": "Unit", "components": [{"type": "SphereCollider", "center": [0, 0.8, 0], "radius": 0.5},
                                 {"type": "NavAgent", "speed": 2, "angularSpeed": 120, "stoppingDistance": 0.5}]}]})";

}  // namespace

TEST(NavAgent, WalksStraightOverTheGroundTurningToItsWayAndStopsShort) {
  test::TestGame game("S", kScene);
  ASSERT_TRUE(game.start("S"));
  auto& agent = game.component<NavAgent>("Unit");
  Transform& unit = game.find("Unit")->transform();
  EXPECT_FALSE(agent.hasPath());
  agent.setDestination({6, 0, 0});
  EXPECT_FLOAT_EQ(agent.remainingDistance(), 6.0f);
  // 3 frames * 0.125 s * 120 degrees = 45 of the 90 degrees from +Z to +X.
  game.frames(3, kDt);
  EXPECT_NEAR(unit.forward().x, std::sin(45.0f * kDeg2Rad), 1e-4f) << "turning at 120 degrees a second";
  // Eight frames in all, one second: the full 2 m are covered, so turning does not hold up the
  // walk.
  game.frames(5, kDt);
  EXPECT_NEAR(unit.position().x, 2.0f, 1e-4f);
  EXPECT_NEAR(unit.position().y, 0.0f, 1e-4f);
  EXPECT_NEAR(unit.forward().x, 1.0f, 1e-4f) << "faces its way";
  EXPECT_NEAR(agent.velocity().x, 2.0f, 1e-3f);
  // Twenty frames would cover 5 m and reach x = 7; the halt comes at 6 - 0.5 = 5.5.
  game.frames(20, kDt);
  EXPECT_NEAR(unit.position().x, 5.5f, 1e-4f) << "halts at the stopping distance";
  EXPECT_NEAR(unit.position().y, 1.0f, 1e-3f) << "up on the platform: the ground ray passed its own body";
  // The unit stands 1 m above the destination's height, yet 0.5 remains: the distance is measured
  // on the flat.
  EXPECT_NEAR(agent.remainingDistance(), 0.5f, 1e-4f);
  EXPECT_EQ(agent.velocity(), Vec3::zero());
  EXPECT_TRUE(agent.hasPath());
  game.frames(10, kDt);
  EXPECT_NEAR(unit.position().x, 5.5f, 1e-4f);
  EXPECT_EQ(game.errorLines(), 0);
}

TEST(NavAgent, StopFlagHoldsItAndANewDestinationDoesNotClearIt) {
  test::TestGame game("S", kScene);
  ASSERT_TRUE(game.start("S"));
  auto& agent = game.component<NavAgent>("Unit");
  Transform& unit = game.find("Unit")->transform();
  agent.setDestination({0, 0, -10});
  game.frames(4, kDt);
  EXPECT_NEAR(unit.position().z, -1.0f, 1e-4f);
  agent.isStopped = true;
  agent.setDestination({0, 0, -20});
  game.frames(4, kDt);
  EXPECT_NEAR(unit.position().z, -1.0f, 1e-4f);
  // From z = -1 to -20: the new destination is taken at once, even while stopped.
  EXPECT_FLOAT_EQ(agent.remainingDistance(), 19.0f);
  agent.isStopped = false;
  game.frames(4, kDt);
  EXPECT_NEAR(unit.position().z, -2.0f, 1e-4f);
  agent.resetPath();
  game.frames(4, kDt);
  EXPECT_NEAR(unit.position().z, -2.0f, 1e-4f);
  EXPECT_FLOAT_EQ(agent.remainingDistance(), 0.0f);
  // Switched off, it does not move either.
  agent.setDestination({0, 0, 0});
  // The destination 2 m away is set first, so there is a path it could have followed.
  agent.setEnabled(false);
  game.frames(4, kDt);
  EXPECT_NEAR(unit.position().z, -2.0f, 1e-4f);
}
