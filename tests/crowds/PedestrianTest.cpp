// Pedestrians through scenes: walking a route, the walk animation, and the switches behaviours use.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/Game.h"
#include "support/TestGame.h"

using namespace rm;

namespace {

constexpr float kDt = 0.125f;  // 0.25 m a frame at 2 m/s

// A route of three points 4 m apart; `loop` and the walker's extra components vary.
std::string scene(bool loop, const std::string& more = "") {
  return std::string(R"({"objects": [
    {"name": "Route", "components": [{"type": "Waypoints", "points": ["Route/A", "Route/B", "Route/C"], "loop": )") +
         (loop ? "true" : "false") + R"(}],
     "children": [{"name": "A", "position": [0, 0, 4]}, {"name": "B", "position": [4, 0, 4]}, {"name": "C", "position": [4, 0, 0]}]},
    {"name": "Man", "components": [{"type": "Walker", "speed": 2, "turnSpeed": 720},
      {"type": "PathFollower", "path": "Route", "reachDistance": 0.1}, {"type": "WalkAnimation"}, {"type": "Animator"}]})" +
         more + "]}";
}

}  // namespace

TEST(Pedestrian, WalksItsRouteAndStandsAtTheEnd) {
  test::TestGame game("S", scene(false));
  ASSERT_TRUE(game.start("S"));
  Transform& man = game.find("Man")->transform();
  auto& animator = game.component<Animator>("Man");
  auto& follower = game.component<PathFollower>("Man");
  struct Check {
    int frame;
    Vec3 at;
    bool walking;
    int index;
  };
  const Check checks[] = {{8, {0, 0, 2}, true, 0},  {16, {0, 0, 4}, true, 0}, {24, {2, 0, 4}, true, 1},
                          {40, {4, 0, 2}, true, 2}, {48, {4, 0, 0}, true, 2}, {49, {4, 0, 0}, false, 3},
                          {60, {4, 0, 0}, false, 3}};
  int frame = 0;
  for (const Check& c : checks) {
    game.frames(c.frame - frame, kDt);
    frame = c.frame;
    EXPECT_LT(Vec3::distance(man.position(), c.at), 1e-4f) << "frame " << c.frame;
    EXPECT_EQ(animator.getBool("Walk"), c.walking) << "frame " << c.frame;
    EXPECT_EQ(follower.index, c.index) << "frame " << c.frame;
  }
  EXPECT_FALSE(follower.hasTarget());
  EXPECT_NEAR(man.forward().z, -1.0f, 1e-4f) << "faces the way it last went";
}

TEST(Pedestrian, LoopingRouteGoesRoundAgain) {
  test::TestGame game("S", scene(true));
  ASSERT_TRUE(game.start("S"));
  // 12 m to C, then about 5.66 m back to A: round in 23 frames, then on towards B.
  game.frames(75, kDt);
  EXPECT_EQ(game.component<PathFollower>("Man").index, 1);
  EXPECT_TRUE(game.component<Walker>("Man").isMoving());
}

TEST(Pedestrian, EachSwitchStopsItsPart) {
  struct Case {
    const char* off;
    Vec3 after;    // where it is 8 frames after the switch, from (0, 0, 2) facing +Z
    bool walking;  // the animator's "Walk" then
  };
  const Case cases[] = {{"Walker", {0, 0, 2}, false},
                        {"PathFollower", {0, 0, 4}, true},  // straight ahead: it happens to face A
                        {"WalkAnimation", {0, 0, 4}, true}};
  for (const Case& c : cases) {
    test::TestGame game("S", scene(false));
    ASSERT_TRUE(game.start("S"));
    game.frames(8, kDt);
    game.find("Man")->getComponent(c.off)->setEnabled(false);
    game.frames(8, kDt);
    EXPECT_LT(Vec3::distance(game.find("Man")->transform().position(), c.after), 1e-4f) << c.off;
    EXPECT_EQ(game.component<Animator>("Man").getBool("Walk"), c.walking) << c.off;
    if (std::string(c.off) == "PathFollower") {
      game.frames(8, kDt);
      EXPECT_LT(Vec3::distance(game.find("Man")->transform().position(), {0, 0, 6}), 1e-4f)
          << "past A, off its route";
    }
  }
}

TEST(Pedestrian, ARemovedPointIsLoggedAndOthersWalkOn) {
  test::TestGame game("S", scene(false, R"(, {"name": "Other", "position": [10, 0, 0],
    "components": [{"type": "Walker", "speed": 2}]})"));
  ASSERT_TRUE(game.start("S"));
  game.frames(17, kDt);  // heading for B now
  game.engine().scenes().destroy(*game.find("Route/B"));
  game.frames(4, kDt);
  EXPECT_TRUE(game.log().contains("S:Man PathFollower.update: missing reference"));
  EXPECT_NEAR(game.find("Other")->transform().position().z, 21 * 0.25f, 1e-4f);
}

TEST(Pedestrian, HeadsForWhereItsPointIsNow) {
  test::TestGame game("S", scene(false));
  ASSERT_TRUE(game.start("S"));
  Transform& man = game.find("Man")->transform();
  game.frames(17, kDt);  // at (0.25, 0, 4), heading for B
  game.find("Route/B")->transform().setPosition({0, 0, 8});
  game.frames(8, kDt);
  EXPECT_LT(Vec3::distance(man.position(), {0.125f, 0, 5.992f}), 0.01f) << "the point moved";
  game.find("Route")->transform().setPosition({-50, 0, 0});  // B is at (-50, 0, 8) now
  game.frames(8, kDt);
  EXPECT_LT(man.position().x, -1.8f) << "the route moved, carrying its points";
}

// The walk animation tells its clip the same each frame without reading its parameters again, but
// what anyone else set there in between, or a parameter renamed, is put right on the next frame.
TEST(Pedestrian, WalkAnimationPutsBackWhatOthersSetOnItsClip) {
  test::TestGame game("S", scene(true));
  ASSERT_TRUE(game.start("S"));
  game.frames(4, kDt);
  auto& animator = game.component<Animator>("Man");
  auto& animation = game.component<WalkAnimation>("Man");
  const struct {
    const char* change;
    std::function<void()> apply;
  } cases[] = {
      {"Walk set off", [&] { animator.setBool("Walk", false); }},
      {"Run set on", [&] { animator.setBool("Run", true); }},
      {"another parameter set", [&] { animator.setBool("Other", true); }},
      {"parameter renamed", [&] { animation.parameter = "Stroll"; }},
      {"run parameter renamed", [&] { animation.runParameter = "Dash"; }},
  };
  for (const auto& c : cases) {
    c.apply();
    game.frames(1, kDt);
    EXPECT_TRUE(animator.getBool(animation.parameter)) << c.change;
    EXPECT_FALSE(animator.getBool(animation.runParameter)) << c.change;
  }
}

// A figure's walk cycle poses every frame near the camera, every other frame some way off, every
// fourth far off and every eighth further; its clip keeps time all the same, and one that stops stands in the
// pose its clip has reached, as it would near the camera.
TEST(Pedestrian, FarFiguresPoseLessOftenAndStopInTheirClipsPose) {
  auto walker = [](const std::string& name, float x) {
    return R"(,{"name": ")" + name + R"(", "position": [)" + std::to_string(x) + R"(, 0, 0],
      "components": [{"type": "Walker", "speed": 0.5}, {"type": "WalkAnimation"},
        {"type": "Animator", "length": 1, "playWhile": "Walk", "tracks": [{"target": ")" +
           name +
           R"(/Legs", "rotation": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [60, 0, 0]}]}]}],
      "children": [{"name": "Legs"}]})";
  };
  const std::string scene = R"({"objects": [{"name": "Eye", "components": [{"type": "Camera"}]})" +
                            walker("Near", 10) + walker("Aside", 45) + walker("Far", 100) +
                            walker("Farther", 200) + "]}";
  test::TestGame game("S", scene);
  ASSERT_TRUE(game.start("S"));
  struct Case {
    const char* name;
    int posed;  // frames of 40 on which the legs are in the clip's pose
  };
  const Case cases[] = {{"Near", 40}, {"Aside", 20}, {"Far", 10}, {"Farther", 5}};
  auto inPose = [&](const char* name) {
    const float x = game.find(std::string(name) + "/Legs")->transform().localEulerAngles().x;
    return std::fabs(x - 60.0f * game.component<Animator>(name).time()) < 1e-3f;
  };
  game.frames(4, 1.0f / 60.0f);
  int posed[4] = {0, 0, 0, 0};
  for (int frame = 0; frame < 40; ++frame) {
    game.frames(1, 1.0f / 60.0f);
    for (int i = 0; i < 4; ++i) posed[i] += inPose(cases[i].name);
  }
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(posed[i], cases[i].posed) << cases[i].name;
    EXPECT_NEAR(game.component<Animator>(cases[i].name).time(), 44.0f / 60.0f, 1e-4f) << cases[i].name;
    game.component<Walker>(cases[i].name).setEnabled(false);
  }
  game.frames(1, 1.0f / 60.0f);
  for (const Case& c : cases) EXPECT_TRUE(inPose(c.name)) << c.name << " stopped";
}
