// What a person does at the window, turned into the game's input: keys, the named axes, the mouse
// as the UI pointer and mouse axes, typed text, gamepads, focus and size changes. The window
// runner feeds it every event, then calls beforeFrame() once before each frame.
#pragma once

#include <map>
#include <string>

#include "engine/window/Window.h"

namespace rm::engine {

class GameHost;

class WindowInput {
 public:
  explicit WindowInput(GameHost& host);

  enum class Action { None, Quit, ToggleFullscreen };
  Action handle(const window::Event& e);
  // Sets "Horizontal" and "Vertical" from the held keys and the gamepad, and the mouse axes from
  // the motion since the last frame. An axis it set is let go once nothing holds it, so an axis a
  // script sets is left alone.
  void beforeFrame();
  // True while an input field has the focus (the window then sends typed text).
  bool wantsText() const;
  // Window coordinates to drawable pixels (high-density screens have more pixels than points).
  void setPointerScale(Vec2 scale) { pointerScale_ = scale; }
  bool minimized() const { return minimized_; }

  // Analogue dead zone: sticks resting slightly off centre read zero.
  static constexpr float kDeadZone = 0.2f;
  // Mouse axes per pixel moved, and per notch scrolled.
  static constexpr float kMouseAxisPerPixel = 0.1f;
  static constexpr float kScrollPerNotch = 0.1f;

 private:
  void press(const std::string& key);
  void release(const std::string& key);
  void padButton(const std::string& button, bool down);
  void clickPause();
  void setOwned(const char* axis, float value, bool& owned);
  float held(const char* a, const char* b) const;
  float pad(const std::string& axis) const;

  GameHost& host_;
  Vec2 pointerScale_{1, 1};
  Vec2 mouseDelta_;
  float scroll_ = 0;
  std::map<std::string, float> padAxes_;
  bool ownsHorizontal_ = false, ownsVertical_ = false;
  bool minimized_ = false;
};

}  // namespace rm::engine
