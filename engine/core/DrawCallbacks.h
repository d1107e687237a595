// Sends onWillDraw for each visible renderer once per frame, after the late pass.
#pragma once

#include "engine/core/ComponentSystem.h"
#include "platform/Rendering.h"

namespace rm::engine {

class DrawCallbacks final : public ComponentSystem<Renderer, Camera> {
 public:
  using ComponentSystem::ComponentSystem;
  void lateFrame(float dt) override;
  void componentAttached(Component&) override { listenersStale_ = true; }
  void activationChanged(Component& c, bool active) override {
    if (track(c, active) && dynamic_cast<Renderer*>(&c)) listenersStale_ = true;
  }
  void componentRemoved(Component& c) override {
    ComponentSystem::componentRemoved(c);
    listenersStale_ = true;
  }

 private:
  std::vector<Camera*> screenCameras_;
  // The active renderers whose objects have a behaviour that listens, in activation order: found
  // again only when renderers come or go or an object gains or loses a component, since walking
  // every limb of a crowd each frame cost more than its walking.
  std::vector<Ref<Renderer>> listeners_;
  bool listenersStale_ = true;
};

}  // namespace rm::engine
