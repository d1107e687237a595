#include "engine/core/DrawCallbacks.h"

#include "platform/Registry.h"

using rm::Renderer;
RM_COMPONENT(Renderer) {}

namespace rm::engine {

void DrawCallbacks::lateFrame(float) {
  // A callback may switch renderers on or off: those switched on are called from the next frame.
  active<Renderer>().each([&](Renderer& r) {
    if (r.isVisible())
      engine_.sendToBehaviours(r.gameObject(), "onWillDraw", [](Behaviour& b) { b.onWillDraw(); });
  });
}

}  // namespace rm::engine
