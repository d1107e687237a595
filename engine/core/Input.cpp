/*
 * Keeps held keys apart from the presses and releases of the current frame, and derives button
 * states from the keys bound to them. Key and pointer events update the sets, and endFrame clears
 * what lasts one frame.
 */
#include "platform/Input.h"

namespace rm {

float Input::axis(std::string_view name) const {
  auto it = axes_.find(name);
  return it == axes_.end() ? 0.0f : it->second;
}

Vec2 Input::stick(std::string_view name) const {
  auto it = sticks_.find(name);
  return it == sticks_.end() ? Vec2{} : it->second;
}

void Input::pressKey(const std::string& key) {
  // A repeated press of a held key is not a new press.
  if (held_.insert(key).second) down_.insert(key);
  refreshButtons();
}

void Input::releaseKey(const std::string& key) {
  if (held_.erase(key)) up_.insert(key);
  refreshButtons();
}

void Input::pressPointer() {
  if (!pointerHeld_) pointerDown_ = true;
  pointerHeld_ = true;
  pressKey("Mouse0");
}

void Input::releasePointer() {
  if (pointerHeld_) pointerUp_ = true;
  pointerHeld_ = false;
  releaseKey("Mouse0");
}

void Input::refreshButtons() {
  for (auto& [button, keys] : buttonKeys_) {
    bool held = false, down = false, up = false;
    for (auto& k : keys) {
      held = held || held_.count(k);
      down = down || down_.count(k);
      up = up || up_.count(k);
    }
    if (held)
      buttonsHeld_.insert(button);
    else
      buttonsHeld_.erase(button);
    if (down) buttonsDown_.insert(button);
    // With two keys bound, releasing one while the other is held does not release the button.
    if (up && !held) buttonsUp_.insert(button);
  }
}

void Input::endFrame() {
  down_.clear();
  up_.clear();
  buttonsDown_.clear();
  buttonsUp_.clear();
  pointerDown_ = pointerUp_ = false;
  for (const char* mouseAxis : {"Mouse X", "Mouse Y", "Mouse ScrollWheel"}) axes_.erase(mouseAxis);
}

}  // namespace rm
