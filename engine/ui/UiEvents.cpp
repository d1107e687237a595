/*
 * Turns raw pointer and keyboard input into UI callbacks. A press runs a hit test over the objects
 * in drawing order and remembers the object it lands on; later moves and the release go to that
 * object, not to whatever is then under the pointer. Handlers and widgets are looked up from it
 * towards the root. The pressed object, slider and drag state last from pointerDown to pointerUp,
 * while the focused input field outlives the press and receives typed text until submit or a press
 * elsewhere.
 */
#include "engine/ui/UiEvents.h"

#include <algorithm>

#include "engine/core/Access.h"
#include "engine/core/Engine.h"
#include "engine/scene/SceneManager.h"

namespace rm::engine {

namespace {
constexpr float kDragThreshold = 5.0f;  // pixels a press moves before it counts as a drag

// A Button, Slider or InputField takes hits even with no raycast graphic beside it. Disabled
// components do not count, and the RectTransform test here is what lets hit() use that component
// without a null check.
bool takesHits(const GameObject& g) {
  if (!g.activeInHierarchy() || g.destroying() || !g.getComponent<RectTransform>()) return false;
  for (auto& c : g.components()) {
    if (!c->enabled()) continue;
    if (auto* gr = dynamic_cast<Graphic*>(c.get()); gr && gr->raycastTarget) return true;
    if (dynamic_cast<Button*>(c.get()) || dynamic_cast<Slider*>(c.get()) ||
        dynamic_cast<InputField*>(c.get()))
      return true;
  }
  return false;
}
}  // namespace

std::vector<GameObject*> UiEvents::drawOrder() const {
  struct Entry {
    int order;
    std::vector<GameObject*> objects;
  };
  std::vector<Entry> canvases;
  // Adds a parent before its children, so children draw over it and later siblings over earlier
  // ones.
  auto collect = [](auto& self, GameObject* o, std::vector<GameObject*>& out) -> void {
    if (!o->activeInHierarchy()) return;
    out.push_back(o);
    for (Transform* ch : o->transform().children()) self(self, &ch->gameObject(), out);
  };
  // Runs every frame over the whole world, so it looks no further than it must: an inactive
  // subtree holds no active canvas, and below any canvas (even a switched-off one) a canvas is
  // nested and draws inside its parent's walk.
  auto find = [&](auto& self, GameObject* g) -> void {
    if (!g->activeInHierarchy()) return;
    if (Canvas* c = g->getComponent<Canvas>()) {
      if (c->isActiveAndEnabled()) {
        canvases.push_back({c->sortingOrder, {}});
        collect(collect, g, canvases.back().objects);
      }
      return;
    }
    for (Transform* ch : g->transform().children()) self(self, &ch->gameObject());
  };
  SceneManager& scenes = engine_.sceneManager();
  for (Scene* s : {&scenes.activeScene(), scenes.persistentScene()})
    if (s)
      for (GameObject* root : s->rootObjects()) find(find, root);
  // The sort must be stable: canvases with orders 1, 0, 1 come out as 0, then the two 1s in the
  // order they were found, which keeps ties the same from frame to frame.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Entry& a, const Entry& b) { return a.order < b.order; });
  std::vector<GameObject*> out;
  for (auto& e : canvases) out.insert(out.end(), e.objects.begin(), e.objects.end());
  return out;
}

GameObject* UiEvents::hit(Vec2 screen) const {
  std::vector<GameObject*> order = drawOrder();
  // Walks from the last drawn object back to the first, so the first match is the topmost one.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    GameObject* g = *it;
    if (!takesHits(*g)) continue;
    if (g->getComponent<RectTransform>()->screenRect().contains(screen)) return g;
  }
  return nullptr;
}

// A disabled component does not end the search; it goes on to the parents. A null start gives
// null.
template <class T>
T* UiEvents::findUp(GameObject* from) const {
  for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent())
    if (T* c = t->gameObject().getComponent<T>(); c && c->isActiveAndEnabled()) return c;
  return nullptr;
}

// owner is written only when a handler is found, so callers preset it to null.
PointerHandler* UiEvents::handlerOn(GameObject* from, GameObject** owner) const {
  for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent())
    for (auto& c : t->gameObject().components())
      if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && c->isActiveAndEnabled()) {
        if (owner) *owner = &t->gameObject();
        return h;
      }
  return nullptr;
}

// Looks the handler up afresh for each event, so one disabled since the press is passed over for
// the next enabled one further up.
void UiEvents::send(GameObject* from, const char* callback, void (PointerHandler::*fn)(const PointerEvent&),
                    const PointerEvent& e) {
  GameObject* owner = nullptr;
  PointerHandler* h = handlerOn(from, &owner);
  if (!h) return;
  auto* comp = dynamic_cast<Component*>(h);
  engine_.guarded(comp, callback, [&] { (h->*fn)(e); });
}

void UiEvents::setSliderFromPointer(Slider& s, Vec2 screen) {
  auto* rt = s.gameObject().getComponent<RectTransform>();
  if (!rt || !s.interactable) return;
  Rect r = rt->screenRect();
  // A slider from 0 to 10 whose rect starts at x 100 and is 200 wide gives t = 0.25 and value 2.5
  // for a pointer at x 150. Beyond either end t stays at 0 or 1.
  float t = r.width > 0 ? clamp01((screen.x - r.x) / r.width) : 0.0f;
  engine_.guarded(&s, "onValueChanged", [&] { s.setValue(s.minValue + (s.maxValue - s.minValue) * t); });
}

void UiEvents::pointerDown(Vec2 screen) {
  engine_.input().setPointer(screen);
  engine_.input().pressPointer();
  GameObject* target = hit(screen);
  pressed_ = target;
  pressPos_ = lastPos_ = screen;
  dragging_ = false;
  // Focus is dropped before the new target is examined, so a press on empty space also ends
  // typing. This path does not raise onEndEdit.
  if (focused_ && (!target || target != &focused_->gameObject())) {
    focused_->focused = false;
    focused_ = nullptr;
  }
  if (!target) return;
  if (Button* b = findUp<Button>(target); b && b->interactable) Access::pressed(*b) = true;
  if (Slider* s = findUp<Slider>(target)) {
    // Remembered even when not interactable; setSliderFromPointer tests that again on each move.
    slider_ = s;
    setSliderFromPointer(*s, screen);
  }
  if (InputField* f = findUp<InputField>(target); f && f->interactable) {
    f->focused = true;
    focused_ = f;
  }
  send(target, "onPointerDown", &PointerHandler::onPointerDown, {screen, {}, pressPos_});
}

void UiEvents::pointerMove(Vec2 screen) {
  // Taken before lastPos_ is overwritten, or the delta would be zero.
  Vec2 delta = screen - lastPos_;
  engine_.input().setPointer(screen);
  lastPos_ = screen;
  GameObject* pressed = pressed_.get();
  if (!engine_.input().pointerHeld() || !pressed) return;
  if (Slider* s = slider_.get()) setSliderFromPointer(*s, screen);
  PointerEvent e{screen, delta, pressPos_};
  // Distance is measured from where the press began, not along the path. Once a drag has started
  // it lasts until release, even if the pointer comes back to that spot.
  if (!dragging_ && (screen - pressPos_).length() >= kDragThreshold) {
    dragging_ = true;
    GameObject* owner = nullptr;
    // Without a handler dragTarget_ stays null and the drag events go nowhere, but dragging_ is
    // still set and rules out a click on release.
    if (handlerOn(pressed, &owner)) dragTarget_ = owner;
    send(pressed, "onBeginDrag", &PointerHandler::onBeginDrag, e);
  }
  if (dragging_) send(dragTarget_.get(), "onDrag", &PointerHandler::onDrag, e);
}

void UiEvents::pointerUp(Vec2 screen) {
  engine_.input().setPointer(screen);
  engine_.input().releasePointer();
  GameObject* pressed = pressed_.get();
  // Cleared before the callbacks run; the rest of the release works from the local copy.
  pressed_ = nullptr;
  slider_ = nullptr;
  if (!pressed) return;
  PointerEvent e{screen, screen - lastPos_, pressPos_};
  send(pressed, "onPointerUp", &PointerHandler::onPointerUp, e);
  if (dragging_) send(dragTarget_.get(), "onEndDrag", &PointerHandler::onEndDrag, e);
  Button* b = findUp<Button>(pressed);
  if (b) Access::pressed(*b) = false;
  GameObject* under = hit(screen);
  // A click needs the release over the object that took the press.
  if (under && (under == pressed || under->transform().isChildOf(pressed->transform()))) {
    if (b && b->interactable && !dragging_) b->click();
    if (!dragging_) send(pressed, "onPointerClick", &PointerHandler::onPointerClick, e);
  }
  dragging_ = false;
  dragTarget_ = nullptr;
}

void UiEvents::typeText(const std::string& utf8) {
  if (InputField* f = focused_.get()) engine_.guarded(f, "onValueChanged", [&] { f->type(utf8); });
}

void UiEvents::backspace() {
  if (InputField* f = focused_.get()) engine_.guarded(f, "onValueChanged", [&] { f->backspace(); });
}

void UiEvents::submit() {
  if (InputField* f = focused_.get()) {
    // The field still has focus while onEndEdit runs and loses it afterwards.
    engine_.guarded(f, "onEndEdit", [&] { f->onEndEdit.invoke(f->text()); });
    f->focused = false;
    focused_ = nullptr;
  }
}

std::string UiEvents::click(GameObject& object) {
  if (!object.activeInHierarchy()) return "the object is inactive";
  Canvas* canvas = object.getComponentInParent<Canvas>();
  if (canvas && !canvas->enabled()) return "its canvas is switched off";
  // A Button on the object takes precedence over its pointer handlers, which then receive no
  // events from this call.
  if (Button* b = object.getComponent<Button>()) {
    if (!b->enabled()) return "its button is switched off";
    if (!b->interactable) return "its button is not interactable";
    b->click();
    return {};
  }
  GameObject* owner = nullptr;
  // A handler found on a parent is not accepted here, unlike with a real press; it must sit on the
  // object itself.
  if (handlerOn(&object, &owner) && owner == &object) {
    Vec2 at;
    if (auto* rt = object.getComponent<RectTransform>()) at = rt->screenRect().center();
    PointerEvent e{at, {}, at};
    send(&object, "onPointerDown", &PointerHandler::onPointerDown, e);
    send(&object, "onPointerUp", &PointerHandler::onPointerUp, e);
    send(&object, "onPointerClick", &PointerHandler::onPointerClick, e);
    return {};
  }
  return "it has no button or pointer handler";
}

}  // namespace rm::engine
