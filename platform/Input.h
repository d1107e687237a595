// Input as state that behaviours read each frame. Window backends fill it from keyboard, mouse,
// gamepad and on-screen controls; input scripts fill it in headless runs.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "platform/Math.h"

namespace rm {

class Input {
 public:
  // Named axes in -1..1 ("Horizontal", "Vertical"); mouse axes are per-frame deltas
  // ("Mouse X", "Mouse Y", "Mouse ScrollWheel"). An unknown axis reads 0.
  float axis(std::string_view name) const;
  // Keys by name ("Space", "Escape", "A", "LeftArrow"): pressed this frame, held, released this frame.
  bool keyDown(std::string_view key) const { return contains(down_, key); }
  bool key(std::string_view key) const { return contains(held_, key); }
  bool keyUp(std::string_view key) const { return contains(up_, key); }
  // Virtual buttons ("Fire1", "Jump") follow the keys and mouse buttons mapped to them.
  bool buttonDown(std::string_view name) const { return contains(buttonsDown_, name); }
  bool button(std::string_view name) const { return contains(buttonsHeld_, name); }
  bool buttonUp(std::string_view name) const { return contains(buttonsUp_, name); }
  // Primary pointer (mouse button 0 or a touch) in UI pixels, origin bottom-left.
  Vec2 pointerPosition() const { return pointer_; }
  bool pointerDown() const { return pointerDown_; }
  bool pointerHeld() const { return pointerHeld_; }
  bool pointerUp() const { return pointerUp_; }
  // An on-screen stick by name (its x, y in -1..1); zero when absent.
  Vec2 stick(std::string_view name) const;
  // Device tilt, as phones report it (x right, y up, z toward the viewer); desktop: zero.
  Vec3 acceleration() const { return acceleration_; }

 protected:
  // Written by the engine only, through engine::InputState (engine/core/Writers.h).
  void setAxis(const std::string& name, float value) { axes_[name] = value; }
  void clearAxis(const std::string& name) { axes_.erase(name); }
  void pressKey(const std::string& key);
  void releaseKey(const std::string& key);
  void mapButton(const std::string& button, const std::string& key) { buttonKeys_[button].insert(key); }
  void setPointer(Vec2 p) { pointer_ = p; }
  void pressPointer();
  void releasePointer();
  void setStick(const std::string& name, Vec2 v) { sticks_[name] = v; }
  void setAcceleration(Vec3 a) { acceleration_ = a; }
  // Clears the per-frame edges; called once at the end of each frame.
  void endFrame();

 private:
  template <class C>
  static bool contains(const C& c, std::string_view k) {
    return c.find(k) != c.end();
  }
  void refreshButtons();
  std::map<std::string, float, std::less<>> axes_;
  std::map<std::string, Vec2, std::less<>> sticks_;
  std::set<std::string, std::less<>> down_, held_, up_;
  std::set<std::string, std::less<>> buttonsDown_, buttonsHeld_, buttonsUp_;
  std::map<std::string, std::set<std::string>, std::less<>> buttonKeys_;
  Vec2 pointer_;
  bool pointerDown_ = false, pointerHeld_ = false, pointerUp_ = false;
  Vec3 acceleration_;
};

}  // namespace rm
