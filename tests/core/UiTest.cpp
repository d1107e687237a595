// UI hit tests, clicks, sliders and input fields through the event system.
#include <gtest/gtest.h>

#include "platform/Game.h"
#include "support/TestGame.h"

using namespace rm;

namespace {

// Sends pointer input to a canvas and checks what reaches the components behind it. Clicks serves
// in two places: on Logic its operations are the targets of the button and the slider, and on
// Stick it receives pointer events directly. Each instance keeps its own record, so a test must
// read the right one. Positions are in screen pixels with y counted up from the bottom.
class Clicks : public Behaviour, public PointerHandler {
 public:
  int clicks = 0;
  // Starts outside the slider's range of 0 to 10, so a slider that never reported cannot pass for
  // one at its minimum.
  float slider = -1;
  std::vector<std::string> pointer;
  void Count() { ++clicks; }
  void Slide(float v) { slider = v; }
  void onPointerDown(const PointerEvent&) override { pointer.push_back("down"); }
  void onDrag(const PointerEvent& e) override { pointer.push_back("drag"); }
  void onPointerUp(const PointerEvent&) override { pointer.push_back("up"); }
};

// A 1280 x 720 canvas: a button in the middle, a panel that can cover it, a slider at the bottom.
const char* kScene = R"({"objects": [
  {"name": "Logic", "components": [{"type": "Clicks"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
    {"name": "Play", "components": [{"type": "RectTransform", "sizeDelta": [200, 100]}, {"type": "Image"},
       {"type": "Button", "onClick": [{"target": "Logic", "component": "Clicks", "op": "Count"}]}]},
    {"name": "Cover", "active": false, "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "Image"}]},
    {"name": "Volume", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0],
         "sizeDelta": [0, 40], "pivot": [0.5, 0]},
       {"type": "Slider", "minValue": 0, "maxValue": 10,
        "onValueChanged": [{"target": "Logic", "component": "Clicks", "op": "Slide"}]}]},
    {"name": "Stick", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1],
         "pivot": [0, 1], "sizeDelta": [100, 100]}, {"type": "Image"}, {"type": "Clicks"}]}]}]})";

}  // namespace

// Only the operations named in the scene need registering; the pointer methods are overrides of
// PointerHandler.
RM_COMPONENT(Clicks) {
  t.op("Count", &Clicks::Count);
  t.op("Slide", &Clicks::Slide);
}

TEST(Ui, RectsFollowAnchorsAndTheCanvasScale) {
  test::TestGame game("S", kScene);
  ASSERT_TRUE(game.start("S"));
  // Centred: (1280 - 200) / 2 = 540 and (720 - 100) / 2 = 310.
  EXPECT_EQ(game.component<RectTransform>("Canvas/Play").screenRect(), (Rect{540, 310, 200, 100}));
  // Anchor and pivot are both top left, so the lower edge is at 720 - 100 = 620.
  EXPECT_EQ(game.component<RectTransform>("Canvas/Stick").screenRect(), (Rect{0, 620, 100, 100}));
  game.engine().setScreenSize({2560, 1440});
  // Twice the screen size doubles position and size alike, and without a frame in between.
  EXPECT_EQ(game.component<RectTransform>("Canvas/Play").screenRect(), (Rect{1080, 620, 400, 200}));
}

TEST(Ui, ClicksReachTheTopmostTarget) {
  test::TestGame game("S", kScene);
  ASSERT_TRUE(game.start("S"));
  auto& ui = game.host->ui;
  Clicks& logic = game.component<Clicks>("Logic");
  ui.pointerDown({640, 360});
  ui.pointerUp({640, 360});
  EXPECT_EQ(logic.clicks, 1);
  // Released outside the button: no click.
  ui.pointerDown({640, 360});
  ui.pointerUp({100, 100});
  EXPECT_EQ(logic.clicks, 1);
  // A panel drawn over the button takes the press.
  game.find("Canvas/Cover")->setActive(true);
  // Cover comes after Play among the canvas's children, so it lies on top and takes the press.
  ui.pointerDown({640, 360});
  ui.pointerUp({640, 360});
  EXPECT_EQ(logic.clicks, 1);
  // Cover is hidden first, so that the refusal below can only come from the button itself.
  game.find("Canvas/Cover")->setActive(false);
  game.component<Button>("Canvas/Play").interactable = false;
  // click reports a refusal as text instead of raising an error.
  EXPECT_EQ(ui.click(*game.find("Canvas/Play")), "its button is not interactable");
  EXPECT_EQ(logic.clicks, 1);
}

TEST(Ui, SlidersAndPointerHandlers) {
  test::TestGame game("S", kScene);
  ASSERT_TRUE(game.start("S"));
  auto& ui = game.host->ui;
  ui.pointerDown({320, 20});
  // The slider spans the full width, so the press alone sets 320 / 1280 of 10, which is 2.5.
  EXPECT_FLOAT_EQ(game.component<Clicks>("Logic").slider, 2.5f);
  ui.pointerMove({1280, 20});
  ui.pointerUp({1280, 20});
  // Dragging to the right edge gives the maximum.
  EXPECT_FLOAT_EQ(game.component<Slider>("Canvas/Volume").value(), 10.0f);
  // The middle of Stick, which covers x from 0 to 100 and y from 620 to 720. Each move while
  // pressed adds one "drag".
  ui.pointerDown({50, 670});
  ui.pointerMove({60, 670});
  ui.pointerMove({70, 670});
  ui.pointerUp({70, 670});
  EXPECT_EQ(game.component<Clicks>("Canvas/Stick").pointer,
            (std::vector<std::string>{"down", "drag", "drag", "up"}));
}
