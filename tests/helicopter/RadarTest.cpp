// The radar in a loaded scene: what it shows, its icons and its corner of the screen.
#include <gtest/gtest.h>

#include "helicopter/CombatScene.h"
#include "helicopter/RadarSystem.h"

using namespace rm;

namespace {

// The radar over the stand-in helicopter at (0, 20, 0), 100 units up, and marked objects.
std::string radar(const std::string& items) {
  // The items are appended straight after the radar's closing brace, so each must bring its own
  // leading comma; an empty string leaves the radar alone. The order of RadarTypeInfo matters, as
  // its first entry, Rock, also serves the types that are not listed.
  return R"({"name": "Radar", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
      "children": [{"name": "Frame", "components": [{"type": "RectTransform", "sizeDelta": [100, 100]}, {"type": "Image"}]},
        {"name": "Root", "components": [{"type": "RectTransform"}]},
        {"name": "View", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
        {"name": "RadarCamera", "components": [{"type": "Camera", "fieldOfView": 40},
          {"type": "RadarSystem", "PlayerTarget": "Heli", "RadarDistance": 100,
          "Background": "Radar/Frame", "PlayerView": "Radar/View", "RadarPoint": "t/Icon", "Root": "Radar/Root",
          "RadarTypeInfo": [{"Type": "Rock", "Icon": "rock"}, {"Type": "Enemy", "Icon": "target"},
                            {"Type": "Collactable_Gas", "Icon": "fuel"}]}]}]})" +
         items;
}

// The text starts with a comma because it always follows another object. The type may be one that
// RadarTypeInfo has no entry for, as "Building" is below.
std::string item(const std::string& name, Vec3 at, const char* type) {
  return R"(, {"name": ")" + name + R"(", "position": [)" + std::to_string(at.x) + ", " +
         std::to_string(at.y) + ", " + std::to_string(at.z) +
         R"(], "components": [{"type": "RadarItem", "TargetType": ")" + type + R"("}]})";
}

}  // namespace

TEST(Radar, ShowsWhatIsWithinItsRangeWhereItsCameraSeesIt) {
  // Shown below 0.32 x RadarDistance from the helicopter on the ground plan, whatever the height.
  test::CombatScene game(radar(item("Below", {0, 0, 0}, "Enemy") + item("Above", {0, 80, 0}, "Rock") +
                               item("Near", {31, 0, 0}, "Collactable_Gas") +
                               item("Far", {0, 0, 33}, "Enemy") + item("Odd", {0, 0, 10}, "Building")));
  ASSERT_TRUE(game.start()) << game.all();
  game.frames(3);
  RadarSystem& r = *RadarSystem::Instance;
  // All five are tracked, Far included: being out of range hides an icon but does not drop its
  // entry from the list.
  ASSERT_EQ(r.TargetList.size(), 5u);
  auto icon = [&](const std::string& name) -> RectTransform& {
    // An entry's object can be null, so it is tested before its name is read.
    for (auto& [obj, map] : r.TargetList)
      if (obj && obj->name() == name) return *map.TargetPoint;
    throw std::runtime_error("no icon for " + name);
  };
  for (const char* shown : {"Below", "Above", "Near", "Odd"})
    EXPECT_TRUE(icon(shown).gameObject().activeSelf()) << shown;
  // With a RadarDistance of 100 the limit is 32 units, so Far at 33 is hidden while Near at 31 is
  // shown. Below and Above are 0 units away on the ground plan, though 20 and 60 units off in
  // height.
  EXPECT_FALSE(icon("Far").gameObject().activeSelf());
  // Straight below is the middle of the picture: (100 px - 100) / 2 with a 100-unit background.
  EXPECT_NEAR(icon("Below").anchoredPosition.x, 0.0f, 0.01f);
  EXPECT_NEAR(icon("Below").anchoredPosition.y, 0.0f, 0.01f);
  // These two bounds are loose on purpose of direction: they fix which way an icon moves from the
  // middle, not its exact place.
  EXPECT_GT(icon("Near").anchoredPosition.x, 20.0f) << "to the right of a helicopter heading north";
  EXPECT_GT(icon("Odd").anchoredPosition.y, 5.0f) << "ahead is up";
  EXPECT_EQ(icon("Below").gameObject().require<Image>().sprite, "target");
  EXPECT_EQ(icon("Near").gameObject().require<Image>().sprite, "fuel");
  EXPECT_EQ(icon("Odd").gameObject().require<Image>().sprite, "rock") << "no entry for buildings: the first";
  EXPECT_EQ(icon("Below").gameObject().transform().localScale(), (Vec3{1.5f, 1.5f, 1.5f}));
  EXPECT_EQ(game.errors(), "");
}

TEST(Radar, KeepsOneIconAnObjectAndForgetsOnlyWhatItTracks) {
  test::CombatScene game(radar(item("A", {0, 0, 0}, "Enemy")) +
                         R"(, {"name": "Stranger", "components": []})");
  ASSERT_TRUE(game.start()) << game.all();
  game.frames(2);
  RadarSystem& r = *RadarSystem::Instance;
  GameObject& a = *game.find("A");
  // A is already tracked through its RadarItem. Both forms of AddTarget are tried on it, the first
  // with another type than its own, since an entry belongs to the object and not to the pair of
  // object and type. A second icon would show up as a second child of Root.
  r.AddTarget(&a, RadarTargetType::Rock);
  r.AddTarget(a.getComponent<RadarItem>());
  EXPECT_EQ(r.TargetList.size(), 1u);
  EXPECT_EQ(game.find("Radar/Root")->transform().childCount(), 1);
  // Removing an object that was never added, or null, must leave the list as it is.
  r.RemoveTarget(game.find("Stranger"));
  r.RemoveTarget(nullptr);
  EXPECT_EQ(r.TargetList.size(), 1u);
  // The icon is reached through the list entry, so the reference has to be taken before
  // RemoveTarget drops that entry.
  GameObject& iconObject = r.TargetList.front().second.TargetPoint->gameObject();
  r.RemoveTarget(&a);
  EXPECT_TRUE(r.TargetList.empty());
  EXPECT_FALSE(iconObject.activeSelf());
}

TEST(Radar, DrawsIntoTheLowerLeft200PixelSquare) {
  test::CombatScene game(radar(""), "", {1920, 1080});
  ASSERT_TRUE(game.start()) << game.all();
  game.frames(2);
  // The viewport is in fractions of the screen, so the 200 pixel square is not square here: 200 /
  // 1920 = 0.1042 wide and 200 / 1080 = 0.1852 high.
  const Rect v = game.component<Camera>("Radar/RadarCamera").viewport;
  EXPECT_NEAR(v.x, 0.0f, 1e-6f);
  EXPECT_NEAR(v.y, 0.0f, 1e-6f);
  EXPECT_NEAR(v.width, 0.1042f, 0.00005f);
  EXPECT_NEAR(v.height, 0.1852f, 0.00005f);
  // Looking straight down, turned with the helicopter.
  game.find("Heli")->transform().setEulerAngles({0, 30, 0});
  game.frames(1);
  const Vec3 e = game.find("Radar/RadarCamera")->transform().eulerAngles();
  EXPECT_NEAR(e.x, 90.0f, 0.01f);
  // At a pitch of 90 degrees yaw and roll turn about the same axis, so the Euler angles can split
  // the heading between them in many ways. The camera's up direction has no such ambiguity: it
  // must point where the helicopter's nose does, here 30 degrees to the right of north.
  EXPECT_NEAR(
      Vec3::angle(game.find("Radar/RadarCamera")->transform().up(), game.find("Heli")->transform().forward()),
      0.0f, 0.1f);
}

TEST(Radar, TakesOnWhatStartedBeforeItCameUp) {
  // The HUD (and its radar) comes up after the level's objects have started.
  std::string text = radar(item("Early", {0, 0, 0}, "Enemy"));
  // The 18 characters replaced are exactly the searched text, from the brace to the space after
  // the comma. The closing quote in it keeps "RadarCamera" from matching, so only the radar's root
  // object becomes inactive.
  text.replace(text.find(R"({"name": "Radar", )"), 18, R"({"name": "Radar", "active": false, )");
  test::CombatScene game(text);
  ASSERT_TRUE(game.start()) << game.all();
  game.frames(3);
  // Early has been running for three frames by now, so the radar has to find it on coming up;
  // nothing in the test adds it by hand.
  game.find("Radar")->setActive(true);
  game.frames(2);
  // Exactly one entry: the late start must neither miss the object nor list it twice.
  ASSERT_EQ(RadarSystem::Instance->TargetList.size(), 1u);
  EXPECT_TRUE(RadarSystem::Instance->TargetList.front().second.TargetPoint->gameObject().activeSelf());
  EXPECT_EQ(game.errors(), "");
}
