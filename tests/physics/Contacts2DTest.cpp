// Fortune wheel contacts: a turning disc with segment triggers and pins passing a fixed pointer.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/physics/Contacts2D.h"

namespace rm::physics {
namespace {

constexpr int kSegments = 8;
constexpr float kRadius = 2.0f;

struct Wheel {
  ContactWorld2D world;
  int segmentTags[kSegments] = {};
  int pinTags[kSegments] = {};
  Body2DId disc, pointer;

  explicit Wheel(BodyType2D pointerType) {
    // Segment i spans local angles [45 i, 45 (i + 1)]; pin i sits on the rim at 45 i, between
    // segments i - 1 and i.
    Body2DDesc d;
    d.type = BodyType2D::Kinematic;
    const float step = 360.0f / kSegments;
    for (int i = 0; i < kSegments; ++i) {
      const float a0 = i * step * kDeg2Rad, a1 = (i + 1) * step * kDeg2Rad, am = (a0 + a1) * 0.5f;
      d.shapes.push_back(Shape2DDesc::polygon({{0.0f, 0.0f},
                                               {kRadius * std::cos(a0), kRadius * std::sin(a0)},
                                               {kRadius * std::cos(am), kRadius * std::sin(am)},
                                               {kRadius * std::cos(a1), kRadius * std::sin(a1)}},
                                              {}, 0.0f, true, &segmentTags[i]));
      d.shapes.push_back(
          Shape2DDesc::circle(0.05f, {kRadius * std::cos(a0), kRadius * std::sin(a0)}, false, &pinTags[i]));
    }
    disc = world.createBody(d);
    // The pointer hangs from above into the rim at the top of the wheel (world angle 90).
    Body2DDesc p;
    p.type = pointerType;
    p.shapes = {Shape2DDesc::box({0.03f, 0.15f}, {0.0f, kRadius - 0.1f})};
    pointer = world.createBody(p);
  }

  std::string name(void* user) const {
    for (int i = 0; i < kSegments; ++i) {
      if (user == &segmentTags[i]) return "seg" + std::to_string(i);
      if (user == &pinTags[i]) return "pin" + std::to_string(i);
    }
    return "?";
  }
};

TEST(PhysicsContacts2D, TurningDiscHitsPinsAndSegmentsInTurnOrder) {
  for (BodyType2D pointerType : {BodyType2D::Dynamic, BodyType2D::Kinematic}) {
    SCOPED_TRACE(static_cast<int>(pointerType));
    Wheel w(pointerType);
    // Clockwise, a degree per step, one full turn from 5 degrees: the pointer crosses pin 2 into
    // segment 2, and so on round to segment 1 again.
    std::vector<std::string> enters, exits;
    for (int i = 0; i <= 360; ++i) {
      w.world.setPose(w.disc, {}, 5.0f - static_cast<float>(i));
      w.world.setPose(w.pointer, {}, 0.0f);
      w.world.step(0.02f);
      for (const Contact2DEvent& e : w.world.events()) {
        ASSERT_EQ(e.a, w.disc);  // its shapes were created first
        ASSERT_EQ(e.b, w.pointer);
        const bool enter = e.kind == Contact2DKind::TriggerEnter || e.kind == Contact2DKind::CollisionEnter;
        const bool trigger = e.kind == Contact2DKind::TriggerEnter || e.kind == Contact2DKind::TriggerExit;
        const std::string n = w.name(e.userA);
        EXPECT_EQ(trigger, n.starts_with("seg")) << n;
        (enter ? enters : exits).push_back(n);
      }
    }
    const std::vector<std::string> expected = {"seg1", "pin2", "seg2", "pin3", "seg3", "pin4",
                                               "seg4", "pin5", "seg5", "pin6", "seg6", "pin7",
                                               "seg7", "pin0", "seg0", "pin1", "seg1"};
    EXPECT_EQ(enters, expected);
    // Every pin and segment left again, except the segment the pointer rests on.
    EXPECT_EQ(exits.size(), expected.size() - 1);
    EXPECT_EQ(std::count(exits.begin(), exits.end(), "seg1"), 1);
    EXPECT_NEAR(w.world.angle(w.disc), -355.0f, 1e-3f);
    EXPECT_EQ(w.world.position(w.pointer), Vec2{});  // never pushed by the pins
  }
}

TEST(PhysicsContacts2D, StaticTriggersRemovalAndTwoSensors) {
  ContactWorld2D world;
  int zoneTag = 0, otherZoneTag = 0;
  Body2DDesc zone;
  zone.type = BodyType2D::Static;
  zone.shapes = {Shape2DDesc::box({1.0f, 1.0f}, {}, 0.0f, true, &zoneTag)};
  Body2DId z = world.createBody(zone);
  Body2DDesc otherZone;
  otherZone.shapes = {Shape2DDesc::circle(0.5f, {}, true, &otherZoneTag)};
  Body2DId moving = world.createBody(otherZone);
  Body2DDesc puck;
  puck.type = BodyType2D::Dynamic;
  puck.position = {5.0f, 0.0f};
  puck.shapes = {Shape2DDesc::circle(0.25f)};
  Body2DId p = world.createBody(puck);

  world.step(0.02f);
  EXPECT_TRUE(world.events().empty());  // two sensors overlapping report nothing
  world.setPose(p, {0.5f, 0.0f}, 0.0f);
  world.step(0.02f);
  ASSERT_EQ(world.events().size(), 2u);  // sorted: the zone pair first, then the moving sensor
  EXPECT_EQ(world.events()[0].kind, Contact2DKind::TriggerEnter);
  EXPECT_EQ(world.events()[0].a, z);
  EXPECT_EQ(world.events()[0].userA, &zoneTag);
  EXPECT_EQ(world.events()[1].a, moving);
  world.destroyBody(p);
  world.step(0.02f);
  EXPECT_TRUE(world.events().empty());  // removed: no exits
  EXPECT_FALSE(world.isValid(p));
}

}  // namespace
}  // namespace rm::physics
