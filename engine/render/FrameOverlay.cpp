// The camera frame overlay: its registration and the query the renderer draws from.
#include "engine/render/FrameOverlay.h"

#include "platform/Registry.h"

namespace rm {

// Defined here so the class's type information lives in this file: whatever uses FrameOverlay
// (the renderer, a behaviour) links its registration table with it.
FrameOverlay::~FrameOverlay() = default;

}  // namespace rm

namespace rm::engine {

const FrameOverlay* frameOverlayOf(const GameObject& camera) {
  const FrameOverlay* overlay = camera.getComponent<FrameOverlay>();
  return overlay && overlay->isActiveAndEnabled() && overlay->intensity > 0.0f ? overlay : nullptr;
}

}  // namespace rm::engine

using rm::FrameOverlay;

RM_COMPONENT(FrameOverlay) {
  t.field("color", &FrameOverlay::color);
  t.field("intensity", &FrameOverlay::intensity);
  t.field("width", &FrameOverlay::width);
}
