// Scene data of the animation, particle, navigation, crowd and image-effect components: every
// field reads from a scene file, and a mistake fails the load with one located line.
#include <gtest/gtest.h>

#include "engine/render/FrameOverlay.h"
#include "platform/Game.h"
#include "support/TestGame.h"

using namespace rm;

// The scene is only loaded here and no frame is stepped, so the values checked are those that
// loading left behind. Objects are named in the text by name or path, and the checks look
// components up by the same names.
TEST(EngineComponentData, EveryFieldReadsFromTheScene) {
  test::TestGame game("S", R"({"objects": [
    {"name": "Route", "components": [{"type": "Waypoints", "points": ["Route/A", "Route/B"], "loop": false}],
     "children": [{"name": "A", "position": [1, 0, 0]}, {"name": "B", "position": [2, 0, 0]}]},
    {"name": "Man", "components": [
      {"type": "Walker", "speed": 2, "turnSpeed": 90},
      {"type": "PathFollower", "path": "Route", "index": 1, "reachDistance": 0.5},
      {"type": "WalkAnimation", "parameter": "Move"},
      {"type": "Animator", "enabled": false, "speed": 2, "length": 1, "loop": false, "playWhile": "Move",
       "tracks": [{"position": [{"time": 0, "value": [0, 0, 0]}]}],
       "events": [{"time": 1, "call": {"target": "Man", "op": "SetActive", "arg": false}}]},
      {"type": "NavAgent", "speed": 5, "angularSpeed": 200, "stoppingDistance": 1, "baseOffset": 0.5, "isStopped": true}]},
    {"name": "Car", "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"},
      {"type": "TrafficCar", "lane": "Route", "index": 1, "speed": 12, "acceleration": 6, "turnSpeed": 45, "reachDistance": 3}]},
    {"name": "Jet", "components": [{"type": "ParticleSystem", "playOnEnable": false, "emissionRate": 30, "burst": 4,
      "startSpeed": 9, "startLifetime": 2, "startSize": 0.5, "gravityModifier": 1, "simulationSpace": "World",
      "shape": "Sphere", "coneAngle": 10, "radius": 0.2, "maxParticles": 50}]},
    {"name": "Cam", "components": [{"type": "FrameOverlay", "enabled": false, "color": "#ff8000", "intensity": 0.5, "width": 0.2}]}]})");
  // The message prints the last logged line, so a failed load shows its cause; the assertion stops
  // the test before it looks for components that were never made.
  ASSERT_TRUE(game.start("S")) << game.log().history().back().text;
  const auto& route = game.component<Waypoints>("Route");
  EXPECT_EQ(route.count(), 2);
  // Point 1 is "Route/B". Route itself sits at the origin, so the child's local position [2, 0, 0]
  // is also its world position.
  EXPECT_EQ(route.point(1), Vec3(2, 0, 0));
  // Two points make 1 the last index, and with "loop" false the result is -1, which is no valid
  // index.
  EXPECT_EQ(route.next(1), -1) << "an open route ends";
  const auto& follower = game.component<PathFollower>("Man");
  // The scene names the object "Route", but the reference must lead to the Waypoints component on
  // it, so addresses are compared.
  EXPECT_EQ(follower.path.get(), &route);
  EXPECT_EQ(follower.index, 1);
  EXPECT_EQ(game.component<WalkAnimation>("Man").parameter, "Move");
  const auto& animator = game.component<Animator>("Man");
  EXPECT_FALSE(animator.enabled());
  EXPECT_EQ(animator.playWhile, "Move");
  EXPECT_EQ(animator.tracks[0].target.handle(), Handle{}) << "no target: the animator's own object";
  const auto& agent = game.component<NavAgent>("Man");
  EXPECT_TRUE(agent.isStopped);
  EXPECT_FLOAT_EQ(agent.baseOffset, 0.5f);
  EXPECT_FLOAT_EQ(game.component<TrafficCar>("Car").acceleration, 6.0f);
  const auto& jet = game.component<ParticleSystem>("Jet");
  EXPECT_EQ(jet.simulationSpace, SimulationSpace::World);
  EXPECT_EQ(jet.shape, EmitShape::Sphere);
  EXPECT_FALSE(jet.isPlaying()) << "playOnEnable false";
  auto& overlay = game.component<FrameOverlay>("Cam");
  // Hex ff is 255 and gives 1, 80 is 128 and gives 128/255, 00 gives 0, and with no alpha digits
  // alpha is 1. The comparison is exact, so green is written as a division, not as a rounded
  // decimal.
  EXPECT_EQ(overlay.color, Color(1.0f, 128 / 255.0f, 0.0f, 1.0f));
  EXPECT_FLOAT_EQ(overlay.width, 0.2f);
  EXPECT_EQ(engine::frameOverlayOf(*game.find("Cam")), nullptr) << "switched off: nothing to draw";
  // Enabling the component is enough for the lookup to return it; no frame has to run in between.
  overlay.setEnabled(true);
  EXPECT_EQ(engine::frameOverlayOf(*game.find("Cam")), &overlay);
}

namespace {

// One faulty component as JSON text and a part of the error line it must cause.
struct BadData {
  const char* components;
  const char* message;
};

// Adds nothing to the base class; it only ties the table's row type to the test below.
class BadEngineComponentData : public ::testing::TestWithParam<BadData> {};

}  // namespace

// Object "Plain" has no components, so a row can refer to an object that exists but lacks what the
// field needs.
TEST_P(BadEngineComponentData, FailsTheLoadWithOneLocatedLine) {
  // The opening text leaves four brackets open, and the closing text ends the component list,
  // object A, the object list and the scene. Without std::string the sum would add two character
  // pointers and not compile.
  test::TestGame game("Bad", std::string(R"({"objects": [{"name": "Plain"}, {"name": "A", "components": [)") +
                                 GetParam().components + "]}]}");
  EXPECT_FALSE(game.start("Bad"));
  // Exactly one error is required, and it must be an assertion because the next check reads the
  // last history line.
  ASSERT_EQ(game.errorLines(), 1);
  EXPECT_NE(game.log().history().back().text.find(GetParam().message), std::string::npos)
      << game.log().history().back().text;
}

// Each row should hold a single mistake, since a second error line would fail the count. The two
// interval rows differ only in nesting: [[2, 1]] is a list with one interval that ends too early,
// while [2, 1] is a list whose first entry is the bare number 2. Both are reported at active[0],
// with different messages.
INSTANTIATE_TEST_SUITE_P(
    Table, BadEngineComponentData,
    ::testing::Values(
        BadData{
            R"({"type": "Timeline", "transformTracks": [{"target": "A", "position": [{"time": 2, "value": [0, 0, 0]}, {"time": 1, "value": [1, 0, 0]}]}]})",
            "component \"Timeline\", field \"transformTracks[0].position\": keys must be in time order: key "
            "1 comes before key 0"},
        BadData{
            R"({"type": "Timeline", "events": [{"time": 3, "call": {"target": "A", "op": "SetActive", "arg": true}}, {"time": 1, "call": {"target": "A", "op": "SetActive", "arg": true}}]})",
            "field \"events\": keys must be in time order"},
        BadData{R"({"type": "Timeline", "activationTracks": [{"target": "A", "active": [[2, 1]]}]})",
                "field \"activationTracks[0].active[0]\": an interval must not end before it starts"},
        BadData{R"({"type": "Timeline", "activationTracks": [{"target": "A", "active": [2, 1]}]})",
                "field \"activationTracks[0].active[0]\": expected an interval [start, end]"},
        BadData{R"({"type": "Timeline", "transformTracks": [{"target": "A", "scale": []}]})",
                "field \"transformTracks[0]\": unknown record field \"scale\""},
        BadData{
            R"({"type": "Timeline", "events": [{"time": 1, "call": {"target": "A", "component": "Timeline", "op": "Rewind"}}]})",
            "field \"events[0].call\": unknown operation \"Rewind\" on Timeline"},
        BadData{R"({"type": "Animator", "tracks": [{"target": "Nowhere", "position": []}]})",
                "field \"tracks[0].target\": no object at path \"Nowhere\""},
        BadData{R"({"type": "ParticleSystem", "shape": "Box"})", "field \"shape\": unknown value \"Box\""},
        BadData{R"({"type": "PathFollower", "path": "Plain"})",
                "field \"path\": object \"Plain\" lacks a Waypoints component"},
        BadData{R"({"type": "Waypoints", "points": "Plain"})", "field \"points\": expected an array"},
        BadData{R"({"type": "NavAgent", "isStopped": 1})",
                "component \"NavAgent\", field \"isStopped\": expected true or false"},
        BadData{R"({"type": "FrameOverlay", "color": "orange"})",
                "component \"FrameOverlay\", field \"color\": expected a colour"}));
