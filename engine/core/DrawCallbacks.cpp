#include "engine/core/DrawCallbacks.h"

#include <algorithm>

#include "platform/Registry.h"

using rm::Renderer;
RM_COMPONENT(Renderer) {}

namespace rm::engine {

void DrawCallbacks::activationChanged(Component& c, bool active) {
  auto* r = dynamic_cast<Renderer*>(&c);
  if (!r) return;
  auto it = std::find(renderers_.begin(), renderers_.end(), Ref<Renderer>(r));
  if (active && it == renderers_.end()) renderers_.push_back(r);
  if (!active && it != renderers_.end()) renderers_.erase(it);
}

void DrawCallbacks::componentRemoved(Component& c) { activationChanged(c, false); }

void DrawCallbacks::lateFrame(float) {
  // Copy: a callback may switch renderers on or off.
  std::vector<Ref<Renderer>> list = renderers_;
  for (auto& ref : list) {
    Renderer* r = ref.get();
    if (!r || !r->isActiveAndEnabled() || !r->isVisible()) continue;
    engine_.sendToBehaviours(r->gameObject(), "onWillDraw", [](Behaviour& b) { b.onWillDraw(); });
  }
}

}  // namespace rm::engine
