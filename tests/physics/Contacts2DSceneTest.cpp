// 2D contacts through scene objects: a turning disc passes its segments and pins under a fixed pointer.
#include <gtest/gtest.h>

#include "platform/Game.h"
#include "support/TestGame.h"

using namespace rm;

namespace {

class Turn : public Behaviour {
 public:
  float degreesPerSecond = -90.0f;
  void onFixedStep() override { transform().rotate(Vec3::forward(), degreesPerSecond * time().deltaTime()); }
};

class PointerLog : public Behaviour {
 public:
  std::vector<std::string> hits;
  void onTriggerEnter2D(Collider2D& other) override { hits.push_back(other.name()); }
  void onCollisionEnter2D(const Collision2D& c) override { hits.push_back(c.gameObject->name()); }
};

std::string item(const std::string& name, float angleDeg, float radius, const std::string& collider) {
  float a = angleDeg * kDeg2Rad;
  return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(radius * std::cos(a)) + ", " +
         std::to_string(radius * std::sin(a)) + R"(, 0], "components": [)" + collider + "]}";
}

}  // namespace

RM_COMPONENT(Turn) { t.field("degreesPerSecond", &Turn::degreesPerSecond); }
RM_COMPONENT(PointerLog) {}

TEST(Contacts2DScene, TurningDiscPassesSegmentsAndPinsInOrder) {
  const std::string seg = R"({"type": "BoxCollider2D", "isTrigger": true, "size": [1.5, 1]})";
  const std::string pin = R"({"type": "CircleCollider2D", "radius": 0.2})";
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
  EXPECT_EQ(
      game.component<PointerLog>("Pointer").hits,
      (std::vector<std::string>{"seg0", "pinA", "seg1", "pinB", "seg2", "pinC", "seg3", "pinD", "seg0"}));
}
