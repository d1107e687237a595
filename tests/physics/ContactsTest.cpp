// Contact and trigger events across steps, their ordering, and which pairs report at all.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/PhysicsWorld.h"
#include "physics/PhysicsTestSupport.h"

namespace rm::physics {
namespace {

using test::kDt;

// Checks which body pairs yield contact events, of which kind and in what order. Two local
// builders and the shared ones describe the bodies; a test puts them in a fresh PhysicsWorld,
// steps it at kDt and reads contactEvents(), directly or filtered through pairEvents. That list
// covers the last step only, so a test has to read it between steps to follow a pair over time.
// Creation order matters throughout: within an event, a is the body created before b.
BodyDesc triggerBox(Vec3 position, Vec3 halfExtents, bool kinematic = false) {
  BodyDesc d = test::staticBox(position, halfExtents);
  d.isTrigger = true;
  d.isKinematic = kinematic;
  return d;
}

BodyDesc ball(Vec3 position) {
  BodyDesc d;
  d.shapes = {ShapeDesc::sphere(0.25f)};
  d.pose.position = position;
  return d;
}

// Runs until `seconds` pass and collapses the pair's per-step events into their sequence, so
// "Enter, Stay x N, Exit" reads as {Enter, Stay, Exit}; returns how many Stay steps there were.
std::vector<ContactKind> sequence(PhysicsWorld& world, BodyId x, BodyId y, float seconds,
                                  int* stays = nullptr) {
  std::vector<ContactKind> seq;
  int stayCount = 0;
  // Adding a half before the cast rounds to the nearest count, so 1.0 s gives 50 steps even if the
  // float quotient lands just below 50.
  const int steps = static_cast<int>(seconds / kDt + 0.5f);
  for (int i = 0; i < steps; ++i) {
    world.step(kDt);
    std::vector<ContactKind> kinds = test::pairEvents(world, x, y);
    EXPECT_LE(kinds.size(), 1u) << "one event per pair per step";
    for (ContactKind k : kinds) {
      if (k == ContactKind::TriggerStay || k == ContactKind::CollisionStay) ++stayCount;
      // Only a change of kind is appended, so a pair that separates and touches again still shows
      // up as a second Enter instead of being folded away.
      if (seq.empty() || seq.back() != k) seq.push_back(k);
    }
  }
  if (stays) *stays = stayCount;
  return seq;
}

TEST(PhysicsContacts, BallFallingThroughTriggerEntersStaysAndExits) {
  PhysicsWorld world;
  // Only the addresses of these two ints are used: they let the test tell whose user pointer
  // arrives in userA and userB.
  int zoneTag = 0, ballTag = 0;
  BodyDesc z = triggerBox({0.0f, 5.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
  z.user = &zoneTag;
  BodyId zone = world.createBody(z);
  BodyDesc b = ball({0.0f, 10.0f, 0.0f});
  b.user = &ballTag;
  BodyId falling = world.createBody(b);

  // Free fall: it reaches the zone top (y 6.25) after ~0.9 s and leaves below y 3.75 after ~1.15 s.
  std::vector<ContactEvent> enters;
  int stays = 0;
  std::vector<ContactKind> seq;
  // 100 steps are 2 s, the time used in the closing position check. The loop reads whole events
  // rather than calling sequence(), because it also needs the user pointers and the velocity.
  for (int i = 0; i < 100; ++i) {
    world.step(kDt);
    for (const ContactEvent& e : world.contactEvents()) {
      ASSERT_EQ(e.a, zone);  // created first
      ASSERT_EQ(e.b, falling);
      if (e.kind == ContactKind::TriggerEnter) enters.push_back(e);
      if (e.kind == ContactKind::TriggerStay) ++stays;
      if (seq.empty() || seq.back() != e.kind) seq.push_back(e.kind);
    }
  }
  EXPECT_EQ(seq, (std::vector<ContactKind>{ContactKind::TriggerEnter, ContactKind::TriggerStay,
                                           ContactKind::TriggerExit}));
  // The ball spends about 0.25 s between the two heights, some 12 steps, so 5 is a loose lower
  // bound that does not depend on the exact entry step.
  EXPECT_GE(stays, 5);
  ASSERT_EQ(enters.size(), 1u);
  EXPECT_EQ(enters[0].userA, &zoneTag);
  EXPECT_EQ(enters[0].userB, &ballTag);
  // After 3.75 m of fall the speed is sqrt(2 * 9.81 * 3.75), about 8.6 m/s. The negative sign
  // shows that the velocity is that of b relative to a.
  EXPECT_LT(enters[0].relativeVelocity.y, -8.0f);  // the ball falls into the zone
  // The zone does not hold the ball up: it falls exactly as without it.
  EXPECT_NEAR(world.pose(falling).position.y, 10.0f - 0.5f * 9.81f * 2.0f * 2.0f, 0.3f);
}

TEST(PhysicsContacts, BoxLandingAndLiftedReportsCollisionEnterStayExit) {
  PhysicsWorld world;
  BodyId ground = world.createBody(test::groundPlane());
  BodyId box = world.createBody(test::dynamicBox({0.0f, 2.0f, 0.0f}));
  ContactEvent firstEnter;
  bool entered = false;
  // The box bottom starts 1.5 m above the plane and lands after about 0.55 s, near step 28; 60
  // steps bound the wait. Stopping in the step of the Enter leaves the following steps to
  // sequence() below.
  for (int i = 0; i < 60 && !entered; ++i) {
    world.step(kDt);
    for (const ContactEvent& e : world.contactEvents())
      if (e.kind == ContactKind::CollisionEnter) firstEnter = e, entered = true;
  }
  ASSERT_TRUE(entered);
  EXPECT_EQ(firstEnter.a, ground);
  EXPECT_EQ(firstEnter.b, box);
  EXPECT_NEAR(firstEnter.normal.y, 1.0f, 1e-3f);  // from the ground towards the box
  EXPECT_NEAR(firstEnter.point.y, 0.0f, 0.05f);
  EXPECT_NEAR(firstEnter.relativeVelocity.y, -std::sqrt(2.0f * 9.81f * 1.5f), 0.5f);

  int stays = 0;
  // The Enter was consumed by the loop above, so a box that stays down yields Stay alone. A bounce
  // would add an Exit and another Enter to the sequence.
  EXPECT_EQ(sequence(world, ground, box, 1.0f, &stays),
            (std::vector<ContactKind>{ContactKind::CollisionStay}));
  EXPECT_EQ(stays, 50);
  // The teleport itself reports nothing here; the next step finds the pair apart and gives one
  // Exit, and the step after that must be silent, so an Exit is not repeated.
  world.setPose(box, {{0.0f, 5.0f, 0.0f}, Quat::identity()});
  world.step(kDt);
  EXPECT_EQ(test::pairEvents(world, ground, box), (std::vector<ContactKind>{ContactKind::CollisionExit}));
  world.step(kDt);
  EXPECT_TRUE(test::pairEvents(world, ground, box).empty());
}

TEST(PhysicsContacts, EventsAreSortedByCreationOrderOfThePair) {
  PhysicsWorld world;
  // Created in an order unrelated to positions; memory layout and Bullet's pair order differ.
  std::vector<BodyId> boxes;
  // A centre at 0.45 with half extent 0.5 sinks each box 0.05 into the plane, so contact exists in
  // the very first step. The 2 m spacing keeps the boxes from touching one another.
  for (int i : {3, 0, 4, 1, 2}) boxes.push_back(world.createBody(test::dynamicBox({i * 2.0f, 0.45f, 0.0f})));
  // Creating the ground between the fifth and sixth box makes it b for the first five pairs and a
  // for the last, which tests both the order inside a pair and the order of the list.
  BodyId ground = world.createBody(test::groundPlane());
  BodyId lastBox = world.createBody(test::dynamicBox({20.0f, 0.45f, 0.0f}));
  world.step(kDt);
  const std::vector<ContactEvent>& events = world.contactEvents();
  ASSERT_EQ(events.size(), 6u);
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_EQ(events[i].a, boxes[i]);
    EXPECT_EQ(events[i].b, ground);
    EXPECT_NEAR(events[i].normal.y, -1.0f, 1e-3f);  // from the box (a) down into the ground (b)
  }
  // This pair comes last because its a, the ground, was created after the five boxes that lead the
  // other pairs.
  EXPECT_EQ(events[5].a, ground);
  EXPECT_EQ(events[5].b, lastBox);
}

TEST(PhysicsContacts, DestroyedBodyReportsNothingMore) {
  PhysicsWorld world;
  BodyId ground = world.createBody(test::groundPlane());
  BodyId box = world.createBody(test::dynamicBox({0.0f, 0.45f, 0.0f}));
  BodyId other = world.createBody(test::dynamicBox({3.0f, 0.45f, 0.0f}));
  world.step(kDt);
  ASSERT_EQ(world.contactEvents().size(), 2u);
  // Destroyed between steps while its contact is still active, which is the case where a leftover
  // pair could produce an Exit with a dead id.
  world.destroyBody(box);
  world.step(kDt);
  ASSERT_EQ(world.contactEvents().size(), 1u);  // no Exit for the removed box
  EXPECT_EQ(world.contactEvents()[0].b, other);
  // Stay rather than Enter: removing one body must not reset the contact history of the others.
  EXPECT_EQ(world.contactEvents()[0].kind, ContactKind::CollisionStay);
  (void)ground;
}

TEST(PhysicsContacts, WhichPairsReport) {
  struct Case {
    const char* name;
    BodyDesc first, second;
    std::vector<ContactKind> expected;  // first step with both overlapping
  };
  BodyDesc dyn = test::dynamicBox({0.0f, 0.0f, 0.0f});
  dyn.useGravity = false;
  BodyDesc kin = test::dynamicBox({0.0f, 0.0f, 0.0f});
  kin.isKinematic = true;
  const BodyDesc stat = test::staticBox({0.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.5f});
  const BodyDesc staticZone = triggerBox({0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
  const BodyDesc movingZone = triggerBox({0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, true);
  BodyDesc carried = movingZone, carrier = dyn;  // a volume riding on its own body
  // Both are copies, so giving them group 7 leaves the movingZone and dyn entries of the table
  // unchanged.
  carried.group = carrier.group = 7;
  BodyDesc other = dyn;
  other.group = 8;
  // In these cases a zone reports a body unless both are static, both are zones or they share a
  // group, while a solid pair needs a dynamic body. A static zone therefore ignores static
  // geometry that a kinematic zone does report.
  const Case cases[] = {
      {"static zone vs dynamic", staticZone, dyn, {ContactKind::TriggerEnter}},
      {"static zone vs kinematic", staticZone, kin, {ContactKind::TriggerEnter}},
      {"moving zone vs static geometry", movingZone, stat, {ContactKind::TriggerEnter}},
      {"static zone vs static geometry", staticZone, stat, {}},
      {"two zones", staticZone, movingZone, {}},
      {"kinematic vs static", kin, stat, {}},
      {"dynamic vs kinematic", dyn, kin, {ContactKind::CollisionEnter}},
      {"zone vs the body carrying it", carried, carrier, {}},
      {"zone vs a body of another group", carried, other, {ContactKind::TriggerEnter}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world for each case means its first step is also the pair's first contact, so the
    // expected list holds an Enter or nothing, and never a Stay.
    PhysicsWorld world;
    BodyId a = world.createBody(c.first);
    BodyId b = world.createBody(c.second);
    world.step(kDt);
    EXPECT_EQ(test::pairEvents(world, a, b), c.expected);
  }
}

TEST(PhysicsContacts, MovingTriggerSweepsOverStaticGeometry) {
  PhysicsWorld world;
  BodyId wall = world.createBody(test::staticBox({5.0f, 0.0f, 0.0f}, {0.5f, 2.0f, 2.0f}));
  BodyId zone = world.createBody(triggerBox({0.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.5f}, true));
  std::vector<ContactKind> seq;
  for (int i = 1; i <= 100; ++i) {
    // The zone advances 0.1 m a step. Its half width 0.5 and the wall's 0.5 make them overlap for
    // centres from x = 4 to 6, about steps 40 to 60, and the remaining steps carry it well clear
    // for the Exit.
    world.moveKinematic(zone, {{i * 0.1f, 0.0f, 0.0f}, Quat::identity()});
    world.step(kDt);
    for (ContactKind k : test::pairEvents(world, wall, zone))
      if (seq.empty() || seq.back() != k) seq.push_back(k);
  }
  EXPECT_EQ(seq, (std::vector<ContactKind>{ContactKind::TriggerEnter, ContactKind::TriggerStay,
                                           ContactKind::TriggerExit}));
}

TEST(PhysicsContacts, LayerMatrixDecidesWhatCollides) {
  PhysicsWorld world;
  BodyDesc g = test::groundPlane();
  g.layer = 2;
  BodyId ground = world.createBody(g);
  BodyDesc d = test::dynamicBox({0.0f, 1.0f, 0.0f});
  d.layer = 5;
  BodyId ghost = world.createBody(d);
  // The description is changed after the ghost was created from it; the test counts on the ghost
  // keeping layer 5 and x = 0.
  d.layer = 6;
  d.pose.position.x = 3.0f;
  BodyId solid = world.createBody(d);
  world.setLayerCollision(2, 5, false);
  // Asked with the layers swapped compared to the call above, so the matrix has to be symmetric.
  EXPECT_FALSE(world.layersCollide(5, 2));
  EXPECT_TRUE(world.layersCollide(6, 2));
  test::stepFor(world, 1.0f);
  // One second of free fall from y = 1 ends near -3.9, far below the plane, while the solid box
  // stops at its half height of 0.5.
  EXPECT_LT(world.pose(ghost).position.y, -2.0f);  // fell through
  EXPECT_NEAR(world.pose(solid).position.y, 0.5f, 0.05f);
  EXPECT_TRUE(test::pairEvents(world, ground, ghost).empty());

  // Turning the pair back on mid-game brings the pair back.
  world.setPose(ghost, {{0.0f, 0.45f, 0.0f}, Quat::identity()});
  world.setLayerCollision(5, 2, true);
  world.step(kDt);
  // Enter, not Stay, since the pair had no contact while its layers ignored each other. The pose
  // at 0.45 provides the overlap at once.
  EXPECT_EQ(test::pairEvents(world, ground, ghost), (std::vector<ContactKind>{ContactKind::CollisionEnter}));
}

}  // namespace
}  // namespace rm::physics
