// What a person does at the window, as window events, reaching the game's input and UI.
#include <gtest/gtest.h>

#include "engine/runner/WindowInput.h"
#include "platform/Game.h"
#include "support/TestGame.h"

using namespace rm;
using rm::engine::WindowInput;
using WEvent = rm::window::Event;
using rm::window::EventType;

namespace {

// A 1280 x 720 canvas: a button in the middle that shows "Played", an inactive and an active
// button named Pause, and a name field at the bottom.
const char* kScene = R"({"objects": [
  {"name": "Played", "active": false},
  {"name": "Paused", "active": false},
  {"name": "Named", "active": false},
  {"name": "Old", "active": false, "children": [{"name": "Pause", "components": [{"type": "RectTransform"},
     {"type": "Button", "onClick": [{"target": "Old", "op": "SetActive", "arg": true}]}]}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
    {"name": "Play", "components": [{"type": "RectTransform", "sizeDelta": [200, 100]}, {"type": "Image"},
       {"type": "Button", "onClick": [{"target": "Played", "op": "SetActive", "arg": true}]}]},
    {"name": "Pause", "components": [{"type": "RectTransform", "anchoredPosition": [500, 300], "sizeDelta": [60, 60]},
       {"type": "Image"}, {"type": "Button", "onClick": [{"target": "Paused", "op": "SetActive", "arg": true}]}]},
    {"name": "Name", "components": [{"type": "RectTransform", "anchoredPosition": [0, -250], "sizeDelta": [300, 60]},
       {"type": "Image"}, {"type": "InputField",
        "onEndEdit": [{"target": "Named", "op": "SetActive", "arg": true}]}]}]}]})";

// Serves for gamepad buttons too, since they are also told apart by name. repeat marks the events
// a held key keeps sending.
WEvent key(EventType t, const std::string& name, bool repeat = false) {
  WEvent e;
  e.type = t;
  e.name = name;
  e.repeat = repeat;
  return e;
}
// Positions count from the bottom left, as the clicks below show. Button 0 is the left one and 1
// the right; delta matters for motion only.
WEvent mouse(EventType t, Vec2 at, int button = 0, Vec2 delta = {}) {
  WEvent e;
  e.type = t;
  e.mouse = at;
  e.button = button;
  e.delta = delta;
  return e;
}
WEvent padAxis(const std::string& name, float v) {
  WEvent e;
  e.type = EventType::GamepadAxis;
  e.name = name;
  e.value = v;
  return e;
}
WEvent plain(EventType t) {
  WEvent e;
  e.type = t;
  return e;
}

// A loaded scene with a WindowInput attached. Tests either call frame() or, to look at the input
// before the engine has used it, call in.handle and in.beforeFrame themselves.
struct Desk : test::TestGame {
  Desk() : TestGame("S", kScene), in(*host) {
    // A constructor cannot use the fatal ASSERT macros, so a failed load is thrown and ends the
    // test.
    if (!start("S")) throw std::runtime_error("scene did not load");
    frames(1);
  }
  // A member of the derived class, so it is built after the base part that supplies host and
  // destroyed before it.
  WindowInput in;
  engine::InputState& input() { return engine().input(); }
  // One frame as the window runner runs it: events, then the axes, then the engine's frame.
  void frame(std::initializer_list<WEvent> events = {}) {
    for (const WEvent& e : events) in.handle(e);
    in.beforeFrame();
    frames(1);
  }
  // Looks at the object's own flag, not at its parents'. The path has to exist, as the result of
  // find is used unchecked.
  bool shown(const std::string& path) { return find(path)->activeSelf(); }
};

}  // namespace

TEST(WindowInput, HeldKeysAndTheGamepadSetTheDrivingAxes) {
  struct Case {
    const char* what;
    std::vector<WEvent> events;
    float horizontal, vertical;
  };
  // Opposite keys add up to 0, and W with the stick gives 1 + 0.9, cut to 1. Stick values of 0.15
  // and less count as 0, while -0.6 comes through unscaled. The left trigger drives backwards and
  // replaces the stick: 0.75 gives -0.75, not 0.5 - 0.75.
  const std::vector<Case> cases{
      {"D", {key(EventType::KeyDown, "D")}, 1, 0},
      {"left arrow and S", {key(EventType::KeyDown, "LeftArrow"), key(EventType::KeyDown, "S")}, -1, -1},
      {"A and D cancel out", {key(EventType::KeyDown, "A"), key(EventType::KeyDown, "D")}, 0, 0},
      {"W and the stick do not add past 1", {key(EventType::KeyDown, "W"), padAxis("LeftY", 0.9f)}, 0, 1},
      {"stick inside the dead zone", {padAxis("LeftX", 0.15f), padAxis("LeftY", -0.1f)}, 0, 0},
      {"stick", {padAxis("LeftX", -0.6f), padAxis("LeftY", 0.5f)}, -0.6f, 0.5f},
      {"triggers win over the stick's Y", {padAxis("LeftY", 0.5f), padAxis("LeftTrigger", 0.75f)}, 0, -0.75f},
  };
  for (const Case& c : cases) {
    // A new desk for each case, because keys and sticks stay held until an event releases them.
    Desk d;
    for (const WEvent& e : c.events) d.in.handle(e);
    // The events only record what is held; the axes are worked out here.
    d.in.beforeFrame();
    EXPECT_FLOAT_EQ(d.input().axis("Horizontal"), c.horizontal) << c.what;
    EXPECT_FLOAT_EQ(d.input().axis("Vertical"), c.vertical) << c.what;
  }

  // Let go, the axes return to 0; an axis a script holds is left as it is.
  Desk d;
  d.frame({key(EventType::KeyDown, "RightArrow")});
  d.frame({key(EventType::KeyUp, "RightArrow")});
  EXPECT_FLOAT_EQ(d.input().axis("Horizontal"), 0.0f);
  d.input().setAxis("Vertical", 0.5f);
  // A frame without events: an idle keyboard and gamepad must not write 0 over the value set from
  // outside.
  d.frame();
  EXPECT_FLOAT_EQ(d.input().axis("Vertical"), 0.5f);
}

TEST(WindowInput, TheMouseIsTheUiPointerAndGivesMouseAxes) {
  Desk d;
  // The middle of the canvas. Play is 200 x 100 around it, so it covers x from 540 to 740 and y
  // from 310 to 410.
  d.frame({mouse(EventType::MouseDown, {640, 360}), mouse(EventType::MouseUp, {640, 360})});
  EXPECT_TRUE(d.shown("Played")) << "a click on the button";

  // Motion and scrolling are per frame; y counts upwards.
  d.in.handle(mouse(EventType::MouseMove, {650, 370}, 0, {10, 10}));
  d.in.handle(mouse(EventType::MouseMove, {660, 365}, 0, {10, -5}));
  d.in.handle([] {
    WEvent e = plain(EventType::MouseWheel);
    e.delta = {0, 2};
    return e;
  }());
  // The motion of both events is summed and scaled by 0.1: x gives (10 + 10) x 0.1 = 2, y gives
  // (10 - 5) x 0.1 = 0.5, and the wheel 2 x 0.1 = 0.2. The pointer position is simply the last
  // one.
  d.in.beforeFrame();
  EXPECT_FLOAT_EQ(d.input().axis("Mouse X"), 2.0f);
  EXPECT_FLOAT_EQ(d.input().axis("Mouse Y"), 0.5f);
  EXPECT_FLOAT_EQ(d.input().axis("Mouse ScrollWheel"), 0.2f);
  EXPECT_EQ(d.input().pointerPosition(), (Vec2{660, 365}));
  // Completes the frame begun by hand above, so that the next one starts with no motion.
  d.frames(1);
  d.frame();
  EXPECT_FLOAT_EQ(d.input().axis("Mouse X"), 0.0f);

  // The right button is a key; on a high-density screen points become pixels.
  d.frame({mouse(EventType::MouseDown, {10, 10}, 1)});
  EXPECT_TRUE(d.input().key("Mouse1"));
  Desk hi;
  hi.in.setPointerScale({2, 2});
  // 320 x 2 and 180 x 2 give 640, 360, the middle of Play. Unscaled, the click would miss it.
  hi.frame({mouse(EventType::MouseDown, {320, 180}), mouse(EventType::MouseUp, {320, 180})});
  EXPECT_TRUE(hi.shown("Played"));
}

TEST(WindowInput, EscapeAndStartWorkThePauseButtonAndTheGamepadFires) {
  Desk d;
  d.frame({key(EventType::KeyDown, "Escape")});
  EXPECT_TRUE(d.shown("Paused")) << "the active Pause button";
  // That Pause button is itself active, so looking at its own flag alone would find it; its click
  // would switch Old on.
  EXPECT_FALSE(d.shown("Old")) << "not the one under an inactive parent";
  EXPECT_TRUE(d.input().key("Escape")) << "behaviours still see the key";

  Desk pad;
  pad.in.handle(key(EventType::GamepadButtonDown, "A"));
  // Read before any frame has run: the press is visible as soon as the event is handled.
  EXPECT_TRUE(pad.input().buttonDown("Fire1"));
  EXPECT_TRUE(pad.input().key("Space"));
  pad.frame({key(EventType::GamepadButtonUp, "A")});
  EXPECT_FALSE(pad.input().button("Fire1"));
  pad.frame({key(EventType::GamepadButtonDown, "Start")});
  EXPECT_TRUE(pad.shown("Paused"));

  // Without a Pause button Escape is only a key.
  d.find("Canvas/Pause")->setActive(false);
  d.find("Paused")->setActive(false);
  // Escape is still held from the first frame of d. Releasing it makes the next event a new press,
  // which could reach a button if one were left.
  d.frame({key(EventType::KeyUp, "Escape")});
  d.frame({key(EventType::KeyDown, "Escape")});
  EXPECT_FALSE(d.shown("Paused"));
}

TEST(WindowInput, TypedTextGoesToTheFocusedField) {
  Desk d;
  EXPECT_FALSE(d.in.wantsText());
  // The name field is anchored 250 below the middle, and 360 - 250 = 110.
  d.frame({mouse(EventType::MouseDown, {640, 110}), mouse(EventType::MouseUp, {640, 110})});
  ASSERT_TRUE(d.in.wantsText());
  WEvent text = plain(EventType::TextInput);
  text.name = "Zoë";
  d.frame({text, key(EventType::KeyDown, "Backspace"), key(EventType::KeyUp, "Backspace"),
           key(EventType::KeyDown, "Backspace", true)});
  // One press and one repeat delete two characters, ë and then o. As ë takes two bytes in UTF-8,
  // deleting by bytes would have left "Zo".
  EXPECT_EQ(d.component<InputField>("Canvas/Name").text(), "Z") << "a held Backspace repeats";
  d.frame({key(EventType::KeyDown, "Return")});
  EXPECT_TRUE(d.shown("Named")) << "Return ends the edit";
  EXPECT_FALSE(d.in.wantsText());
}

TEST(WindowInput, FocusSizeAndTheWindowsOwnKeys) {
  Desk d;
  // Losing the focus and being minimized both pause the engine, and the matching event resumes it;
  // only minimizing also sets minimized().
  d.in.handle(plain(EventType::FocusLost));
  EXPECT_TRUE(d.engine().paused());
  d.in.handle(plain(EventType::FocusGained));
  EXPECT_FALSE(d.engine().paused());
  d.in.handle(plain(EventType::Minimized));
  EXPECT_TRUE(d.engine().paused());
  EXPECT_TRUE(d.in.minimized());
  d.in.handle(plain(EventType::Restored));
  EXPECT_FALSE(d.engine().paused());
  EXPECT_FALSE(d.in.minimized());

  WEvent resized = plain(EventType::Resized);
  resized.width = 1920;
  resized.height = 1080;
  d.in.handle(resized);
  // The new size reaches the engine at once, without a frame in between.
  EXPECT_EQ(d.engine().screenSize(), (Vec2{1920, 1080}));
  d.frame({mouse(EventType::MouseDown, {960, 540}), mouse(EventType::MouseUp, {960, 540})});
  EXPECT_TRUE(d.shown("Played")) << "the button moved with the centre";

  // F11 is answered with an action for the caller and kept from the game, unlike Escape, which
  // behaviours still see.
  EXPECT_EQ(d.in.handle(key(EventType::KeyDown, "F11")), WindowInput::Action::ToggleFullscreen);
  EXPECT_FALSE(d.input().key("F11"));
  EXPECT_EQ(d.in.handle(plain(EventType::Quit)), WindowInput::Action::Quit);
}
