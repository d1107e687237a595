/*
 * Turns window events into game input in two stages. Keys, buttons, typed text and pointer
 * positions act at once in handle(), while mouse deltas, scrolling and gamepad axes are only
 * stored. beforeFrame() then combines the stored values with the held keys and writes the named
 * axes, so it has to run after the frame's events and before the game updates. Quit and fullscreen
 * requests go back to the caller to carry out.
 */
#include "engine/runner/WindowInput.h"

#include <cmath>

#include "engine/runner/GameHost.h"
#include "engine/scene/SceneManager.h"

namespace rm::engine {

namespace {
// The gamepad's A button presses this key too; "Fire1" is mapped to it.
constexpr const char* kPadFireKey = "GamepadA";
}  // namespace

WindowInput::WindowInput(GameHost& host) : host_(host) {
  host_.engine.input().mapButton("Fire1", kPadFireKey);
}

bool WindowInput::wantsText() const { return host_.ui.focusedField() != nullptr; }

void WindowInput::press(const std::string& key) { host_.engine.input().pressKey(key); }
void WindowInput::release(const std::string& key) { host_.engine.input().releaseKey(key); }

void WindowInput::clickPause() {
  // In a mission Escape (or Start) works the on-screen pause button, whichever scene holds it.
  for (GameObject* g : host_.engine.sceneManager().allObjects()) {
    if (g->name() != "Pause" || !g->activeInHierarchy()) continue;
    const Button* b = g->getComponent<Button>();
    if (!b || !b->isActiveAndEnabled() || !b->interactable) continue;
    host_.ui.click(*g);
    return;
  }
}

// A stands for two keys at once, and a button without its own case gets a prefix: "B" becomes
// "GamepadB". Start clicks pause on the way down only, so one press does not click twice.
void WindowInput::padButton(const std::string& button, bool down) {
  auto key = [&](const std::string& k) { down ? press(k) : release(k); };
  if (button == "A") {
    key("Space");
    key(kPadFireKey);
  } else if (button == "Start") {
    key("Escape");
    if (down) clickPause();
  } else {
    key("Gamepad" + button);
  }
}

WindowInput::Action WindowInput::handle(const window::Event& e) {
  using window::EventType;
  Engine& engine = host_.engine;
  UiEvents& ui = host_.ui;
  const Vec2 at{e.mouse.x * pointerScale_.x, e.mouse.y * pointerScale_.y};
  switch (e.type) {
    case EventType::Quit:
      return Action::Quit;
    case EventType::FocusLost:
      engine.setPaused(true);
      break;
    case EventType::FocusGained:
      engine.setPaused(false);
      break;
    case EventType::Minimized:
      minimized_ = true;
      engine.setPaused(true);
      break;
    case EventType::Restored:
      minimized_ = false;
      engine.setPaused(false);
      break;
    case EventType::Resized:
      // A zero size is ignored and the last usable screen size stays in force.
      if (e.width > 0 && e.height > 0)
        engine.setScreenSize({static_cast<float>(e.width), static_cast<float>(e.height)});
      break;
    case EventType::KeyDown:
      if (e.name == "Backspace") ui.backspace();  // repeats delete on
      // Past this point a held key counts once; otherwise holding F11 would keep toggling
      // fullscreen and holding Escape would keep clicking pause.
      if (e.repeat) break;
      if (e.name == "F11") return Action::ToggleFullscreen;
      press(e.name);
      if (e.name == "Return") ui.submit();
      if (e.name == "Escape") clickPause();
      break;
    case EventType::KeyUp:
      release(e.name);
      break;
    case EventType::TextInput:
      ui.typeText(e.name);
      break;
    case EventType::MouseMove:
      // Several moves can arrive between two frames, so they add up until beforeFrame() uses them.
      mouseDelta_ = mouseDelta_ + Vec2{e.delta.x * pointerScale_.x, e.delta.y * pointerScale_.y};
      ui.pointerMove(at);
      break;
    case EventType::MouseDown:
      // Button 0 drives the UI pointer and presses no key; button 1 becomes the key "Mouse1".
      if (e.button == 0)
        ui.pointerDown(at);
      else
        press("Mouse" + std::to_string(e.button));
      break;
    case EventType::MouseUp:
      if (e.button == 0)
        ui.pointerUp(at);
      else
        release("Mouse" + std::to_string(e.button));
      break;
    case EventType::MouseWheel:
      scroll_ += e.delta.y;
      break;
    case EventType::GamepadAxis:
      padAxes_[e.name] = e.value;
      break;
    case EventType::GamepadButtonDown:
      padButton(e.name, true);
      break;
    case EventType::GamepadButtonUp:
      padButton(e.name, false);
      break;
    case EventType::GamepadAdded:
      break;
    case EventType::GamepadRemoved:
      // Without this, a stick held over when the gamepad went would keep steering from its last
      // stored value.
      padAxes_.clear();
      break;
  }
  return Action::None;
}

// Two keys for one direction still count as 1, and opposite directions cancel out in
// beforeFrame().
float WindowInput::held(const char* a, const char* b) const {
  const Input& in = host_.engine.input();
  return in.key(a) || in.key(b) ? 1.0f : 0.0f;
}

// An axis not heard from reads 0. Values are cut, not rescaled: 0.15 gives 0, while 0.25 stays
// 0.25.
float WindowInput::pad(const std::string& axis) const {
  auto it = padAxes_.find(axis);
  const float v = it == padAxes_.end() ? 0.0f : it->second;
  return std::fabs(v) < kDeadZone ? 0.0f : v;
}

// The owned flag makes the axis be cleared once, on the first zero after a nonzero value. A key
// and a half-pushed stick sum to 1.5, which is clamped to 1.
void WindowInput::setOwned(const char* axis, float value, bool& owned) {
  InputState& in = host_.engine.input();
  if (value != 0.0f) {
    in.setAxis(axis, clamp(value, -1.0f, 1.0f));
    owned = true;
  } else if (owned) {
    in.clearAxis(axis);
    owned = false;
  }
}

void WindowInput::beforeFrame() {
  const float keysX = held("D", "RightArrow") - held("A", "LeftArrow");
  const float keysY = held("W", "UpArrow") - held("S", "DownArrow");
  // Triggers drive (right) and brake or reverse (left); without them the left stick does.
  const float triggers = pad("RightTrigger") - pad("LeftTrigger");
  setOwned("Horizontal", keysX + pad("LeftX"), ownsHorizontal_);
  // Right 0.9 and left 0.3 give 0.6 and the stick is ignored; equally pressed triggers give 0, so
  // the stick counts again.
  setOwned("Vertical", keysY + (triggers != 0.0f ? triggers : pad("LeftY")), ownsVertical_);
  // Mouse axes are per frame: the engine clears them after each frame.
  InputState& in = host_.engine.input();
  // A move of 30 pixels gives 3.0, as mouse axes are not clamped. Zero motion writes nothing,
  // leaving a value set elsewhere in place.
  if (mouseDelta_.x != 0.0f) in.setAxis("Mouse X", mouseDelta_.x * kMouseAxisPerPixel);
  if (mouseDelta_.y != 0.0f) in.setAxis("Mouse Y", mouseDelta_.y * kMouseAxisPerPixel);
  if (scroll_ != 0.0f) in.setAxis("Mouse ScrollWheel", scroll_ * kScrollPerNotch);
  mouseDelta_ = {};
  scroll_ = 0.0f;
}

}  // namespace rm::engine
