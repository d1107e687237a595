// The helicopter's tank in level 3: what the speed modes burn, the low-fuel warning, the refills,
// the crash of an empty or shot-up helicopter, and a scene missing what the tank and the flight
// model can do without.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "helicopter/HeliRotorController.h"
#include "mission/GameManger.h"
#include "tests/helicopter/HeliMission.h"

using namespace rm;

TEST(HelicopterFuel, SpeedModesSetThrustAndBurnRate) {
  struct Mode {
    void (HelicopterController::*op)();
    float forward, rate;
  };
  const Mode modes[] = {{&HelicopterController::Speed1x, 10, 0.09f},
                        {&HelicopterController::Speed2x, 20, 0.18f},
                        {&HelicopterController::Speed3x, 30, 0.27f}};
  test::HeliMission m;
  m.takeOff(100, 1);  // engine force 25
  for (const Mode& mode : modes) {
    (m.flight().*mode.op)();
    EXPECT_FLOAT_EQ(m.flight().ForwardForce, mode.forward);
    EXPECT_FLOAT_EQ(m.tank().FuelConsumptionRate, mode.rate);
    const float before = m.tank().CurrentFuel;
    m.seconds(1);  // 50 physics steps
    EXPECT_NEAR(before - m.tank().CurrentFuel, 25 * mode.rate, 0.01f) << mode.forward;
  }
  // At idle the tank is not touched.
  m.flight().MotorUpdate(1);
  const float idle = m.tank().CurrentFuel;
  m.seconds(1);
  EXPECT_FLOAT_EQ(m.tank().CurrentFuel, idle);
}

TEST(HelicopterFuel, WarningComesOnceTheLevelReachesThirty) {
  test::HeliMission m;
  Gasoline& tank = m.tank();
  GameObject& warning = m.object("HUD/HeliCanvas/GameUI/FuelWarning");
  GameObject& lens = m.object("Levels/Level3/ChaseCamera/Lens");
  tank.CurrentFuel = 30.5f;
  m.frames(2);
  EXPECT_FALSE(warning.activeSelf());
  EXPECT_EQ(m.hud().Text_CurrentFuel->text, "31");
  // Burning across the line: the alarm, the image and the camera's blinking frame.
  m.takeOff(100, 0.2f);
  m.seconds(0.5f);
  ASSERT_LE(tank.CurrentFuel, 30.0f);
  EXPECT_TRUE(warning.activeSelf());
  EXPECT_TRUE(tank.audioSource_Gasoline->isPlaying());
  EXPECT_TRUE(lens.require<Animator>().enabled());
  // A pickup tops up to the tank's size and no further; the warning clears once the alarm ends.
  tank.CurrentFuel = 80;
  tank.Add_Gassoline(40, "coin");
  EXPECT_FLOAT_EQ(tank.CurrentFuel, 100);
  EXPECT_EQ(m.hud().Text_CurrentFuel->text, "100");
  m.seconds(2);
  EXPECT_FALSE(warning.activeSelf());
  EXPECT_FALSE(lens.require<Animator>().enabled());
  EXPECT_FALSE(lens.require<FrameOverlay>().enabled());
  // Below empty reads as empty at the next step.
  m.flight().MotorUpdate(0);
  tank.CurrentFuel = -0.2f;
  m.frames(2);
  EXPECT_EQ(tank.CurrentFuel, 0.0f);
  EXPECT_EQ(m.hud().Slider_CurrentFuel->value(), 0.0f);
}

TEST(HelicopterFuel, RefillsFromThePanelAndTheRewardedAdOnlyWhenOneIsWatched) {
  test::HeliMission m;
  Gasoline& tank = m.tank();
  tank.CurrentFuel = 20;
  // Every ad flag is off: the rewarded refill gives nothing.
  tank.refiladd();
  m.seconds(1);
  EXPECT_FLOAT_EQ(tank.CurrentFuel, 20);
  // Paid refuel: 1000 coins, then the refuel animation holds the gauge and fills the tank.
  m.store().setInt("ONE", 1500);
  m.click("HUD/HeliCanvas/RefuelPay");
  EXPECT_EQ(m.store().getInt("ONE", 0), 500);
  EXPECT_TRUE(m.active("HUD/RefuelPanel"));
  m.frames(2);
  EXPECT_FALSE(tank.enabled()) << "the animation stops the gauge while it plays";
  m.seconds(3);
  EXPECT_TRUE(tank.enabled());
  EXPECT_FLOAT_EQ(tank.CurrentFuel, 100);
  EXPECT_FALSE(m.active("HUD/RefuelPanel"));
  EXPECT_FALSE(m.object("HUD/HeliCanvas/GameUI/FuelWarning").activeSelf());
}

TEST(HelicopterCrash, AnEmptyTankDestroysItAtTheNextContactAndFailsOnce) {
  test::HeliMission m;
  HelicopterController& f = m.flight();
  // A drop onto the pad with a drop of fuel left does nothing.
  m.tank().CurrentFuel = 0.01f;
  m.heli().transform().setPosition({0, 3, 0});
  m.seconds(1.5f);
  EXPECT_TRUE(f.IsOnGround);
  EXPECT_FALSE(m.log().contains("Helicopter Destroyed"));
  // Dry, the engine winds down and the first contact is the last.
  m.takeOff(60, 0);
  m.tank().CurrentFuel = 0;
  m.frames(10);
  EXPECT_LT(f.EngineForce(), 15.0f * 0.975f * 0.975f);
  EXPECT_FLOAT_EQ(m.hud().slider_Propeller->value(), f.EngineForce());
  m.heli().transform().setPosition({0, 3, 0});
  m.seconds(2);
  EXPECT_EQ(m.logLines("Helicopter Destroyed"), 1);
  EXPECT_EQ(m.find("Vehicles/Helicopter"), nullptr);
  EXPECT_FALSE(m.active("HUD/HeliCanvas/GameUI"));
  EXPECT_TRUE(m.object("Levels/Level3/ChaseCamera").activeSelf());
  m.seconds(3);
  EXPECT_TRUE(m.active("HUD/DefeatPannel"));
  EXPECT_EQ(m.store().getInt("ONE", 0), -50);
  EXPECT_EQ(GameManger::instance->FCount, 1);
}

TEST(HelicopterCrash, LosingItsHitPointsEmptiesTheTank) {
  test::HeliMission m;
  m.takeOff(50, 4);
  m.flight().GetDamage(60);
  EXPECT_GT(m.tank().CurrentFuel, 0.0f);
  m.flight().GetDamage(40);
  EXPECT_EQ(m.tank().CurrentFuel, 0.0f);
  EXPECT_FALSE(m.hud().GasolineUI->activeSelf());
  // It winds down, falls and breaks up on the ground.
  m.seconds(25);
  EXPECT_EQ(m.logLines("Helicopter Destroyed"), 1);
}

TEST(HelicopterFaults, MissingReferencesAreReportedOnceAndTheFlightGoesOn) {
  test::HeliMission m;
  Gasoline& tank = m.tank();
  HelicopterController& f = m.flight();
  tank.FuleWarningImg = nullptr;
  tank.TpsCamera = nullptr;
  f.TakeOff = nullptr;
  f.Particle_Motor_Left = nullptr;
  f.SubRotorController = nullptr;
  tank.CurrentFuel = 31;
  m.takeOff(100, 2);  // the slider calls MotorUpdate on every change: many times over
  m.hud().slider_Propeller->setValue(90);
  EXPECT_LT(tank.CurrentFuel, 30.0f);
  for (const char* field : {"\"FuleWarningImg\"", "\"TpsCamera\"", "\"TakeOff\"", "\"Particle_Motor_Left\"",
                            "\"SubRotorController\""})
    EXPECT_EQ(m.logLines(field), 1) << field;
  EXPECT_EQ(m.log().errorCount(), 0);
  EXPECT_GT(m.height(), 5.0f) << "still flying";
  // A force that is not a number never reaches the physics: one line, and the body stays put.
  f.TurnForce = std::numeric_limits<float>::quiet_NaN();
  m.keys().setAxis("Horizontal", 1);
  m.seconds(1);
  EXPECT_EQ(m.logLines("not a finite number"), 1);
  const Vec3 p = m.heli().transform().position();
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  EXPECT_TRUE(std::isfinite(m.body().angularVelocity().y));
}
