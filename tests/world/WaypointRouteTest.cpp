// The route's waypoint markers through a loaded scene: the next two show, passing one moves on
// and turns the arrow to the next, and a route of one point says so once and plays on.
#include <gtest/gtest.h>

#include "platform/Game.h"
#include "support/TestGame.h"
#include "world/Waypoint12Route.h"

using namespace rm;

namespace {

// Builds the scene's JSON from a string of digits, one waypoint per digit, with the digit giving x
// in steps of 20 and z fixed at 40. The points "012" put W0, W1 and W2 at x 0, 20 and 40.
std::string route(const std::string& points) {
  std::string objects, list;
  int i = 0;
  for (char c : points) {
    const int x = (c - '0') * 20;
    objects += ", {\"name\": \"W" + std::to_string(i) + "\", \"position\": [" + std::to_string(x) +
               ", 0, 40], \"components\": [{\"type\": \"Waypoint12\"}]}";
    // The index moves on only here, after the object's name has used it, so the listed path and
    // the object share one number.
    list += std::string(list.empty() ? "" : ", ") + "\"Route/W" + std::to_string(i++) + "\"";
  }
  // Start comes first among the children, which is why each entry in objects can open with a
  // comma.
  return R"({"objects": [{"name": "Car", "tag": "Player"},
    {"name": "Arrow", "components": [{"type": "MeshRenderer"}]},
    {"name": "Route", "components": [{"type": "Waypoint12Route", "arrow": "Arrow", "reachRadius": 5,
      "waypoints": [)" +
         list + R"(]}], "children": [{"name": "Start"})" + objects + "]}]}";
}

}  // namespace

TEST(Waypoint12Route, MarkersShowTheWayAndMoveOnAsTheyArePassed) {
  test::TestGame g("S", route("012"));
  ASSERT_TRUE(g.start("S"));
  g.frames(1);
  auto active = [&](int i) { return g.find("Route/W" + std::to_string(i))->activeSelf(); };
  EXPECT_TRUE(active(0));
  EXPECT_TRUE(active(1));
  EXPECT_FALSE(active(2));
  Transform& car = g.find("Car")->transform();
  Transform& arrow = g.find("Arrow")->transform();
  EXPECT_NEAR(arrow.forward().z, 1.0f, 1e-4f) << "the first waypoint lies straight ahead";
  // Three units short of W0, inside the reach radius of 5. From here W1 lies 20 across and 3
  // ahead, so a unit vector towards it has an x of about 0.99, hence the loose tolerance below.
  car.setPosition({0, 0, 37});
  g.frames(1);
  EXPECT_FALSE(active(0));
  EXPECT_TRUE(active(2));
  EXPECT_NEAR(arrow.forward().x, 1.0f, 0.1f) << "the arrow turns to the next one";
  EXPECT_NEAR(arrow.position().y, 2.0f, 1e-4f);
  car.setPosition({20, 0, 40});
  g.frames(1);
  car.setPosition({40, 0, 40});
  g.frames(1);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(active(i)) << "the route is done";
  EXPECT_EQ(g.errorLines(), 0);
}

TEST(Waypoint12Route, ARouteOfOnePointLogsOnceAndPlaysOn) {
  test::TestGame g("S", route("1"));
  ASSERT_TRUE(g.start("S"));
  // Many frames, so a warning repeated on each of them would push the count past one.
  g.frames(120);
  int warnings = 0;
  for (auto& l : g.log().history())
    warnings += l.level == LogLevel::Warning &&
                l.text.find("has 1 waypoint; a route needs two or more") != std::string::npos;
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(g.errorLines(), 0);
  EXPECT_TRUE(g.find("Route/W0")->activeSelf()) << "the one point still shows";
  // The digit 1 put W0 at x 20, so the car lands exactly on it.
  g.find("Car")->transform().setPosition({20, 0, 40});
  g.frames(1);
  EXPECT_FALSE(g.find("Route/W0")->activeSelf());
}
