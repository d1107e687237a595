// Traffic cars through scenes: a car drives its lane on the physics ground and its body's drag brakes it.
#include <gtest/gtest.h>

#include "platform/Game.h"
#include "support/TestGame.h"

using namespace rm;

namespace {

constexpr float kDt = 0.02f;

float flatSpeed(const Rigidbody& body) {
  const Vec3 v = body.velocity();
  return std::sqrt(v.x * v.x + v.z * v.z);
}

// Distance from p to the square lane (0,0) - (0,30) - (30,30) - (30,0) on the XZ plane.
float offLane(Vec3 p) {
  const float x = clamp(p.x, 0.0f, 30.0f), z = clamp(p.z, 0.0f, 30.0f);
  const float inside = std::min(std::min(x, 30.0f - x), std::min(z, 30.0f - z));
  const float outside = std::sqrt((p.x - x) * (p.x - x) + (p.z - z) * (p.z - z));
  return outside > 0.0f ? outside : inside;
}

// A square lane driven anticlockwise seen from above; the car starts at its first corner.
std::string scene(const std::string& lane) {
  return R"({"objects": [
    {"name": "Ground", "components": [{"type": "PlaneCollider"}]},
    {"name": "Lane", "components": [{"type": "Waypoints", "points": ["Lane/P0", "Lane/P1", "Lane/P2", "Lane/P3"]}],
     "children": [{"name": "P0", "position": [0, 0, 30]}, {"name": "P1", "position": [30, 0, 30]},
                  {"name": "P2", "position": [30, 0, 0]}, {"name": "P3", "position": [0, 0, 0]}]},
    {"name": "Car", "position": [0, 0.5, 0], "components": [{"type": "Rigidbody", "mass": 1000},
      {"type": "BoxCollider", "size": [2, 1, 4]}, {"type": "TrafficCar", )" +
         lane + R"(}]}]})";
}

}  // namespace

TEST(TrafficCar, DrivesRoundItsLane) {
  test::TestGame game("S", scene(R"("lane": "Lane", "speed": 8)"));
  ASSERT_TRUE(game.start("S"));
  auto& car = game.component<TrafficCar>("Car");
  const Rigidbody& body = game.component<Rigidbody>("Car");
  float worst = 0.0f;
  std::vector<int> indices;
  for (int i = 0; i < 1500; ++i) {  // 30 s: round and on
    game.frames(1, kDt);
    worst = std::max(worst, offLane(game.find("Car")->transform().position()));
    if (indices.empty() || indices.back() != car.index) indices.push_back(car.index);
    if (i == 100) {
      EXPECT_NEAR(flatSpeed(body), 8.0f, 0.5f) << "up to speed in 2 s";
    }
  }
  EXPECT_LT(worst, 6.0f) << "it keeps to its lane, corners included";
  // Round once and on (it slows for each corner).
  ASSERT_GE(indices.size(), 6u);
  EXPECT_EQ(std::vector<int>(indices.begin(), indices.begin() + 6), (std::vector<int>{0, 1, 2, 3, 0, 1}));
  EXPECT_GT(game.find("Car")->transform().up().y, 0.99f) << "upright";
}

TEST(TrafficCar, DragBrakesItAndReleasingDragLetsItGo) {
  test::TestGame game("S", scene(R"("lane": "Lane", "speed": 8)"));
  ASSERT_TRUE(game.start("S"));
  auto& body = game.component<Rigidbody>("Car");
  game.frames(100, kDt);
  ASSERT_GT(flatSpeed(body), 7.0f);
  for (float drag : {100.0f, 50.0f}) {
    body.setDrag(drag);
    game.frames(50, kDt);
    EXPECT_LT(flatSpeed(body), drag == 100.0f ? 0.3f : 0.5f) << "drag " << drag;
    const Vec3 held = game.find("Car")->transform().position();
    game.frames(50, kDt);
    EXPECT_LT(Vec3::distance(held, game.find("Car")->transform().position()), 0.3f) << "drag " << drag;
  }
  body.setDrag(0.0f);
  const Vec3 released = game.find("Car")->transform().position();
  game.frames(150, kDt);
  // Driving on (slower through the corner it may have reached meanwhile).
  EXPECT_GT(Vec3::distance(released, game.find("Car")->transform().position()), 10.0f);
  EXPECT_GT(flatSpeed(body), 2.5f);
}

TEST(TrafficCar, WithoutALaneOrAtTheEndOfAnOpenOneItHalts) {
  test::TestGame game("S", scene(R"("speed": 8)"));
  ASSERT_TRUE(game.start("S"));
  game.frames(100, kDt);
  EXPECT_LT(flatSpeed(game.component<Rigidbody>("Car")), 0.01f);
  game.component<Waypoints>("Lane").loop = false;
  auto& car = game.component<TrafficCar>("Car");
  car.lane = &game.component<Waypoints>("Lane");
  car.index = 3;  // the last point, at its start position: nothing left to drive
  game.frames(100, kDt);
  EXPECT_EQ(car.index, 4);
  EXPECT_LT(flatSpeed(game.component<Rigidbody>("Car")), 0.01f);
}

// Two cars on the same lane 100 m apart: one always with its body, one far from the player and
// driving without it. Bodiless, it goes round as the other does; near the player it has its body.
TEST(TrafficCar, FarFromThePlayerItDrivesItsLaneWithoutItsBodyAsItWouldWithIt) {
  std::string text = scene(R"("lane": "Lane", "speed": 8)");
  text.resize(text.size() - 2);
  text += R"(,
    {"name": "Lane2", "position": [100, 0, 0],
     "components": [{"type": "Waypoints", "points": ["Lane2/P0", "Lane2/P1", "Lane2/P2", "Lane2/P3"]}],
     "children": [{"name": "P0", "position": [0, 0, 30]}, {"name": "P1", "position": [30, 0, 30]},
                  {"name": "P2", "position": [30, 0, 0]}, {"name": "P3", "position": [0, 0, 0]}]},
    {"name": "Far", "position": [100, 0.5, 0], "components": [{"type": "Rigidbody", "mass": 1000},
      {"type": "BoxCollider", "size": [2, 1, 4]},
      {"type": "TrafficCar", "lane": "Lane2", "speed": 8, "fullBodyTag": "Player", "fullBodyDistance": 40}]},
    {"name": "Player", "tag": "Player", "position": [100, 0, -300]}]})";
  test::TestGame game("S", text);
  ASSERT_TRUE(game.start("S"));
  auto& far = game.component<TrafficCar>("Far");
  const Transform& whole = game.find("Car")->transform();
  const Transform& bodiless = game.find("Far")->transform();
  float apart = 0.0f, worst = 0.0f;
  for (int i = 0; i < 1000; ++i) {  // 20 s, round more than once
    game.frames(1, kDt);
    apart = std::max(apart, Vec3::distance(whole.position() + Vec3{100, 0, 0}, bodiless.position()));
    worst = std::max(worst, offLane(bodiless.position() - Vec3{100, 0, 0}));
  }
  EXPECT_TRUE(far.isBodiless());
  EXPECT_EQ(far.index, game.component<TrafficCar>("Car").index);
  // Ground friction holds the other back a little as it pulls away from each corner.
  EXPECT_LT(apart, 8.0f) << "the same pace and turns as with its body";
  EXPECT_LT(worst, 6.0f);
  EXPECT_NEAR(bodiless.position().y, 0.5f, 0.01f) << "at its height over the lane";
  EXPECT_GT(bodiless.up().y, 0.999f);
  EXPECT_EQ(game.component<Rigidbody>("Far").velocity().sqrLength(), 0.0f) << "no body to move";

  const Vec3 before = bodiless.position();
  game.frames(1, kDt);
  const float pace = Vec3::distance(before, bodiless.position()) / kDt;
  game.find("Player")->transform().setPosition(bodiless.position() + Vec3{0, 0, 10});
  game.frames(2, kDt);
  EXPECT_FALSE(far.isBodiless());
  EXPECT_NEAR(flatSpeed(game.component<Rigidbody>("Far")), pace, 0.5f) << "its body moving as it was";
  game.frames(500, kDt);
  EXPECT_LT(offLane(bodiless.position() - Vec3{100, 0, 0}), 6.0f) << "and on round its lane";
}
