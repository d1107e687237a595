// The HUD's touch controls in the real gameplay scene, pressed through the UI event system the
// way the window's mouse presses them: pedals and the wheel drive the ambulance, the stick aims
// the fire level's water cannon and its slider the nozzle.
#include <gtest/gtest.h>

#include "platform/Game.h"
#include "support/Mission.h"

using namespace rm;

namespace {

// Brings a level to the point where its engine runs, then gives the tests raw pointer access in
// place of whole clicks, so that a press can be held or dragged.
struct Driving : test::Mission {
  explicit Driving(int level) : Mission(level) {
    seconds(3.2f);
    click("HUD/SkipButton");
    seconds(1.2f);
    if (active("HUD/StartEngine")) click("HUD/StartEngine");
  }
  Vec2 centreOf(const std::string& path) {
    return object(path).getComponent<RectTransform>()->screenRect().center();
  }
  engine::UiEvents& ui() { return host->ui; }
  Transform& ambulance() { return object("Vehicles/Ambulance").transform(); }
};

}  // namespace

TEST(HudControls, ThePedalsDriveAndReverse) {
  struct Case {
    const char* pedal;
    float axis;
    bool forward;
  };
  for (const Case& c : {Case{"HUD/RccCanvas/Gas", 1, true}, Case{"HUD/RccCanvas/Brake", -1, false}}) {
    // A new mission for each pedal, so the brake is pressed at a standstill, where it drives the
    // vehicle backwards.
    Driving m(0);
    const Vec3 start = m.ambulance().position();
    const Vec3 ahead = m.ambulance().forward();
    m.ui().pointerDown(m.centreOf(c.pedal));
    // Read straight after the press, before a frame runs. An element lying over the pedal would
    // take the press and leave the axis at 0.
    EXPECT_FLOAT_EQ(m.engine().input().axis("Pedal"), c.axis) << c.pedal << ": nothing covers it";
    m.seconds(2.0f);
    m.ui().pointerUp(m.centreOf(c.pedal));
    EXPECT_FLOAT_EQ(m.engine().input().axis("Pedal"), 0.0f);
    // Projects the movement on the heading at the start, so backing up gives a negative number
    // whichever way the vehicle faces in the world.
    const float moved = Vec3::dot(m.ambulance().position() - start, ahead);
    if (c.forward)
      EXPECT_GT(moved, 1.0f) << c.pedal;
    else
      EXPECT_LT(moved, -0.3f) << c.pedal;
  }
}

TEST(HudControls, TurningTheWheelSteersInTheWheelScheme) {
  Driving m(0);
  ASSERT_EQ(m.engine().vehicles().controlType(), ControlType::SteeringWheel);
  const Vec2 hub = m.centreOf("HUD/CarControls/Wheel");
  // From twelve o'clock a quarter turn clockwise, in steps as a hand would go.
  m.ui().pointerDown(hub + Vec2{0, 70});
  // The press was at 90 degrees. Nine moves go from 80 down to 0, and falling angles with y
  // pointing up mean clockwise. The quarter turn reads as 0.5 on the axis.
  for (int deg = 80; deg >= 0; deg -= 10) {
    const float a = deg * kDeg2Rad;
    m.ui().pointerMove(hub + Vec2{std::cos(a), std::sin(a)} * 70.0f);
  }
  EXPECT_NEAR(m.engine().input().axis("WheelSteer"), 0.5f, 0.02f);
  const float yaw0 = m.ambulance().eulerAngles().y;
  // The vehicle has to roll for the steering to change its heading, so the throttle is set
  // directly while the pointer holds the wheel.
  m.engine().input().setAxis("Vertical", 1.0f);
  m.seconds(2.0f);
  float turned = m.ambulance().eulerAngles().y - yaw0;
  // Yaw wraps at 360: going from 350 to 10 gives -340, which becomes 20 degrees to the right.
  if (turned > 180) turned -= 360;
  if (turned < -180) turned += 360;
  EXPECT_GT(turned, 5.0f) << "a clockwise wheel turns the ambulance to the right";
  m.ui().pointerUp(hub + Vec2{70, 0});
  m.seconds(1.0f);
  EXPECT_FLOAT_EQ(m.engine().input().axis("WheelSteer"), 0.0f) << "let go, the wheel comes back";
}

TEST(HudControls, TheStickAimsTheWaterCannon) {
  // Does the start by hand, because this level puts a description panel up that has to be closed
  // before the engine can be started.
  test::Mission m(2);
  m.seconds(3.2f);
  m.click("HUD/SkipButton");
  m.seconds(1.2f);
  m.click("HUD/Description0/Go");
  m.click("HUD/StartEngine");
  m.nearFinish("Vehicles/FireTruck", 2);
  m.engine().input().setAxis("Vertical", 1.0f);
  m.seconds(5.0f);
  m.engine().input().clearAxis("Vertical");
  m.seconds(3.5f);
  ASSERT_TRUE(m.active("HUD/CannonControls/Stick"));
  ASSERT_TRUE(m.active("HUD/CannonControls/AimHint"));
  Transform& cannon = m.object("Levels/Level2/AfterLastSeen/Cannon").transform();
  const float yaw0 = cannon.eulerAngles().y;

  const Vec2 centre =
      m.object("HUD/CannonControls/Stick").getComponent<RectTransform>()->screenRect().center();
  m.host->ui.pointerDown(centre);
  m.host->ui.pointerMove(centre + Vec2{20, 0});
  // Drags far past the edge of the stick, which must limit the result to 1.
  m.host->ui.pointerMove(centre + Vec2{200, 0});
  EXPECT_NEAR(m.engine().input().stick("CannonStick").x, 1.0f, 1e-4f) << "nothing covers the stick";
  m.seconds(0.5f);
  m.host->ui.pointerUp(centre + Vec2{200, 0});
  EXPECT_EQ(m.engine().input().stick("CannonStick"), (Vec2{0, 0}));
  EXPECT_NE(cannon.eulerAngles().y, yaw0) << "the cannon turned";
  EXPECT_TRUE(m.active("Levels/Level2/AfterLastSeen/Cannon/Barrel/Jet")) << "the water is on";
  EXPECT_FALSE(m.active("HUD/CannonControls/AimHint"));

  // The slider above the stick raises and lowers the nozzle, and the jet with it.
  Transform& nozzle = m.object("Levels/Level2/AfterLastSeen/Cannon/Barrel/Jet").transform();
  const Rect aim = m.object("HUD/CannonControls/Aim").getComponent<RectTransform>()->screenRect();
  const auto pitchAfterPressing = [&](float x) {
    m.host->ui.pointerDown({x, aim.center().y});
    m.host->ui.pointerUp({x, aim.center().y});
    m.seconds(2.0f);
    const float e = nozzle.localEulerAngles().x;
    // Angles may come back as 0 to 360, so 348 is turned into -12. Negative pitch points the
    // nozzle up.
    return e > 180.0f ? e - 360.0f : e;
  };
  // One unit inside the slider's edge, so the press still lands on it. The two ends give -12 and
  // 12 degrees.
  EXPECT_NEAR(pitchAfterPressing(aim.x + aim.width - 1), -12.0f, 0.5f) << "right end raises it";
  EXPECT_NEAR(pitchAfterPressing(aim.x + 1), 12.0f, 0.5f) << "left end lowers it";
}
