// The on-screen steering shows the controls of the chosen control scheme only.
#include <gtest/gtest.h>

#include "platform/Vehicles.h"
#include "support/TestGame.h"

using namespace rm;

// Runs one scene through three control schemes and checks, a frame after each switch, which
// children of the steering object are active. The game is not restarted between cases, so children
// that only the scheme before listed must be switched off again.
TEST(ControlSchemeView, ShowsTheSteeringOfTheChosenSchemeOnly) {
  const char* scene = R"({"objects": [{"name": "Steering", "components": [
      {"type": "ControlSchemeView", "touchButtons": ["Steering/Left", "Steering/Right", "Steering/Help"],
       "tilt": ["Steering/Help"], "steeringWheel": ["Steering/Wheel"]}],
    "children": [{"name": "Left"}, {"name": "Right"}, {"name": "Wheel", "active": false}, {"name": "Help"}]}]})";
  struct Case {
    ControlType type;
    bool left, wheel, help;
  };
  test::TestGame g("S", scene);
  ASSERT_TRUE(g.start("S"));
  // With the wheel first, every child has to change at once: the scene has the wheel inactive and
  // the other three active.
  for (Case c :
       {Case{ControlType::SteeringWheel, false, true, false},
        Case{ControlType::TouchButtons, true, false, true}, Case{ControlType::Tilt, false, false, true}}) {
    g.engine().vehicles().setControlType(c.type);
    g.frames(1);
    const int type = static_cast<int>(c.type);
    EXPECT_EQ(g.find("Steering/Left")->activeSelf(), c.left) << type;
    EXPECT_EQ(g.find("Steering/Right")->activeSelf(), c.left) << type;
    EXPECT_EQ(g.find("Steering/Wheel")->activeSelf(), c.wheel) << type;
    EXPECT_EQ(g.find("Steering/Help")->activeSelf(), c.help) << type << ": listed under two schemes";
  }
}
