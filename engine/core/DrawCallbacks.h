// Sends onWillDraw for each visible renderer once per frame, after the late pass.
#pragma once

#include "engine/core/ComponentSystem.h"
#include "platform/Rendering.h"

namespace rm::engine {

class DrawCallbacks final : public ComponentSystem<Renderer> {
 public:
  using ComponentSystem::ComponentSystem;
  void lateFrame(float dt) override;
};

}  // namespace rm::engine
