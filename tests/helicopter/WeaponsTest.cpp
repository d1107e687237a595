// The helicopter's weapons in a loaded scene: firing modes, ammunition, launch points, homing and
// what a missile does when its target goes.
#include <gtest/gtest.h>

#include "helicopter/CombatScene.h"
#include "helicopter/GameCanvas.h"
#include "helicopter/GunController.h"
#include "helicopter/MissileScript.h"

using namespace rm;

namespace {

// An enemy unit for the weapons to find: a box on the "Vehicle" layer.
std::string enemy(const std::string& name, Vec3 at) {
  return R"({"name": ")" + name + R"(", "tag": "Enemy", "layer": "Vehicle", "position": [)" +
         std::to_string(at.x) + ", " + std::to_string(at.y) + ", " + std::to_string(at.z) +
         R"(], "components": [{"type": "BoxCollider", "size": [3, 3, 3]}]})";
}

void hold(int mode) { GameCanvas::Instance->isFiringUpdate = mode; }

}  // namespace

TEST(Weapons, MissilesFireEveryStepFromAlternateLaunchersUntilNoneAreLeft) {
  test::CombatScene game("", R"("Ammo_Missile": 3)");
  ASSERT_TRUE(game.start()) << game.all();
  game.frames(1);
  GunController& guns = *GunController::Instance;
  EXPECT_EQ(game.component<Text>("HUD/MissileAmmo").text, "3");
  hold(-1);
  game.frames(2);  // one missile a step
  auto missiles = game.named("Missile");
  ASSERT_EQ(missiles.size(), 2u);
  EXPECT_EQ(guns.Ammo_Missile, 1);
  // The counter is raised before it picks the launcher: the first goes from the second pod.
  EXPECT_NEAR(missiles[0]->transform().position().x, 1.4f, 0.01f);
  EXPECT_NEAR(missiles[1]->transform().position().x, -1.4f, 0.01f);
  EXPECT_GT(game.component<ParticleSystem>("Heli/Weapons/PodR").particleCount(), 0) << "launch flash";
  game.frames(30);
  EXPECT_EQ(game.named("Missile").size(), 3u) << "the last one, then nothing more";
  EXPECT_EQ(guns.Ammo_Missile, 0);
  const Text& text = game.component<Text>("HUD/MissileAmmo");
  EXPECT_EQ(text.text, "0");
  EXPECT_EQ(text.color, (Color{1, 0, 0, 1}));
  // Unguided, each flies straight along its launcher's axis.
  const Vec3 v = game.named("Missile")[0]->getComponent<Rigidbody>()->velocity();
  EXPECT_NEAR(v.z, 60.0f, 0.5f);
  EXPECT_NEAR(v.x, 0.0f, 0.01f);
  EXPECT_EQ(game.errors(), "");
}

TEST(Weapons, TheGunFiresAtItsIntervalAndNotAtAllWithoutRounds) {
  struct Case {
    int ammo;
    size_t bullets;
    const char* text;
  };
  for (Case c : {Case{0, 0, "0"}, Case{2, 2, "0"}, Case{40, 3, "37"}}) {
    test::CombatScene game(
        "", R"("Machinegun_Firing_Interval": 0.1, "Ammo_Machinegun": )" + std::to_string(c.ammo));
    ASSERT_TRUE(game.start()) << game.all();
    game.frames(1);
    hold(1);
    game.frames(22);  // 0.44 s: a shot once more than 0.09 s have passed since the last
    EXPECT_EQ(game.named("Bullet").size(), c.bullets) << c.ammo << " rounds";
    EXPECT_EQ(game.component<Text>("HUD/GunAmmo").text, c.text);
    if (c.ammo == 0) {
      EXPECT_EQ(game.component<Text>("HUD/GunAmmo").color, Color::white()) << "untouched";
    }
    hold(0);
    game.frames(20);
    EXPECT_EQ(game.named("Bullet").size(), c.bullets) << "released: no more";
  }
}

TEST(Weapons, AMissileHomesOnTheNearestEnemyInViewAndKnocksItOut) {
  // The one behind the camera is nearer but cannot be seen: it is never the target.
  test::CombatScene game(enemy("Ahead", {0, 20, 40}) + ", " + enemy("Behind", {0, 20, -25}));
  ASSERT_TRUE(game.start()) << game.all();
  game.frames(1);
  GunController& guns = *GunController::Instance;
  ASSERT_TRUE(guns.nearestTarget);
  EXPECT_EQ(guns.nearestTarget->name(), "Ahead");
  hold(-1);
  game.frames(1);
  hold(0);
  ASSERT_EQ(game.named("Missile").size(), 1u);
  EXPECT_EQ(game.component<ParticleSystem>("Heli/Weapons/PodR").particleCount(), 0)
      << "no flash for a guided one";
  game.frames(40);
  EXPECT_FALSE(game.find("Ahead")->activeSelf()) << "knocked out";
  EXPECT_TRUE(game.find("Behind")->activeSelf());
  EXPECT_EQ(game.count("1"), 1);
  EXPECT_TRUE(game.named("Missile").empty()) << "the homing sequence removes it after the strike";
  EXPECT_FALSE(game.named("Hit").empty()) << "the explosion";
}

TEST(Weapons, AMissileWhoseTargetIsGoneFliesOnInsteadOfFollowingIt) {
  test::CombatScene game(enemy("Ahead", {0, 20, 90}));
  ASSERT_TRUE(game.start()) << game.all();
  game.frames(1);
  hold(-1);
  game.frames(1);
  hold(0);
  game.frames(10);
  GameObject* missile = game.named("Missile").at(0);
  const Vec3 before = missile->transform().position();
  const Vec3 heading = missile->transform().forward();
  // Knocked out by something else, and its wreck carried off sideways.
  GameObject& target = *game.find("Ahead");
  target.setActive(false);
  target.transform().setPosition({60, 20, 60});
  game.frames(30);
  ASSERT_EQ(game.named("Missile").size(), 1u) << "it is not removed";
  const Vec3 travel = missile->transform().position() - before;
  EXPECT_GT(travel.length(), 40.0f) << "it keeps going";
  EXPECT_LT(Vec3::angle(travel, heading), 1.0f) << "on its old heading, not after the old target";
  EXPECT_EQ(game.errors(), "");
}
