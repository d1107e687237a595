#include "engine/core/DrawCallbacks.h"

#include <algorithm>

#include "platform/Registry.h"

using rm::Renderer;
RM_COMPONENT(Renderer) {}

namespace rm::engine {

bool DrawCallbacks::listensItself(const Component& c) {
  const ComponentType* t = c.type();
  return t ? t->drawHook : dynamic_cast<const Behaviour*>(&c) != nullptr;
}

// Most drawn parts (a person's limbs, a car's lamps) carry no listener, and asking each of them costs
// more than the crowd's walking.
bool DrawCallbacks::listens(const GameObject& go) {
  for (const auto& c : go.components())
    if (listensItself(*c)) return true;
  return false;
}

void DrawCallbacks::lateFrame(float) {
  screenCameras_.clear();
  active<Camera>().each([&](Camera& c) {
    if (c.isActiveAndEnabled() && c.targetTexture.empty()) screenCameras_.push_back(&c);
  });
  std::stable_sort(screenCameras_.begin(), screenCameras_.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  if (listenersStale_) {
    listeners_.clear();
    active<Renderer>().each([&](Renderer& r) {
      if (listens(r.gameObject())) listeners_.emplace_back(r);
    });
    listenersStale_ = false;
  }
  // A callback may switch renderers on or off: those switched on are called from the next frame.
  const size_t n = listeners_.size();
  for (size_t i = 0; i < n && i < listeners_.size(); ++i) {
    Renderer* found = listeners_[i].get();
    if (!found || !found->isActiveAndEnabled()) continue;
    Renderer& r = *found;
    if (!r.isVisible()) continue;
    std::vector<Camera*>& viewers = Access::viewers(r);
    viewers.clear();
    const int layer = r.gameObject().layer();
    for (Camera* c : screenCameras_)
      if (layer >= 0 && layer < 32 && (c->cullingMask >> layer) & 1u) viewers.push_back(c);
    engine_.sendToBehaviours(r.gameObject(), "onWillDraw", [](Behaviour& b) { b.onWillDraw(); });
  }
}

}  // namespace rm::engine
