// Sends onWillDraw for each visible renderer once per frame, after the late pass.
#pragma once

#include "engine/core/ComponentSystem.h"
#include "platform/Rendering.h"

namespace rm::engine {

class DrawCallbacks final : public ComponentSystem<Renderer, Camera> {
 public:
  using ComponentSystem::ComponentSystem;
  void lateFrame(float dt) override;

 private:
  std::vector<Camera*> screenCameras_;
};

}  // namespace rm::engine
