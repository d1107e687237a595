// Bodies at rest fall asleep; every change the game makes wakes them, and trigger zones keep seeing
// the sleepers inside them.
#include <gtest/gtest.h>

#include <functional>

#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Vehicle.h"
#include "physics/PhysicsTestSupport.h"
#include "platform/Game.h"
#include "support/TestGame.h"

using namespace rm;

namespace {

// Trigger events between the box and the zone only.
class ZoneCount : public Behaviour {
 public:
  // Counted separately on Box and on Zone, so a test can verify that both sides of the contact
  // were told.
  int enters = 0, stays = 0, exits = 0;
  void onTriggerEnter(Collider& c) override { enters += ours(c); }
  void onTriggerStay(Collider& c) override { stays += ours(c); }
  void onTriggerExit(Collider& c) override { exits += ours(c); }
  // The argument is the other collider: Zone when the component sits on Box, and Box when it sits
  // on Zone. The filter is needed because the paddle spans x = -2 to -1 and so overlaps the zone,
  // which starts at x = -1.5; its events would otherwise spoil the counts.
  static int ours(Collider& c) { return c.name() == "Box" || c.name() == "Zone"; }
};

// A box resting in a trigger zone, a box stacked on another, and a kinematic paddle beside the
// first box; everything starts at rest.
const char* kScene = R"({"objects": [
  {"name": "Ground", "components": [{"type": "PlaneCollider"}]},
  {"name": "Box", "position": [0, 0.5, 0],
   "components": [{"type": "Rigidbody", "mass": 1}, {"type": "BoxCollider"}, {"type": "ZoneCount"}]},
  {"name": "Zone", "position": [0, 1, 0],
   "components": [{"type": "BoxCollider", "isTrigger": true, "size": [3, 2, 3]}, {"type": "ZoneCount"}]},
  {"name": "Base", "position": [6, 0.5, 0], "components": [{"type": "Rigidbody", "mass": 1}, {"type": "BoxCollider"}]},
  {"name": "Top", "position": [6, 1.5, 0], "components": [{"type": "Rigidbody", "mass": 1}, {"type": "BoxCollider"}]},
  {"name": "Paddle", "position": [-1.5, 0.5, 0],
   "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider", "size": [1, 1, 2]}]}]})";

struct SleepyScene {
  test::TestGame game{"S", kScene};
  engine::PhysicsSystem* physics = nullptr;
  SleepyScene() {
    // EXPECT rather than ASSERT, because the fatal form returns from the function and cannot be
    // used in a constructor.
    EXPECT_TRUE(game.start("S"));
    // The tests need the concrete system behind the Physics interface, since world() and bodyOf()
    // are what lead from a scene component to the sleep state of its body.
    physics = dynamic_cast<engine::PhysicsSystem*>(&game.engine().physics());
    game.frames(200, 0.02f);  // settle, then two seconds still
  }
  bool awake(const std::string& path) {
    return physics->world().isAwake(physics->bodyOf(game.component<Rigidbody>(path)));
  }
  Vec3 at(const std::string& path) { return game.find(path)->transform().position(); }
};

}  // namespace

RM_COMPONENT(ZoneCount) {}

TEST(PhysicsSleeping, EveryChangeTheGameMakesWakesTheBody) {
  struct Case {
    const char* name;
    const char* body;  // the body that must wake
    std::function<void(SleepyScene&)> change;
    // Left null where the change wakes the body without making it travel, as with drag, mass and
    // gravity; the loop then checks the waking alone.
    std::function<bool(SleepyScene&)> moved;  // what must follow once it is awake
  };
  auto rb = [](SleepyScene& s, const char* path) -> Rigidbody& { return s.game.component<Rigidbody>(path); };
  const Case cases[] = {
      {"teleport", "Box",
       [](SleepyScene& s) {
         // Falls 2.5 m back to the ground in about 0.7 s, inside the 1.2 s allowed. A box left
         // asleep would hang at y = 3.
         s.game.find("Box")->transform().setPosition({0, 3, 0});
       },
       [](SleepyScene& s) { return s.at("Box").y < 0.6f; }},
      {"velocity", "Box",
       [&](SleepyScene& s) {
         rb(s, "Box").setVelocity({0, 0, 3});
       },
       [](SleepyScene& s) { return s.at("Box").z > 0.5f; }},
      {"force", "Box",
       [&](SleepyScene& s) {
         // An impulse of 3 on a mass of 1 gives 3 m/s, the same start as the velocity case and so
         // the same distance to reach.
         rb(s, "Box").addForce({0, 0, 3}, ForceMode::Impulse);
       },
       [](SleepyScene& s) { return s.at("Box").z > 0.5f; }},
      {"torque", "Box",
       [&](SleepyScene& s) {
         rb(s, "Box").addTorque({0, 2, 0}, ForceMode::VelocityChange);
       },
       [](SleepyScene& s) {
         return Quat::angle(s.game.find("Box")->transform().rotation(), Quat::identity()) > 5.0f;
       }},
      {"drag", "Box", [&](SleepyScene& s) { rb(s, "Box").setDrag(2); }, nullptr},
      {"gravity off", "Box", [&](SleepyScene& s) { rb(s, "Box").setUseGravity(false); }, nullptr},
      {"mass", "Box", [&](SleepyScene& s) { rb(s, "Box").setMass(5); }, nullptr},
      {"kinematic move", "Box",
       [](SleepyScene& s) {
         // The paddle's right face goes from x = -1.0 to -0.3, while the box's left face is at
         // -0.5. To get clear, the box has to be pushed 0.2 to the right.
         s.game.find("Paddle")->transform().setPosition({-0.8f, 0.5f, 0});
       },
       [](SleepyScene& s) { return s.at("Box").x > 0.2f; }},
      {"the body under it destroyed", "Top",
       [](SleepyScene& s) { s.game.engine().sceneManager().destroy(*s.game.find("Base")); },
       [](SleepyScene& s) { return s.at("Top").y < 0.6f; }},
      {"the ground switched off", "Box",
       [](SleepyScene& s) { s.game.component<PlaneCollider>("Ground").setEnabled(false); },
       [](SleepyScene& s) { return s.at("Box").y < -1.0f; }},
      {"its own collider switched off", "Box",
       [](SleepyScene& s) { s.game.component<BoxCollider>("Box").setEnabled(false); },
       [](SleepyScene& s) { return s.at("Box").y < 0.2f; }},
      {"layers stop colliding", "Box",
       [](SleepyScene& s) { s.game.engine().physics().ignoreLayerCollision(0, 0, true); },
       [](SleepyScene& s) { return s.at("Box").y < -1.0f; }},
      {"its layer changed", "Box",
       [](SleepyScene& s) {
         // Nothing is on layer 8 yet, so this call does not affect the box's contacts. It comes
         // first so that the layer change below is what takes the ground away.
         s.game.engine().physics().ignoreLayerCollision(8, 0, true);
         s.game.find("Box")->setLayer(8);
       },
       [](SleepyScene& s) { return s.at("Box").y < -1.0f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new scene per case, settled again from the start, because the changes are destructive and
    // the next case needs its bodies asleep.
    SleepyScene s;
    ASSERT_FALSE(s.awake(c.body)) << "asleep before the change";
    // Box is checked as well even when the case is about Top, so each case starts from the same
    // sleeping scene.
    ASSERT_FALSE(s.awake("Box"));
    c.change(s);
    // A single frame must be enough: the body has to be awake right after the change and not only
    // when something happens to touch it.
    s.game.frames(1, 0.02f);
    EXPECT_TRUE(s.awake(c.body));
    if (c.moved) {
      s.game.frames(60, 0.02f);
      EXPECT_TRUE(c.moved(s));
    }
  }
}

TEST(PhysicsSleeping, ASleeperInAZoneStaysUntilItOrTheZoneLeaves) {
  SleepyScene s;
  ZoneCount& box = s.game.component<ZoneCount>("Box");
  ZoneCount& zone = s.game.component<ZoneCount>("Zone");
  ASSERT_FALSE(s.awake("Box"));
  // The settling frames have already produced stays, so only the difference over the next 10
  // frames is meaningful.
  const int staysBefore = zone.stays;
  s.game.frames(10, 0.02f);
  EXPECT_EQ(zone.stays - staysBefore, 10) << "one stay a step while asleep inside";
  // Falling asleep must not look like leaving and coming back, so the one Enter from the start is
  // still the only one.
  EXPECT_EQ(box.enters, 1);
  EXPECT_EQ(zone.exits, 0);

  // The zone moves off the sleeping box, then back over it.
  s.game.find("Zone")->transform().setPosition({0, 1, 20});
  s.game.frames(2, 0.02f);
  // The zone has been away for two frames and still reports a single Exit, although the box itself
  // never moved.
  EXPECT_EQ(zone.exits, 1);
  EXPECT_EQ(box.exits, 1);
  // Lets the box fall asleep again outside the zone, so that the next Enter comes from a zone
  // arriving over a sleeper.
  s.game.frames(200, 0.02f);
  ASSERT_FALSE(s.awake("Box"));
  s.game.find("Zone")->transform().setPosition({0, 1, 0});
  s.game.frames(2, 0.02f);
  // Counts are totals since the start: the first Enter plus the one from the zone's return.
  EXPECT_EQ(zone.enters, 2);
  EXPECT_EQ(box.enters, 2);

  // Asleep again inside, the box itself is teleported out.
  s.game.frames(200, 0.02f);
  ASSERT_FALSE(s.awake("Box"));
  // Far outside the zone, whose box reaches only 1.5 m from its centre in z. This time the sleeper
  // moves and the zone stays, and the result must be the same one further Exit for each side.
  s.game.find("Box")->transform().setPosition({0, 0.5f, -10});
  s.game.frames(2, 0.02f);
  EXPECT_EQ(zone.exits, 2);
  EXPECT_EQ(box.exits, 2);
}

namespace rm::physics {

TEST(PhysicsSleeping, JointsAndCarInputWakeTheirBodies) {
  PhysicsWorld world;
  world.createBody(test::groundPlane());
  // A box hanging from a static beam by a joint sleeps; dropping the joint lets it fall.
  BodyId beam = world.createBody(test::staticBox({10.0f, 5.0f, 0.0f}, {1.0f, 0.1f, 1.0f}));
  // The box top, 4.4 + 0.5, just reaches the underside of the beam at 4.9, so the joint alone
  // carries it.
  BodyId hanging = world.createBody(test::dynamicBox({10.0f, 4.4f, 0.0f}));
  JointId joint = world.addFixedJoint(beam, hanging);
  // Two boxes at rest side by side; a joint between them wakes both.
  BodyId a = world.createBody(test::dynamicBox({-5.0f, 0.5f, 0.0f}));
  // The two boxes have a 1 m gap between them, so nothing but the new joint can link them and wake
  // them both.
  BodyId b = world.createBody(test::dynamicBox({-3.0f, 0.5f, 0.0f}));
  Vehicle car(world, VehicleDesc{});
  // Set down at z = 10, away from the boxes; the later check for z above 11 therefore means at
  // least 1 m driven.
  car.teleport({{0.0f, 0.8f, 10.0f}, Quat::identity()});
  test::stepFor(world, 5.0f);
  // All four must be asleep first, or the checks for waking below would pass without proving
  // anything.
  for (BodyId id : {hanging, a, b, car.body()}) ASSERT_FALSE(world.isAwake(id)) << id.index;

  world.removeJoint(joint);
  world.addFixedJoint(a, b);
  // Given once and never repeated in this test, so the later steps depend on the vehicle keeping
  // its last input.
  car.setInput({1.0f, 0.0f, 0.0f, false});
  test::stepFor(world, 1.0f);
  // The drop from 4.4 to the ground takes about 0.9 s, so after 1 s the box is far below 4 if
  // removing the joint woke it.
  EXPECT_LT(world.pose(hanging).position.y, 4.0f);
  EXPECT_TRUE(world.isAwake(a));
  EXPECT_TRUE(world.isAwake(b));
  EXPECT_GT(world.pose(car.body()).position.z, 11.0f);

  // A held throttle keeps the car going even though the input no longer changes.
  test::stepFor(world, 3.0f);
  EXPECT_TRUE(world.isAwake(car.body()));
  EXPECT_GT(car.signedSpeedKmh(), 5.0f);
}

}  // namespace rm::physics
