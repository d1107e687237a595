// Pointer input for the UI: hit tests over the canvases, presses, drags and clicks.
// Canvases with a higher sorting order are on top; inside a canvas, later objects in hierarchy
// order draw over earlier ones. The topmost raycast target under the pointer takes the event,
// and handlers are looked for on it and then on its parents.
#pragma once

#include <string>
#include <vector>

#include "platform/UI.h"

namespace rm::engine {

class Engine;

class UiEvents {
 public:
  explicit UiEvents(Engine& engine) : engine_(engine) {}

  // The topmost UI object under a screen point that takes pointer hits, or null.
  GameObject* hit(Vec2 screen) const;
  // Every canvas-drawn object in drawing order (bottom first), for the renderer and hit tests.
  std::vector<GameObject*> drawOrder() const;

  void pointerDown(Vec2 screen);
  void pointerMove(Vec2 screen);
  void pointerUp(Vec2 screen);
  // Keyboard text for the focused input field.
  void typeText(const std::string& utf8);
  void backspace();
  void submit();

  // Clicks an object as a press and release over it would. Returns an empty string, or why the
  // click could not happen (inactive, not interactable, nothing clickable there).
  std::string click(GameObject& object);
  InputField* focusedField() const { return focused_.get(); }

 private:
  template <class T>
  T* findUp(GameObject* from) const;
  void send(GameObject* from, const char* callback, void (PointerHandler::*fn)(const PointerEvent&),
            const PointerEvent& e);
  PointerHandler* handlerOn(GameObject* from, GameObject** owner) const;
  void setSliderFromPointer(Slider& s, Vec2 screen);

  Engine& engine_;
  Ref<GameObject> pressed_;
  Ref<GameObject> dragTarget_;
  Ref<InputField> focused_;
  Ref<Slider> slider_;
  Vec2 pressPos_, lastPos_;
  bool dragging_ = false;
};

}  // namespace rm::engine
