/*
 * Records render targets by name once their size passes the checks, then tallies draws against
 * them.
 */
#include "engine/render/RenderTargetData.h"

namespace rm::engine {

bool RenderTargetData::create(const std::string& name, int width, int height, int depthBits) {
  if (!supported_ || width <= 0 || height <= 0 || width > kMaxSize || height > kMaxSize) return false;
  // Reusing a name overwrites its entry, so its draw count restarts at 0.
  targets_[name] = Target{width, height, depthBits, 0};
  return true;
}

void RenderTargetData::render(const Camera& camera) {
  auto it = targets_.find(camera.targetTexture);
  // Cameras naming no existing target are ignored.
  if (it != targets_.end()) ++it->second.renders;
}

}  // namespace rm::engine
