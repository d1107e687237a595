// The helicopter's flight in level 3: the engine command, the lift that fades out at
// EffectiveHeight, the stick's tilt and thrust on both input schemes, the rotors and the views.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "helicopter/GyroscopeViewController.h"
#include "helicopter/HeliRotorController.h"
#include "helicopter/SimpleJoystick.h"
#include "tests/helicopter/HeliMission.h"

using namespace rm;

namespace {

// Degrees in (-180, 180].
float signedAngle(float deg) { return deg > 180.0f ? deg - 360.0f : deg; }

}  // namespace

TEST(HelicopterFlight, EngineCommandChoosesIdleOrFlightByPowerAndCeiling) {
  struct Case {
    float ceiling, power, ceilingAfter;
    bool flying;
  };
  const Case cases[] = {
      {100, 10, 0, false},  // ten is still idle
      {100, 10.5f, 10.5f, true},
      {250, 0, 0, true},  // a ceiling out of the slider's reach makes any command fly
      {199, 0, 0, false},
  };
  test::HeliMission m;
  HelicopterController& f = m.flight();
  for (const Case& c : cases) {
    f.EffectiveHeight = c.ceiling;
    f.MotorUpdate(c.power);
    EXPECT_FLOAT_EQ(f.EffectiveHeight, c.ceilingAfter) << c.ceiling << " then " << c.power;
    EXPECT_EQ(f.TakeOff->isPlaying(), c.flying) << c.ceiling << " then " << c.power;
    EXPECT_EQ(f.Hitground->isPlaying(), !c.flying) << c.ceiling << " then " << c.power;
    EXPECT_FLOAT_EQ(f.EngineForce(), c.power * 0.25f);
  }
  // The force spins the rotors and pitches the hum, each within its bounds.
  f.setEngineForce(50);
  EXPECT_FLOAT_EQ(f.MainRotorController->RotarSpeed(), 3000);
  EXPECT_FLOAT_EQ(f.SubRotorController->RotarSpeed(), 2000);
  EXPECT_FLOAT_EQ(f.audioSource->pitch, 1.2f);
  const float before = f.MainRotorController->rotateDegree;
  m.frames(1);
  EXPECT_NEAR(std::fmod(f.MainRotorController->rotateDegree - before + 360.0f, 360.0f),
              3000.0f / 60.0f - 0.0f, 0.5f);
  // The main rotor is the first one in the helicopter, whatever the scene named.
  EXPECT_EQ(f.MainRotorController.get(), m.heli().getComponentInChildren<HeliRotorController>());
}

TEST(HelicopterFlight, LiftFadesOutAtEffectiveHeight) {
  test::HeliMission m;
  // The slider at 50: the lift holds the helicopter where it balances its pull to the ground,
  // 37.5 * (1 - y / 50) = y, well under the ceiling.
  m.takeOff(50, 25);
  EXPECT_FLOAT_EQ(m.flight().EffectiveHeight, 50);
  EXPECT_NEAR(m.height(), 21.4f, 1.5f);
  EXPECT_FALSE(m.body().useGravity());
  // Idle: the ceiling drops to 0, the lift is gone above it and the helicopter comes down.
  m.flight().MotorUpdate(10);
  m.seconds(6);
  EXPECT_TRUE(m.body().useGravity());
  EXPECT_LT(m.height(), 1.0f);
  EXPECT_TRUE(m.flight().IsOnGround);
}

TEST(HelicopterFlight, ArcadeLiftSwitchesGravityOffFromSixUnits) {
  test::HeliMission m;
  HelicopterController& f = m.flight();
  for (float force : {5.9f, 6.0f}) {
    // At height 0 with an unreachable ceiling the lift factor is exactly 1.
    m.heli().transform().setPosition({0, 0, -60});
    m.body().setVelocity({});
    f.EffectiveHeight = 1e6f;
    f.setEngineForce(force);
    m.frames(1);
    EXPECT_EQ(m.body().useGravity(), force < 6.0f) << force;
  }
  // 6 units of lift aim at 18 m, and each step goes 0.5 % of the way.
  EXPECT_GT(m.height(), 0.0f);
  EXPECT_LT(m.height(), 0.2f);
}

TEST(HelicopterFlight, StickTiltsTheBodyAndOnlyForwardStickThrusts) {
  test::HeliMission m;
  m.takeOff(50, 8);
  ASSERT_FALSE(m.flight().IsOnGround);
  const Vec3 start = m.heli().transform().position();
  m.keys().setAxis("Vertical", -1);
  m.seconds(5);
  EXPECT_NEAR(signedAngle(m.heli().transform().localEulerAngles().x), -20.0f, 0.5f);  // nose up
  Vec3 moved = m.heli().transform().position() - start;
  EXPECT_LT(std::hypot(moved.x, moved.z), 1.0f) << "pulling back gives no thrust";
  // Forward, short of the mid-level gate 100 m ahead.
  m.keys().setAxis("Vertical", 1);
  m.seconds(3);
  moved = m.heli().transform().position() - start;
  EXPECT_GT(moved.z, 25.0f);
  m.keys().setAxis("Vertical", 0);
  m.keys().setAxis("Horizontal", 1);
  const float yaw = m.heli().transform().eulerAngles().y;
  m.seconds(3);
  // Rolls right (the roll eases toward 30 degrees at a rate of one a second).
  EXPECT_NEAR(m.flight().hTilt.x, 28.5f, 0.5f);
  EXPECT_LT(signedAngle(m.heli().transform().localEulerAngles().z), -20.0f);
  EXPECT_GT(std::fabs(signedAngle(m.heli().transform().eulerAngles().y - yaw)), 20.0f) << "and turns";
}

TEST(HelicopterFlight, TouchSchemeFliesWithTheOnScreenStick) {
  test::HeliMission m;
  m.setup().controllerType = ControllerType::Mobile;
  m.hud().Configure_For_Mobile();
  m.frames(1);
  SimpleJoystick& stick = m.object("HUD/HeliCanvas/GameUI/Touch/Stick").require<SimpleJoystick>();
  ASSERT_EQ(SimpleJoystick::Instance.get(), &stick);
  const Rect r = stick.require<RectTransform>().screenRect();
  const Vec2 centre = r.center();
  // Stood on the pad the stick is ignored.
  m.host->ui.pointerDown(centre);
  m.host->ui.pointerMove(centre + Vec2{0, 30});
  m.frames(2);
  EXPECT_GT(stick.VerticalValue, 0.4f);
  EXPECT_EQ(m.flight().hMove.y, 0.0f);
  m.host->ui.pointerUp(centre + Vec2{0, 30});
  EXPECT_EQ(stick.VerticalValue, 0.0f);
  m.takeOff(50, 8);
  // Dragged beyond its range the stick reads full and its base follows the finger.
  const Vec2 base = stick.JoystickBase->require<RectTransform>().anchoredPosition;
  m.host->ui.pointerDown(centre);
  m.host->ui.pointerMove(centre + Vec2{0, 400});
  m.frames(2);
  EXPECT_FLOAT_EQ(stick.VerticalValue, 1.0f);
  EXPECT_FLOAT_EQ(m.flight().hMove.y, 1.0f);
  EXPECT_GT(stick.JoystickBase->require<RectTransform>().anchoredPosition.y, base.y);
  m.host->ui.pointerUp(centre + Vec2{0, 400});
  EXPECT_EQ(stick.JoystickBase->require<RectTransform>().anchoredPosition.y, base.y);
}

TEST(HelicopterViews, CameraSwitchAndAttitudeIndicator) {
  test::HeliMission m;
  GameObject& cockpit = m.object("Vehicles/Helicopter/HeliCamera");
  GameObject& chase = m.object("Levels/Level3/ChaseCamera");
  RectTransform& overlay = m.hud().CockpitUI->require<RectTransform>();
  ASSERT_TRUE(chase.activeSelf());
  ASSERT_FALSE(cockpit.activeSelf());
  // C (on the keyboard scheme) switches; so does the button's reward, never the button itself
  // while rewarded ads are off.
  m.keys().pressKey("C");
  m.frames(1);
  m.keys().releaseKey("C");
  m.frames(1);
  EXPECT_TRUE(cockpit.activeSelf());
  EXPECT_FALSE(chase.activeSelf());
  EXPECT_EQ(overlay.anchoredPosition.y, -50);
  EXPECT_TRUE(m.hud().Camera2Img->activeSelf());
  m.click("HUD/HeliCanvas/GameUI/Camera");
  EXPECT_TRUE(cockpit.activeSelf());
  m.hud().button_CameraChange->interactable = false;
  m.hud().Click_Button_CameraSwitch();
  EXPECT_TRUE(cockpit.activeSelf());
  m.hud().button_CameraChange->interactable = true;
  m.hud().Click_Button_CameraSwitch();
  EXPECT_TRUE(chase.activeSelf());
  EXPECT_EQ(overlay.anchoredPosition.y, 150);
  EXPECT_EQ(&m.setup().GetCamera(), &chase.transform());

  auto& gyro = m.hud().CockpitUI->require<GyroscopeViewController>();
  EXPECT_EQ(gyro.VerticalAngle->text, "0*");
  EXPECT_EQ(gyro.HorisontalAngle->text, "0*");
  m.takeOff(50, 6);
  m.flight().Speed1x();  // slow enough to stay short of the mid-level gate
  m.keys().setAxis("Vertical", 1);
  m.seconds(5);
  EXPECT_EQ(gyro.VerticalAngle->text, "19*");
  EXPECT_NEAR(gyro.Vertical->anchoredPosition.y, 19.9f * 1.5f, 1.0f);
  // The chase camera has come round behind the helicopter, looking its way.
  const Vec3 behind = m.heli().transform().position() - chase.transform().position();
  EXPECT_GT(behind.z, 5.0f);
  EXPECT_GT(Vec3::dot(chase.transform().forward(), m.heli().transform().forward()), 0.9f);
}

TEST(HelicopterHud, PresetsFireButtonsAndStickSkins) {
  test::HeliMission m;
  GameCanvas& hud = m.hud();
  // The presets move the slider and command the engine once.
  m.click("HUD/HeliCanvas/GameUI/EngineFly");
  EXPECT_FLOAT_EQ(hud.slider_Propeller->value(), 130);
  EXPECT_FLOAT_EQ(m.flight().EffectiveHeight, 130);
  m.click("HUD/HeliCanvas/GameUI/EngineOff");
  EXPECT_FLOAT_EQ(hud.slider_Propeller->value(), 0);
  EXPECT_FLOAT_EQ(m.flight().EngineForce(), 0);
  EXPECT_TRUE(m.flight().Hitground->isPlaying());
  // Held fire buttons set the mode; pressing the other one switches; any release stops.
  auto centre = [&](const char* path) {
    return m.object(path).require<RectTransform>().screenRect().center();
  };
  const Vec2 gun = centre("HUD/HeliCanvas/GameUI/Weapons/MachineGun");
  const Vec2 missile = centre("HUD/HeliCanvas/GameUI/Weapons/Missile");
  m.host->ui.pointerDown(missile);
  EXPECT_EQ(hud.isFiringUpdate, -1);
  hud.Click_Button_MachineGun_Down();
  EXPECT_EQ(hud.isFiringUpdate, 1);
  m.host->ui.pointerUp(missile);
  EXPECT_EQ(hud.isFiringUpdate, 0);
  m.host->ui.pointerDown(gun);
  EXPECT_EQ(hud.isFiringUpdate, 1);
  m.host->ui.pointerUp(gun);
  EXPECT_EQ(hud.isFiringUpdate, 0);
  // The mission opens with the second skin; the toggle goes back to the first.
  EXPECT_FALSE(hud.isJoystick1Active);
  EXPECT_EQ(hud.joystickBase->sprite, hud.JoyBaseStick2);
  hud.SwitchJoystick();
  EXPECT_TRUE(hud.isJoystick1Active);
  EXPECT_EQ(hud.joystickBase->sprite, hud.JoyBaseStick1);
  EXPECT_EQ(hud.changejoystick->sprite, hud.joystick1);
}
