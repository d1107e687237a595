// Physics through scene objects: bodies follow the world, contacts reach behaviours, rays and joints.
#include <gtest/gtest.h>

#include <functional>

#include "platform/Game.h"
#include "support/TestGame.h"

using namespace rm;

namespace {

// Runs physics through whole scenes: a TestGame loads JSON, frames advance it by 0.02 s, and the
// checks read transforms, raycasts and recorded callbacks. ContactLog sits on the objects of
// interest and turns each callback it receives into a line of text, so a test can compare what
// both sides of a contact were told, and in what order. The later tests cover drag, scenery that
// follows its parents, joints, and mesh and terrain ground.
class ContactLog : public Behaviour {
 public:
  std::vector<std::string> events;
  // Tested in note(), so the first callback that gets logged, of whichever kind, destroys the
  // object.
  bool destroyOnEnter = false;
  void onTriggerEnter(Collider& c) override { note("trigger-enter", c.name()); }
  void onTriggerStay(Collider& c) override {
    // Stays arrive step after step; a line is added only if it differs from the last one, which
    // keeps the expected lists independent of how many steps the contact lasted.
    if (events.empty() || events.back() != "trigger-stay " + c.name()) note("trigger-stay", c.name());
  }
  void onTriggerExit(Collider& c) override { note("trigger-exit", c.name()); }
  void onCollisionEnter(const Collision& c) override { note("hit", c.name() + "/" + c.tag()); }
  void note(const std::string& what, const std::string& other) {
    events.push_back(what + " " + other);
    // The event is stored before the object is destroyed, and the destruction is requested from
    // inside the physics callback, the situation that DestroyedInsideACallbackGetsNoMore
    // exercises.
    if (destroyOnEnter) scenes().destroy(gameObject());
  }
};

// A ball dropped from 6 m through a trigger box at 3 m onto the ground.
const char* kScene = R"({"objects": [
  {"name": "Ground", "tag": "Obstacle", "components": [{"type": "PlaneCollider"}, {"type": "ContactLog"}]},
  {"name": "Zone", "position": [0, 3, 0], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 1, 4]},
                                                      {"type": "ContactLog"}]},
  {"name": "Ball", "layer": "Player", "position": [0, 6, 0],
   "components": [{"type": "Rigidbody", "mass": 1}, {"type": "SphereCollider", "radius": 0.5}, {"type": "ContactLog"}]}]})";

}  // namespace

RM_COMPONENT(ContactLog) { t.field("destroyOnEnter", &ContactLog::destroyOnEnter); }

TEST(ScenePhysics, FallingBallCrossesTheTriggerAndLands) {
  test::TestGame game("S", kScene);
  ASSERT_TRUE(game.start("S"));
  // 150 frames are 3 s. The ball's underside needs about 1.1 s for the 5.5 m to the ground, which
  // leaves time to settle.
  game.frames(150, 0.02f);
  EXPECT_NEAR(game.find("Ball")->transform().position().y, 0.5f, 0.05f) << "rests on the ground";
  EXPECT_EQ(game.component<ContactLog>("Ball").events,
            (std::vector<std::string>{"trigger-enter Zone", "trigger-stay Zone", "trigger-exit Zone",
                                      "hit Ground/Obstacle"}));
  EXPECT_EQ(game.component<ContactLog>("Zone").events,
            (std::vector<std::string>{"trigger-enter Ball", "trigger-stay Ball", "trigger-exit Ball"}));
  // Ball has no tag in the scene and is reported as Untagged. The zone's box ends at y = 2.5, so
  // it has nothing to do with the ground.
  EXPECT_EQ(game.component<ContactLog>("Ground").events, (std::vector<std::string>{"hit Ball/Untagged"}));
}

// A body carrying a trigger volume (a traffic car's contact zone) with a second body standing in
// it: the volume reports the other body and never the one it belongs to.
TEST(ScenePhysics, ACarriedVolumeNeverReportsItsOwnBody) {
  test::TestGame game("S", R"({"objects": [
    {"name": "Ground", "components": [{"type": "PlaneCollider"}]},
    {"name": "Car", "position": [0, 0.5, 0],
     "components": [{"type": "Rigidbody", "mass": 1000}, {"type": "BoxCollider", "size": [2, 1, 4]}, {"type": "ContactLog"}],
     "children": [{"name": "Volume", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [6, 1, 8], "center": [0, 0.3, 0]},
                                                    {"type": "ContactLog"}]}]},
    {"name": "Crate", "position": [0, 0.5, 3],
     "components": [{"type": "Rigidbody", "mass": 1}, {"type": "BoxCollider", "size": [1, 1, 1]}, {"type": "ContactLog"}]}]})");
  ASSERT_TRUE(game.start("S"));
  game.frames(20, 0.02f);
  // The volume reaches from y = 0.3 to 1.3, clear of the ground, and covers the crate at z = 3.
  // The car's own box lies fully within its footprint, yet must not appear.
  EXPECT_EQ(game.component<ContactLog>("Car/Volume").events,
            (std::vector<std::string>{"trigger-enter Crate", "trigger-stay Crate"}));
  // The volume's trigger events stay with the child object; the body that carries it sees only its
  // own collision with the ground.
  EXPECT_EQ(game.component<ContactLog>("Car").events, std::vector<std::string>{"hit Ground/Untagged"});
  EXPECT_EQ(game.component<ContactLog>("Crate").events,
            (std::vector<std::string>{"hit Ground/Untagged", "trigger-enter Volume", "trigger-stay Volume"}));
}

TEST(ScenePhysics, DestroyedInsideACallbackGetsNoMore) {
  test::TestGame game("S", kScene);
  ASSERT_TRUE(game.start("S"));
  // Set on the running component, so only the zone destroys itself while the logs on Ball and
  // Ground keep recording.
  game.component<ContactLog>("Zone").destroyOnEnter = true;
  // The Ref has to be taken while the component is alive; it turns false once the component is
  // destroyed, which a plain pointer could not show.
  Ref<ContactLog> zone = &game.component<ContactLog>("Zone");
  game.frames(150, 0.02f);
  EXPECT_FALSE(zone);
  // The ball still gets its Enter, but no Stay or Exit from the vanished zone, and goes on to hit
  // the ground.
  EXPECT_EQ(game.component<ContactLog>("Ball").events,
            (std::vector<std::string>{"trigger-enter Zone", "hit Ground/Obstacle"}));
}

TEST(ScenePhysics, HighDragHoldsABodyAndRaysRespectMasks) {
  test::TestGame game("S", kScene);
  ASSERT_TRUE(game.start("S"));
  game.frames(1, 0.02f);
  Rigidbody& ball = game.component<Rigidbody>("Ball");
  ball.setUseGravity(false);
  ball.setVelocity({10, 0, 0});
  ball.setDrag(100);
  game.frames(50, 0.02f);
  EXPECT_LT(ball.velocity().length(), 0.01f);
  // At 10 m/s a single undamped step of 0.02 s already covers 0.2 m, so drag has to act from the
  // first step for this to hold.
  EXPECT_LT(game.find("Ball")->transform().position().x, 0.2f);
  Physics& physics = game.engine().physics();
  Vec3 ballAt = game.find("Ball")->transform().position();
  auto hit = physics.raycast(ballAt + Vec3{0, 10, 0}, Vec3::down(), 20.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject.get(), game.find("Ball"));
  // The ray starts 10 m above the centre of a ball with radius 0.5, so it meets the top after 9.5
  // m.
  EXPECT_NEAR(hit->distance, 9.5f, 0.01f);
  // Layer 0 alone leaves out the ball, which is on the Player layer. The zone lies in the way too
  // but is a trigger, so the ray goes on to the ground about 16 m down, within its reach of 20.
  auto groundOnly = physics.raycast(ballAt + Vec3{0, 10, 0}, Vec3::down(), 20.0f, 1u << 0);
  ASSERT_TRUE(groundOnly);
  EXPECT_EQ(groundOnly->gameObject.get(), game.find("Ground"));
  EXPECT_FALSE(physics.raycast(ballAt + Vec3{0, 10, 0}, Vec3::down(), 5.0f)) << "beyond the maximum distance";
}

// Scenery follows its object when anything above it moves or it changes parents, and two bodies
// on one object (a wall and the trigger volume around it) both follow.
TEST(ScenePhysics, SceneryFollowsEveryMoveInItsChain) {
  test::TestGame game("S", R"({"objects": [
    {"name": "Base", "children": [{"name": "Arm", "children": [{"name": "Block", "components": [
      {"type": "BoxCollider", "size": [1, 1, 1]}, {"type": "BoxCollider", "isTrigger": true, "size": [3, 3, 3]}]}]}]},
    {"name": "Other", "position": [0, 0, 20]}]})");
  ASSERT_TRUE(game.start("S"));
  Physics& physics = game.engine().physics();
  auto t = [&](const char* path) -> Transform& { return game.find(path)->transform(); };
  // Fetched once up front, because the path Base/Arm/Block stops being valid when the block is
  // reparented.
  GameObject* block = game.find("Base/Arm/Block");
  struct Step {
    const char* what;
    std::function<void()> change;
    // World position the block must have after the change. The steps build on each other, so the
    // order of the table matters.
    Vec3 blockAt;
  };
  // Turning the base by 90 degrees about y swings the arm's offset from (0, 0, 5) to (5, 0, 0),
  // hence 10 + 5 = 15. The reparented block keeps its local position of zero and so lands on
  // Other; moving Base afterwards must leave it alone.
  const Step steps[] = {
      {"in place", [] {}, {0, 0, 0}},
      {"base moved",
       [&] {
         t("Base").setLocalPosition({10, 0, 0});
       },
       {10, 0, 0}},
      {"arm moved",
       [&] {
         t("Base/Arm").setLocalPosition({0, 0, 5});
       },
       {10, 0, 5}},
      {"base turned", [&] { t("Base").setLocalRotation(Quat::euler(0, 90, 0)); }, {15, 0, 0}},
      {"reparented in place", [&] { t("Base/Arm/Block").setParent(&t("Other"), false); }, {0, 0, 20}},
      {"old parent moved",
       [&] {
         t("Base").setLocalPosition({-30, 0, 0});
       },
       {0, 0, 20}},
      {"new parent moved",
       [&] {
         t("Other").setLocalPosition({4, 0, 20});
       },
       {4, 0, 20}},
  };
  for (const Step& step : steps) {
    game.frames(1, 0.02f);  // every pose worked out and every body synced before the change
    step.change();
    game.frames(1, 0.02f);
    SCOPED_TRACE(step.what);
    const Vec3 above = step.blockAt + Vec3{0, 10, 0};
    auto wall = physics.raycast(above, Vec3::down(), 20.0f);
    ASSERT_TRUE(wall);
    EXPECT_EQ(wall->gameObject.get(), block);
    EXPECT_NEAR(wall->distance, 9.5f, 1e-3f);
    // With triggers included the surrounding 3 m box is met first, at 10 - 1.5 = 8.5, against 10 -
    // 0.5 = 9.5 for the solid one. Checking both catches a second body that was left behind.
    auto zone = physics.raycast(above, Vec3::down(), 20.0f, 0xFFFFFFFFu, true);
    ASSERT_TRUE(zone);
    EXPECT_NEAR(zone->distance, 8.5f, 1e-3f);
  }
}

TEST(ScenePhysics, FixedJointCarriesABody) {
  test::TestGame game("S", R"({"objects": [
    {"name": "Hook", "position": [0, 5, 0], "components": [{"type": "Rigidbody", "isKinematic": true},
                                                        {"type": "BoxCollider"}]},
    {"name": "Stone", "position": [0, 3.5, 0], "components": [{"type": "Rigidbody", "mass": 2},
                                                           {"type": "BoxCollider"}]}]})");
  ASSERT_TRUE(game.start("S"));
  game.frames(1, 0.02f);
  auto& joint = game.find("Stone")->addComponent<FixedJoint>();
  joint.connectedBody = &game.component<Rigidbody>("Hook");
  // Called after connectedBody is filled in, since the component was added without a partner; the
  // engine is told to look at the joint again now that it has both ends.
  game.engine().enabledChanged(joint);
  for (int i = 0; i < 100; ++i) {
    game.find("Hook")->transform().setPosition({i * 0.05f, 5, 0});
    game.frames(1, 0.02f);
  }
  Vec3 stone = game.find("Stone")->transform().position();
  // The last position set on the hook is 99 * 0.05 = 4.95. The tolerance allows the stone to trail
  // or swing a little.
  EXPECT_NEAR(stone.x, 4.95f, 0.2f);
  EXPECT_NEAR(stone.y, 3.5f, 0.2f);
  game.engine().scenes().destroy(joint);
  game.frames(60, 0.02f);
  // The scene has no ground, so 60 frames, or 1.2 s, of free fall take the stone about 7 m down.
  EXPECT_LT(game.find("Stone")->transform().position().y, 1.0f) << "falls once the joint is gone";
}

TEST(ScenePhysics, MeshAndTerrainGroundCarryABody) {
  struct Case {
    const char* ground;
    // Height of the ground's upper surface; the ball's centre must come to rest one radius above
    // it, at 1.0 for the slab and 2.5 for the terrain.
    float restY;
  };
  // The terrain has 3 samples a side at 2 m apart, so it spans 4 m. Starting at (-2, -2) it is
  // centred under the ball.
  const Case cases[] = {
      // The box primitive scaled to a 10 x 1 x 10 slab: its top is at 0.5.
      {R"({"name": "Ground", "scale": [10, 1, 10], "components": [{"type": "MeshRenderer", "mesh": "Box"},
                                                                {"type": "MeshCollider"}]})",
       0.5f},
      // A 3 x 3 grid of heights 2 under the ball.
      {R"({"name": "Ground", "position": [-2, 0, -2], "components": [{"type": "TerrainCollider", "gridWidth": 3,
          "gridDepth": 3, "cellSize": 2, "heights": [2, 2, 2, 2, 2, 2, 2, 2, 2]}]})",
       2.0f},
  };
  for (const Case& c : cases) {
    test::TestGame game("S", std::string(R"({"objects": [)") + c.ground + R"(,
      {"name": "Ball", "position": [0, 5, 0], "components": [{"type": "Rigidbody"}, {"type": "SphereCollider", "radius": 0.5}]}]})");
    ASSERT_TRUE(game.start("S"));
    game.frames(150, 0.02f);
    EXPECT_NEAR(game.find("Ball")->transform().position().y, c.restY + 0.5f, 0.05f) << c.ground;
    // A scene can look right and still have logged a problem while loading, so the error count is
    // checked as well.
    EXPECT_EQ(game.errorLines(), 0);
  }
}
