// Enemy units in a loaded scene: when they fire at the helicopter, where they aim, how they break
// apart and when they patrol.
#include <gtest/gtest.h>

#include "helicopter/CombatScene.h"
#include "helicopter/EnemyAI.h"
#include "helicopter/RadarSystem.h"

using namespace rm;

namespace {

// A launcher `distance` ahead of the stand-in helicopter at (0, 20, 0), level with it unless `y` says.
std::string launcher(float distance, const std::string& fields, float y = 20, const std::string& more = "") {
  // `more` comes before the first component and must end with a comma; `fields` closes the EnemyAI
  // entry and must not. By default the pod sits at y = 20 + 1.5 = 21.5 and its tip 2.5 nearer the
  // helicopter, so a launcher 40 away fires from z = 37.5. The pod starts kinematic with its
  // collider off and is freed only when the unit breaks apart.
  return R"({"name": "Launcher", "tag": "Enemy", "layer": "Vehicle", "position": [0, )" + std::to_string(y) +
         ", " + std::to_string(distance) + R"(], "components": [)" + more +
         R"({"type": "BoxCollider", "size": [3, 2, 4]},
           {"type": "EnemyAI", "EnemyMissile": "t/EnemyMissile", "Firing_Point": "Launcher/Pod/Tip",
            "MissileLauncher": "Launcher/Pod", "SpritePointer": "Launcher/Pointer", "MainCollider": "Launcher",
            "colliders": ["Launcher/Pod"], )" +
         fields + R"(}],
         "children": [{"name": "Pod", "position": [0, 1.5, 0], "components": [{"type": "Rigidbody", "isKinematic": true},
            {"type": "BoxCollider", "size": [1, 1, 2], "enabled": false}],
            "children": [{"name": "Tip", "position": [0, 0, -2.5]}]},
          {"name": "Pointer", "position": [0, 5, 0]}]})";
}

}  // namespace

TEST(Enemies, FireOnlyAtAHelicopterInsideTheirRange) {
  struct Case {
    float distance;
    size_t missiles;
  };
  // Exactly at the range is out of it.
  for (Case c : {Case{60.0f, 0}, Case{59.5f, 2}, Case{10.0f, 2}}) {
    test::CombatScene game(launcher(c.distance, R"("Range": 60, "Firing_Interval": 0.5)"));
    ASSERT_TRUE(game.start()) << game.all();
    game.frames(60);  // 1.2 s: a missile once 0.5 s have passed, then another
    // Only missiles still alive are counted, so one removed within the 1.2 s would be missing
    // here.
    EXPECT_EQ(game.named("EnemyMissile").size(), c.missiles) << "at " << c.distance;
    EXPECT_EQ(game.errors(), "");
  }
}

TEST(Enemies, AimFiveUnitsAboveTheHelicopterWithinTheirAccuracy) {
  for (float accuracy : {10.0f, 5.0f}) {
    test::CombatScene game(
        launcher(40, R"("Firing_Interval": 0.1, "Accuracy": )" + std::to_string(accuracy)));
    ASSERT_TRUE(game.start()) << game.all();
    float worst = 0.0f;
    // 80 steps of 0.02 s are 1.6 s, room for about 16 shots at one every 0.1 s.
    for (int i = 0; i < 80; ++i) {
      game.frames(1);
      for (GameObject* m : game.named("EnemyMissile")) {
        Transform& t = m->transform();
        // The tip is at z = 37.5, so this keeps a missile for its first half unit of flight.
        if (t.position().z < 37.0f) continue;  // only the ones just fired, still by the launcher
        // Where the missile's line crosses the helicopter's plane z = 0, against the point 5 above it.
        const Vec3 f = t.forward();
        // The missile flies toward lower z, so f.z is negative and the factor is a positive
        // distance: from z = 37.5 with f.z = -1 the plane is 37.5 ahead.
        const Vec3 at = t.position() + f * (-t.position().z / f.z);
        // The helicopter is at y = 20, so the point aimed at is y = 25.
        const Vec3 miss = at - Vec3{0, 25, 0};
        // The axes are measured apart because the spread is bounded on each one; a diagonal miss
        // may be longer than 5.
        worst = std::max({worst, std::fabs(miss.x), std::fabs(miss.y)});
      }
    }
    if (accuracy == 10.0f)
      EXPECT_LT(worst, 0.01f);
    else
      EXPECT_LT(worst, 5.0f * 1.01f + 0.01f) << "within +-5 on each axis (and a little for the launch point)";
    // Without any missiles worst would stay 0 and the checks above would pass on nothing.
    EXPECT_GT(game.named("EnemyMissile").size(), 3u);
  }
}

TEST(Enemies, DamageThatUsesUpTheHitPointsBreaksTheUnitApartOnce) {
  const std::string radar =
      R"({"name": "Radar", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
      "children": [{"name": "Frame", "components": [{"type": "RectTransform", "sizeDelta": [100, 100]}, {"type": "Image"}]},
        {"name": "Root", "components": [{"type": "RectTransform"}]},
        {"name": "View", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
        {"name": "RadarCamera", "components": [{"type": "Camera"}, {"type": "RadarSystem", "PlayerTarget": "Heli",
          "PlayerCamera": "Cam", "Background": "Radar/Frame", "PlayerView": "Radar/View", "RadarPoint": "t/Icon",
          "Root": "Radar/Root", "RadarTypeInfo": [{"Type": "Enemy", "Icon": "target"}]}]}]})";
  test::CombatScene game(radar + ", " + launcher(500, R"("Health": 30)"));
  ASSERT_TRUE(game.start()) << game.all();
  GameObject& unit = *game.find("Launcher");
  // Needs the loaded scene, since Instance comes from the radar in it. The unit is registered by
  // hand so that its removal can be seen later.
  RadarSystem::Instance->AddTarget(&unit, RadarTargetType::Enemy);
  game.frames(2);
  EnemyAI& ai = unit.require<EnemyAI>();
  // Leaves 30 - 10 = 20 hit points. The next hit takes exactly 20, so reaching 0 is enough to
  // break the unit.
  ai.GetDamage(10);
  EXPECT_FALSE(ai.isExploded);
  ai.GetDamage(20);
  EXPECT_TRUE(ai.isExploded);
  // No frame runs between the last hit and these checks, so GetDamage itself must hide the
  // pointer, turn the main collider into a trigger, free the pod and take the unit off the radar.
  EXPECT_FALSE(game.find("Launcher/Pointer")->activeSelf());
  EXPECT_TRUE(ai.MainCollider->isTrigger);
  EXPECT_TRUE(game.component<BoxCollider>("Launcher/Pod").enabled());
  EXPECT_FALSE(game.component<Rigidbody>("Launcher/Pod").isKinematic()) << "the pieces fall";
  EXPECT_TRUE(RadarSystem::Instance->TargetList.empty()) << "off the radar";
  ai.GetDamage(50);  // a wreck takes no more
  EXPECT_TRUE(ai.isExploded);
  game.frames(240);  // 4.8 s: the pod flies
  // The pod started at 21.5, so it must have dropped by more than one unit.
  EXPECT_LT(game.find("Launcher/Pod")->transform().position().y, 21.5f - 1.0f) << "it fell";
  // 4.8 + 0.4 = 5.2 s since the break, past the pieces' 5 s but short of the unit's 6 s.
  game.frames(20);
  EXPECT_EQ(game.find("Launcher/Pod"), nullptr) << "pieces go after 5 s";
  EXPECT_NE(game.find("Launcher"), nullptr);
  // 6.2 s in all. From here `unit` and `ai` refer to a destroyed object, so the check goes by
  // path.
  game.frames(50);
  EXPECT_EQ(game.find("Launcher"), nullptr) << "the unit after 6 s";
  EXPECT_EQ(game.errors(), "");
}

TEST(Enemies, APatrollingUnitMovesOnlyWhenItHasPointsToGoTo) {
  for (const char* points : {"[]", R"(["Goal"])"}) {
    const std::string goal = R"({"name": "Goal", "position": [30, 0, 500]})";
    // The launcher stands on the ground at y = 0 and shares the goal's z, so the trip is 30 units
    // along x alone. At speed 10 that takes about 3 s, leaving some 7 s, or 14 decisions, for the
    // coin to send it off.
    test::CombatScene game(
        goal + R"(, {"name": "Ground", "components": [{"type": "PlaneCollider"}]}, )" +
        launcher(500,
                 std::string(R"("isPatrolling": true, "DecisionPeriod": 0.5, "PatrollingPoints": )") + points,
                 0, R"({"type": "NavAgent", "speed": 10, "stoppingDistance": 0.5}, )"));
    ASSERT_TRUE(game.start()) << game.all();
    game.frames(500);  // 10 s: a coin comes up heads at one of the decisions
    const Vec3 at = game.find("Launcher")->transform().position();
    if (std::string(points) == "[]")
      EXPECT_NEAR(at.x, 0.0f, 0.01f) << "idle";
    else
      EXPECT_NEAR(at.x, 30.0f, 0.5f) << "arrived";
    EXPECT_EQ(game.errors(), "");
  }
}
