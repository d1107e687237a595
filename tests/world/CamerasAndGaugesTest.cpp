// The small world behaviours through loaded scenes: the camera's horizontal field of view on a
// wide and a tall screen, drag-to-look and its spring back, the shake, the slider joint, the mouse
// viewer and the fill gauge at its limits.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Game.h"
#include "support/TestGame.h"
#include "world/CameraMove.h"
#include "world/CameraPosition.h"
#include "world/CameraShake.h"
#include "world/MeterNeedls.h"
#include "world/rotation1.h"

using namespace rm;

namespace {

// Loads a small scene for each behaviour, runs it frame by frame and compares the result with
// fixed figures. Some values change at once and others follow over several frames: a drag sets the
// target angles immediately, while the camera turns towards them later, and the gauge's fill eases
// to its target. The frame counts, at 60 a second, therefore matter: they leave time to settle or
// fall on either side of a time limit.
test::TestGame::Setup scene(const std::string& objects, Vec2 screen = {1280, 720}) {
  // The text is one or more objects separated by commas; the array brackets are added here, so
  // callers leave them out.
  auto s = test::TestGame::setupOf({{"S", "{\"objects\": [" + objects + "]}"}}, {}, {});
  s.screen = screen;
  return s;
}

struct Game : test::TestGame {
  explicit Game(test::TestGame::Setup s) : TestGame(std::move(s)) {
    // GoogleTest's ASSERT macros cannot be used in a constructor, so a scene that fails to load
    // throws, which fails the test.
    if (!start("S")) throw std::runtime_error("scene did not load");
    frames(1);
  }
};

constexpr float kDeg = 3.14159265f / 180.0f;

}  // namespace

TEST(CameraPosition, KeepsTheHorizontalFieldOfViewOnWideAndTallScreens) {
  struct Case {
    Vec2 screen;
    float vertical;
  };
  // Half the horizontal angle is 60 * 0.856217 = 51.37 degrees, with a tangent of about 1.251.
  // Divided by the aspect ratio of 16:9 that gives 0.704, the tangent of about 35.14 degrees, so
  // roughly 70.29 in full. Both 16:9 sizes must agree.
  const std::vector<Case> cases = {{{1920, 1080}, 70.29f}, {{1280, 720}, 70.29f}, {{2340, 1080}, 60.02f}};
  for (const Case& c : cases) {
    Game g(scene(R"({"name": "Cam", "components": [{"type": "Camera"}, {"type": "CameraPosition"}]})",
                 c.screen));
    const float v = g.component<Camera>("Cam").fieldOfView;
    EXPECT_NEAR(v, c.vertical, 0.02f) << c.screen.x << "x" << c.screen.y;
    // Whatever the shape, the picture is equally wide.
    EXPECT_NEAR(std::tan(v / 2 * kDeg) * c.screen.x / c.screen.y, std::tan(60 * 0.856217f * kDeg), 1e-4f);
  }
}

TEST(MeterNeedls, TheNumberSetsTheFillBetweenItsLimitsAndTheColourFollowsTheFill) {
  const char* gauge =
      R"({"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
      {"name": "Fill", "components": [{"type": "RectTransform"}, {"type": "Image", "imageType": "Filled", "fillAmount": 0}]},
      {"name": "Rpm", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "0"}]},
      {"name": "Gauge", "components": [{"type": "MeterNeedls", "fillImage": "Canvas/Fill", "gbText": "Canvas/Rpm", "fillSpeed": 2}]}]})";
  struct Case {
    const char* text;
    float target;
    Color settled;
  };
  const Color green{0, 1, 0, 1}, yellow{1, 0.921569f, 0.0156863f, 1}, red{1, 0, 0, 1};
  // The targets lie on one line through 1000 at 0.05 and 6500 at 0.95, cut off at 0 and 1. For
  // 3750, (3750 - 1000) / 5500 = 0.5 of the way gives 0.05 + 0.5 * 0.9 = 0.5; 500 would come out
  // at about -0.03 and so gives 0. The spaces round 3750 must not matter.
  const std::vector<Case> cases = {{"0", 0.0f, green},       {"500", 0.0f, green}, {"1000", 0.05f, green},
                                   {" 3750 ", 0.5f, yellow}, {"6500", 0.95f, red}, {"12000", 1.0f, red}};
  for (const Case& c : cases) {
    Game g(scene(gauge));
    g.component<Text>("Canvas/Rpm").text = c.text;
    g.frames(600);
    auto& m = g.component<MeterNeedls>("Canvas/Gauge");
    Image& fill = g.component<Image>("Canvas/Fill");
    EXPECT_NEAR(m.targetFillAmount, c.target, 1e-4f) << c.text;
    EXPECT_NEAR(fill.fillAmount, c.target, 1e-3f) << c.text;
    EXPECT_EQ(fill.color, c.settled) << c.text;
  }
  // Easing in from empty, the needle passes through the colours on its way up.
  Game g(scene(gauge));
  g.component<Text>("Canvas/Rpm").text = "6500";
  Image& fill = g.component<Image>("Canvas/Fill");
  while (fill.fillAmount < 0.45f) g.frames(1);
  EXPECT_EQ(fill.color, yellow);
  // Text that is not a number fails its frame with one error line and leaves the gauge alone.
  const float before = fill.fillAmount;
  g.component<Text>("Canvas/Rpm").text = "12a";
  g.frames(1);
  // The needle was still on its way from about 0.45 to 0.95, so a frame that went on easing would
  // have moved it.
  EXPECT_EQ(fill.fillAmount, before);
  EXPECT_EQ(g.errorLines(), 1);
}

TEST(CameraMove, DragTurnsWithinLimitsAndSpringsBackAfterAPause) {
  Game g(scene(
      R"({"name": "Cam", "tag": "MainCamera", "rotation": [10, 0, 0], "components": [{"type": "Camera"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
        {"name": "Look", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                                        {"type": "Image"}, {"type": "CameraMove"}]}]})"));
  auto& look = g.component<CameraMove>("Canvas/Look");
  EXPECT_NEAR(look.targetX, 10.0f, 1e-3f) << "the main camera's pose is the rest pose";
  // The move past the 5 pixel threshold starts the drag; the distance counts from there.
  auto drag = [&](Vec2 by) {
    const Vec2 from{640, 300}, begun = from + Vec2{0, 6};
    g.host->ui.pointerDown(from);
    g.host->ui.pointerMove(begun);
    for (int i = 1; i <= 10; ++i) g.host->ui.pointerMove(begun + by * (i / 10.0f));
    g.host->ui.pointerUp(begun + by);
  };
  drag({0, 100});  // upward
  // That is 0.2 degrees a pixel: 10 - 100 * 0.2 = -10.
  EXPECT_NEAR(look.targetX, -10.0f, 1e-3f) << "100 pixels up lower the pitch by 20 degrees";
  drag({0, 100});
  EXPECT_NEAR(look.targetX, -30.0f, 1e-3f) << "not below minX";
  drag({-1000, 0});
  EXPECT_NEAR(look.targetY, -90.0f, 1e-3f) << "yaw stops at minY";
  g.frames(60);
  const Vec3 turned = g.find("Cam")->transform().localEulerAngles();
  // Euler angles read back between 0 and 360, so a pitch of -30 shows as 330 and a yaw of -90 as
  // 270.
  EXPECT_NEAR(turned.x, 330.0f, 0.5f);
  EXPECT_NEAR(turned.y, 270.0f, 0.5f);
  g.frames(150);  // three seconds without a drag in all
  EXPECT_NEAR(look.targetX, 10.0f, 1e-3f);
  EXPECT_NEAR(look.targetY, 0.0f, 1e-3f);
  // The targets are back already; the camera itself needs these frames to turn to them.
  g.frames(60);
  EXPECT_NEAR(g.find("Cam")->transform().localEulerAngles().x, 10.0f, 0.1f);
}

TEST(CameraShake, ShakesForItsTimeThenRestsExactlyWhereItWas) {
  Game g(scene(R"({"name": "Rig", "children": [{"name": "Lens", "position": [0, 1.5, -2],
      "components": [{"type": "CameraShake", "shakeAmount": 0.5, "hitSignals": ["Hit"]}]}]},
      {"name": "Hit", "active": false})"));
  auto& shake = g.component<CameraShake>("Rig/Lens");
  Transform& lens = g.find("Rig/Lens")->transform();
  const Vec3 rest{0, 1.5f, -2};
  shake.shakeDuration = 0.5f;
  g.frames(1);
  EXPECT_GT((lens.localPosition() - rest).length(), 0.0f);
  EXPECT_LE((lens.localPosition() - rest).length(), 0.5f);
  // With the frame above, 29 frames are 0.483 s of the 0.5 s; the three that follow make 32, or
  // 0.533 s, past the end.
  g.frames(28);
  EXPECT_GT(shake.shakeDuration, 0.0f) << "still shaking just under half a second in";
  g.frames(3);
  EXPECT_EQ(shake.shakeDuration, 0.0f);
  EXPECT_EQ(lens.localPosition(), rest);
  // A hit signal turning on starts a shake once; staying on does not keep it going.
  g.find("Hit")->setActive(true);
  g.frames(1);
  EXPECT_GT(shake.shakeDuration, 0.3f);
  // Hit stays active all this second. A shake restarted by its state, and not by its switching on,
  // would never run out.
  g.frames(60);
  EXPECT_EQ(shake.shakeDuration, 0.0f);
  EXPECT_EQ(lens.localPosition(), rest);
}

TEST(SmallMotions, TheSliderJointTakesTheShortWayAndTheMouseViewerDollies) {
  Game g(
      scene(R"({"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
        {"name": "Arm", "components": [{"type": "RectTransform"}, {"type": "Slider", "minValue": -1, "maxValue": 1}]}]},
      {"name": "Joint", "rotation": [-20, 30, 0], "components": [{"type": "rotation1", "slider": "Canvas/Arm"}]},
      {"name": "Viewer", "components": [{"type": "Controller", "_camera": "Viewer/Cam"}], "children": [
        {"name": "Cam", "position": [0, 2, -10], "components": [{"type": "Camera"}]}]})"));
  g.component<Slider>("Canvas/Arm").setValue(0.5f);  // 30 degrees, across 0 from -20
  Transform& joint = g.find("Joint")->transform();
  // The gap from -20 to 30. The other way round is 310 degrees, and the gap would grow at first.
  float lastGap = 50;
  for (int i = 0; i < 120; ++i) {
    g.frames(1);
    float x = joint.localEulerAngles().x;
    // Angles above 180 are made negative before the comparison: the start reads 340, which becomes
    // -20 and a gap of 50.
    const float gap = 30.0f - (x > 180 ? x - 360 : x);
    EXPECT_GE(gap, -1e-3f) << "no overshoot";
    EXPECT_LE(gap, lastGap + 1e-3f);
    lastGap = gap;
  }
  EXPECT_NEAR(lastGap, 0.0f, 0.1f);
  EXPECT_NEAR(joint.localEulerAngles().y, 30.0f, 1e-2f) << "yaw unchanged";

  auto& in = g.engine().input();
  // The axis is set for one frame and then cleared: 0.1 moves the camera from -10 to -5, and the
  // second frame must add nothing.
  in.setAxis("Mouse ScrollWheel", 0.1f);
  g.frames(1);
  in.clearAxis("Mouse ScrollWheel");
  g.frames(1);
  EXPECT_NEAR(g.find("Viewer/Cam")->transform().localPosition().z, -5.0f, 1e-4f) << "one notch: 5 m in";
}
