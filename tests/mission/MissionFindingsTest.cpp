// What a new player ran into in the missions: a vehicle that drove (and a countdown that ran) before
// its engine was started, cinema bars left over the HUD by an intro that played out, and traffic
// standing on the sea.
#include <gtest/gtest.h>

#include <map>

#include "mission/LevelTimer.h"
#include "platform/Physics.h"
#include "platform/Vehicles.h"
#include "support/Mission.h"

using namespace rm;

namespace {

// Every object under `root` by path, with whether it is shown.
void shown(GameObject& g, const std::string& path, std::map<std::string, bool>& out) {
  out[path] = g.activeInHierarchy();
  for (Transform* c : g.transform().children())
    shown(c->gameObject(), path + "/" + c->gameObject().name(), out);
}

}  // namespace

TEST(EngineStart, TheVehicleDrivesOnlyOnceItsEngineIsStartedByButtonKeyOrPad) {
  for (const char* how : {"button", "E", "GamepadY"}) {
    test::Mission m(0);
    m.seconds(3.2f);
    m.click("HUD/SkipButton");
    m.seconds(1.2f);
    GameObject& car = m.object("Vehicles/Ambulance");
    ASSERT_TRUE(m.active("HUD/StartEngine")) << how;
    const Vec3 start = car.transform().position();
    m.engine().input().setAxis("Vertical", 1.0f);
    m.seconds(2.0f);
    EXPECT_LT((car.transform().position() - start).length(), 0.3f)
        << how << ": full throttle with the engine off";
    EXPECT_FALSE(m.active("HUD/RccCanvas")) << how;
    LevelTimer& timer = *car.getComponent<LevelTimer>();
    EXPECT_FALSE(timer.enabled()) << how << ": the countdown waits for the engine";

    if (std::string(how) == "button") {
      m.click("HUD/StartEngine");
    } else {
      m.engine().input().pressKey(how);
      m.frames(1);
      m.engine().input().releaseKey(how);
    }
    m.frames(1);
    EXPECT_TRUE(car.getComponent<VehicleController>()->engineRunning) << how;
    EXPECT_TRUE(m.active("HUD/RccCanvas")) << how << ": the driving controls come up";
    EXPECT_FALSE(m.active("HUD/StartEngine")) << how;
    const Vec3 started = car.transform().position();
    m.seconds(2.0f);
    EXPECT_GT((car.transform().position() - started).length(), 3.0f) << how;
    EXPECT_NEAR(timer.currentTime, timer.totalTime - 2.0f, 0.1f) << how << ": counting since the start";
  }
}

TEST(IntroCutscene, PlayingOutLeavesTheSameThingsShownAsASkip) {
  for (int level = 0; level < 5; ++level) {
    std::map<std::string, bool> skipped, played;
    {
      test::Mission m(level);
      m.seconds(3.2f);
      m.click("HUD/SkipButton");
      m.seconds(11.0f);
      shown(m.object("HUD"), "HUD", skipped);
      shown(m.object("Levels"), "Levels", skipped);
    }
    {
      test::Mission m(level);
      m.seconds(14.2f);
      shown(m.object("HUD"), "HUD", played);
      shown(m.object("Levels"), "Levels", played);
    }
    ASSERT_EQ(skipped.size(), played.size());
    for (auto& [path, on] : skipped) EXPECT_EQ(played[path], on) << "level " << level << ": " << path;
  }
}

TEST(Traffic, EveryCarOfEveryLevelStandsOnGround) {
  int cars = 0;
  for (int level = 0; level < 5; ++level) {
    test::Mission m(level, 3);
    for (Transform* c : m.object("Traffic/Traffic" + std::to_string(level)).transform().children()) {
      GameObject& car = c->gameObject();
      // A driven car stands with its origin where its wheels touch the road; a parked one's is in its body.
      const bool driven = car.getComponent<TrafficCar>() != nullptr;
      if (!car.activeInHierarchy() || (!driven && !car.compareTag("Car"))) continue;  // lanes are not cars
      ++cars;
      const Vec3 from = car.transform().position() + Vec3{0, driven ? 0.5f : 0.0f, 0};
      auto hit = m.engine().physics().raycast(from, Vec3{0, -1, 0}, 1.5f);
      EXPECT_TRUE(hit.has_value()) << "level " << level << ": " << car.name() << " has nothing under it";
    }
  }
  EXPECT_GT(cars, 0);
}

TEST(Briefing, LeavesWhenTheEngineStartsOrAfterEightSeconds) {
  {
    test::Mission m(4);
    m.seconds(5.2f);  // the intro plays out
    ASSERT_TRUE(m.active("HUD/Description2"));
    m.engine().input().pressKey("E");
    m.frames(1);
    EXPECT_FALSE(m.active("HUD/Description2")) << "driving off puts the briefing away";
    EXPECT_TRUE(m.active("HUD/RccCanvas"));
  }
  test::Mission m(3);
  m.seconds(5.2f);
  ASSERT_TRUE(m.active("HUD/Description1"));
  m.seconds(7.5f);
  EXPECT_TRUE(m.active("HUD/Description1"));
  m.seconds(1.0f);
  EXPECT_FALSE(m.active("HUD/Description1")) << "nothing waits under a later message";
}
