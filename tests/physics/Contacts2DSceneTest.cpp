// 2D contacts through scene objects: a turning disc passes its segments and pins under a fixed pointer.
#include <gtest/gtest.h>

#include "platform/Game.h"
#include "support/TestGame.h"

using namespace rm;

namespace {

// A disc with segments and pins as children is turned by Turn in the fixed step, while a pointer
// that stays put writes down the name of each thing that touches it. The tests then compare the
// whole list, so a missed, doubled or swapped contact fails them. The first scene places plain
// objects in world units; the second builds the disc from UI rects under a canvas with a
// Rigidbody2D and also listens from the segments' side. In both, the pointer sits at the top, 90
// degrees, and an item at a larger angle arrives later.
class Turn : public Behaviour {
 public:
  float degreesPerSecond = -90.0f;
  void onFixedStep() override { transform().rotate(Vec3::forward(), degreesPerSecond * time().deltaTime()); }
};

class PointerLog : public Behaviour {
 public:
  // Triggers and collisions go into one list, so the order between segments and pins is kept as
  // well.
  std::vector<std::string> hits;
  void onTriggerEnter2D(Collider2D& other) override { hits.push_back(other.name()); }
  void onCollisionEnter2D(const Collision2D& c) override { hits.push_back(c.gameObject->name()); }
};

// Gives one child as JSON, at an angle counted from +X towards +Y. Only the position follows the
// angle; the item itself is not rotated. std::to_string writes plain decimals, so the tiny cosine
// at 90 degrees comes out as zero, not with an exponent.
std::string item(const std::string& name, float angleDeg, float radius, const std::string& collider) {
  float a = angleDeg * kDeg2Rad;
  return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(radius * std::cos(a)) + ", " +
         std::to_string(radius * std::sin(a)) + R"(, 0], "components": [)" + collider + "]}";
}

}  // namespace

// The scenes below leave the field out, so the default of -90 degrees a second applies.
RM_COMPONENT(Turn) { t.field("degreesPerSecond", &Turn::degreesPerSecond); }
RM_COMPONENT(PointerLog) {}

TEST(Contacts2DScene, TurningDiscPassesSegmentsAndPinsInOrder) {
  const std::string seg = R"({"type": "BoxCollider2D", "isTrigger": true, "size": [1.5, 1]})";
  const std::string pin = R"({"type": "CircleCollider2D", "radius": 0.2})";
  // An item at angle a reaches the top after (a - 90) / 90 seconds: pinA after 0.5 s, seg1 after 1
  // s, and pinD, at 45 or 405 degrees, after 3.5 s.
  std::string children = item("seg0", 90, 4, seg) + "," + item("seg1", 180, 4, seg) + "," +
                         item("seg2", 270, 4, seg) + "," + item("seg3", 0, 4, seg) + "," +
                         item("pinA", 135, 4.4f, pin) + "," + item("pinB", 225, 4.4f, pin) + "," +
                         item("pinC", 315, 4.4f, pin) + "," + item("pinD", 45, 4.4f, pin);
  test::TestGame game("S", R"({"objects": [
    {"name": "Disc", "components": [{"type": "Turn"}], "children": [)" +
                               children + R"(]},
    {"name": "Pointer", "position": [0, 4.2, 0], "components": [{"type": "BoxCollider2D", "size": [0.4, 0.4]},
                                                              {"type": "PointerLog"}]}]})");
  ASSERT_TRUE(game.start("S")) << game.log().history().back().text;
  game.frames(200, 0.02f);  // four seconds: one full turn, which brings the first segment back
  // seg0 opens the list because it covers the pointer from the start. It comes again before the
  // turn is complete, as its leading edge runs ahead of its centre.
  EXPECT_EQ(
      game.component<PointerLog>("Pointer").hits,
      (std::vector<std::string>{"seg0", "pinA", "seg1", "pinB", "seg2", "pinC", "seg3", "pinD", "seg0"}));
}

namespace {
// The view from the other side: what entered a segment, which would include a pin if the two could
// touch.
class SegmentLog : public Behaviour {
 public:
  std::vector<std::string> entered;
  void onTriggerEnter2D(Collider2D& other) override { entered.push_back(other.name()); }
};

// A UI object at a place of its parent's rect, with one component.
std::string uiItem(const std::string& name, float angleDeg, float radius, const std::string& collider) {
  float a = angleDeg * kDeg2Rad;
  return R"({"name": ")" + name + R"(", "components": [{"type": "RectTransform", "anchoredPosition": [)" +
         std::to_string(radius * std::cos(a)) + ", " + std::to_string(radius * std::sin(a)) +
         R"(], "sizeDelta": [10, 10]}, {"type": "SegmentLog"}, )" + collider + "]}";
}
}  // namespace

RM_COMPONENT(SegmentLog) {}

// On a canvas the disc is one body: its turn (about its rect's pivot, 200 px right of the centre)
// carries the segments and pins past the pointer, and the pins sitting inside the segments never
// touch them.
TEST(Contacts2DScene, UiDiscIsOneBodyTurnedAboutItsPivot) {
  const std::string seg = R"({"type": "BoxCollider2D", "isTrigger": true, "size": [150, 100]})";
  const std::string pin = R"({"type": "CircleCollider2D", "radius": 20})";
  std::string children = uiItem("seg0", 90, 400, seg) + "," + uiItem("seg1", 180, 400, seg) + "," +
                         uiItem("seg2", 270, 400, seg) + "," + uiItem("seg3", 0, 400, seg) + "," +
                         uiItem("pinA", 135, 400, pin) + "," + uiItem("pinB", 225, 400, pin) + "," +
                         uiItem("pinC", 315, 400, pin) + "," + uiItem("pinD", 45, 400, pin) + "," +
                         uiItem("pinE", 90, 400, pin);
  // Disc and pointer share x = 200, so the pointer is straight above the disc's pivot. It spans
  // 400 to 440 px from there, which meets both the segments (350 to 450 at the top) and the pins
  // (380 to 420).
  test::TestGame game("S", R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"},
      {"type": "RectTransform"}], "children": [
    {"name": "Disc", "components": [{"type": "RectTransform", "anchoredPosition": [200, 0], "sizeDelta": [900, 900]},
                                    {"type": "Rigidbody2D"}, {"type": "Turn"}], "children": [)" +
                               children + R"(]},
    {"name": "Pointer", "components": [{"type": "RectTransform", "anchoredPosition": [200, 420], "sizeDelta": [40, 40]},
        {"type": "BoxCollider2D", "size": [40, 40]}, {"type": "PointerLog"}]}]}]})");
  ASSERT_TRUE(game.start("S")) << game.log().history().back().text;
  game.frames(200, 0.02f);
  // pinE shares its centre with seg0. On the way back seg0 comes first because its edge leads by
  // 75 px against the pin's 20.
  EXPECT_EQ(game.component<PointerLog>("Canvas/Pointer").hits,
            (std::vector<std::string>{"seg0", "pinE", "pinA", "seg1", "pinB", "seg2", "pinC", "seg3", "pinD",
                                      "seg0", "pinE"}));
  // One entry from the start and one after the full turn. pinE lies inside seg0 all the time and
  // would be listed here if it were a body of its own.
  EXPECT_EQ(game.component<SegmentLog>("Canvas/Disc/seg0").entered,
            (std::vector<std::string>{"Pointer", "Pointer"}));
}
