// On-screen sticks, hold buttons and the steering wheel, driven through the UI event system.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Game.h"
#include "support/TestGame.h"

using namespace rm;

namespace {

// A 1280 x 720 canvas: a stick at (200, 200), steer buttons either side of the centre, a wheel at
// (1000, 200), and a panel that can cover everything.
const char* kScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
    {"name": "Stick", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [200, 200],
        "sizeDelta": [160, 160]},
       {"type": "Image"}, {"type": "OnScreenStick", "name": "Aim", "radius": 60}]},
    {"name": "Left", "components": [
       {"type": "RectTransform", "anchoredPosition": [-100, 0], "sizeDelta": [80, 80]},
       {"type": "Image"}, {"type": "AxisButton", "axis": "TouchSteer", "value": -1}]},
    {"name": "Right", "components": [
       {"type": "RectTransform", "anchoredPosition": [100, 0], "sizeDelta": [80, 80]},
       {"type": "Image"}, {"type": "AxisButton", "axis": "TouchSteer", "value": 1}]},
    {"name": "Wheel", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [1000, 200],
        "sizeDelta": [200, 200]},
       {"type": "Image"}, {"type": "SteeringWheel", "maxAngle": 180, "returnSpeed": 360}]},
    {"name": "Cover", "active": false, "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "Image"}]}]}]})";

struct Controls : test::TestGame {
  Controls() : TestGame("S", kScene) {
    if (!start("S")) throw std::runtime_error("scene did not load");
    frames(1);
  }
  engine::UiEvents& ui() { return host->ui; }
  engine::InputState& input() { return engine().input(); }
  // Presses at `from`, moves through `path` and (unless held) lets go at the last point.
  void gesture(Vec2 from, const std::vector<Vec2>& path, bool hold = false) {
    ui().pointerDown(from);
    Vec2 last = from;
    for (Vec2 p : path) {
      ui().pointerMove(p);
      last = p;
    }
    if (!hold) ui().pointerUp(last);
  }
};

void expectNear(Vec2 got, Vec2 want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
}

}  // namespace

TEST(OnScreenStick, OffsetFromTheCentreOverTheRadiusIsTheStickValue) {
  struct Case {
    const char* what;
    Vec2 screen;  // window size
    Vec2 offset;  // from the stick's centre, in reference pixels
    Vec2 expected;
  };
  const Case cases[] = {
      {"half way right", {1280, 720}, {30, 0}, {0.5f, 0}},
      {"up and left", {1280, 720}, {-30, 45}, {-0.5f, 0.75f}},
      {"past the rim stops at full tilt", {1280, 720}, {0, -200}, {0, -1}},
      {"diagonal past the rim keeps its direction", {1280, 720}, {90, 90}, {0.7071f, 0.7071f}},
      {"a window twice the size scales the radius too", {2560, 1440}, {30, 0}, {0.5f, 0}},
  };
  for (const Case& c : cases) {
    Controls g;
    g.engine().setScreenSize(c.screen);
    const float s = c.screen.x / 1280.0f;
    const Vec2 centre = Vec2{200, 200} * s;
    // The press lands near the centre; the drag then carries the knob to the offset.
    g.gesture(centre + Vec2{1, 1} * s, {centre + c.offset * (0.5f * s), centre + c.offset * s}, true);
    expectNear(g.input().stick("Aim"), c.expected, c.what);
    EXPECT_TRUE(g.component<OnScreenStick>("Canvas/Stick").held()) << c.what;
    g.ui().pointerUp(centre + c.offset * s);
    expectNear(g.input().stick("Aim"), {0, 0}, std::string(c.what) + ", let go");
  }
}

TEST(OnScreenStick, SwitchedOffWhileHeldLetsGoAndCoveredTakesNoPress) {
  Controls g;
  g.gesture({200, 200}, {{240, 200}}, true);
  expectNear(g.input().stick("Aim"), {40.0f / 60.0f, 0}, "held");
  g.find("Canvas/Stick")->setActive(false);
  g.frames(1);
  expectNear(g.input().stick("Aim"), {0, 0}, "switched off");
  g.ui().pointerUp({240, 200});

  g.find("Canvas/Stick")->setActive(true);
  g.find("Canvas/Cover")->setActive(true);
  g.gesture({200, 200}, {{240, 200}}, true);
  expectNear(g.input().stick("Aim"), {0, 0}, "the cover takes the press");
}

TEST(AxisButton, HoldingSetsTheAxisAndLettingGoClearsIt) {
  Controls g;
  auto& in = g.input();
  g.ui().pointerDown({540, 360});
  EXPECT_FLOAT_EQ(in.axis("TouchSteer"), -1.0f);
  g.frames(5);
  EXPECT_FLOAT_EQ(in.axis("TouchSteer"), -1.0f) << "held over frames";
  g.ui().pointerUp({540, 360});
  EXPECT_FLOAT_EQ(in.axis("TouchSteer"), 0.0f);

  // Dragging off the button before letting go still lets go of the axis.
  g.gesture({740, 360}, {{760, 360}, {900, 500}});
  EXPECT_FLOAT_EQ(in.axis("TouchSteer"), 0.0f);

  // Released while the other button's value is on the axis, it leaves that value alone.
  AxisButton& left = g.component<AxisButton>("Canvas/Left");
  g.ui().pointerDown({540, 360});
  in.setAxis("TouchSteer", 1.0f);
  g.ui().pointerUp({540, 360});
  EXPECT_FALSE(left.held());
  EXPECT_FLOAT_EQ(in.axis("TouchSteer"), 1.0f);
  in.clearAxis("TouchSteer");

  g.ui().pointerDown({740, 360});
  g.find("Canvas/Right")->setActive(false);
  EXPECT_FLOAT_EQ(in.axis("TouchSteer"), 0.0f) << "switched off while held";
}

TEST(SteeringWheel, DraggingRoundTheHubTurnsItAndItReturnsWhenLetGo) {
  Controls g;
  const Vec2 hub{1000, 200};
  auto around = [&](float fromDeg, float toDeg, int steps) {
    std::vector<Vec2> pts;
    for (int i = 1; i <= steps; ++i) {
      const float a = (fromDeg + (toDeg - fromDeg) * i / steps) * kDeg2Rad;
      pts.push_back(hub + Vec2{std::cos(a), std::sin(a)} * 80.0f);
    }
    return pts;
  };
  SteeringWheel& wheel = g.component<SteeringWheel>("Canvas/Wheel");
  // From three o'clock down to six: a quarter turn clockwise, to the right.
  g.gesture(hub + Vec2{80, 0}, around(0, -90, 9), true);
  EXPECT_NEAR(wheel.angle(), 90.0f, 0.5f);
  EXPECT_NEAR(g.input().axis("WheelSteer"), 0.5f, 0.01f);
  // On round past a full turn: it stops at its lock.
  for (Vec2 p : around(-90, -400, 31)) g.ui().pointerMove(p);
  EXPECT_FLOAT_EQ(wheel.angle(), 180.0f);
  EXPECT_FLOAT_EQ(g.input().axis("WheelSteer"), 1.0f);
  g.frames(10);
  EXPECT_FLOAT_EQ(wheel.angle(), 180.0f) << "held, it stays turned";
  g.ui().pointerUp(around(-400, -400, 1).back());

  g.frames(15);  // 0.25 s at 360 degrees a second
  EXPECT_NEAR(wheel.angle(), 90.0f, 0.5f);
  EXPECT_NEAR(g.input().axis("WheelSteer"), 0.5f, 0.01f);
  g.frames(20);
  EXPECT_FLOAT_EQ(wheel.angle(), 0.0f);
  EXPECT_FLOAT_EQ(g.input().axis("WheelSteer"), 0.0f);

  // Counter-clockwise turns left; the hub's dead zone does not spin it.
  g.gesture(hub + Vec2{0, 80}, around(90, 135, 5), true);
  g.ui().pointerMove(hub + Vec2{1, -1});
  g.ui().pointerMove(hub + Vec2{-1, 1});
  EXPECT_NEAR(wheel.angle(), -45.0f, 0.5f);
  EXPECT_NEAR(g.input().axis("WheelSteer"), -0.25f, 0.01f);
}
