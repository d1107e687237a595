// Sends onWillDraw for each visible renderer once per frame, after the late pass.
#pragma once

#include <vector>

#include "engine/core/Engine.h"
#include "platform/Rendering.h"

namespace rm::engine {

class DrawCallbacks final : public System {
 public:
  explicit DrawCallbacks(Engine& engine) : engine_(engine) { engine.addSystem(this); }
  ~DrawCallbacks() override { engine_.removeSystem(this); }
  void lateFrame(float dt) override;
  void activationChanged(Component& c, bool active) override;
  void componentRemoved(Component& c) override;

 private:
  Engine& engine_;
  std::vector<Ref<Renderer>> renderers_;
};

}  // namespace rm::engine
