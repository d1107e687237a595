// Sends onWillDraw for each visible renderer once per frame, after the late pass.
#pragma once

#include "engine/core/ComponentSystem.h"
#include "platform/Rendering.h"

namespace rm::engine {

class DrawCallbacks final : public ComponentSystem<Renderer, Camera> {
 public:
  using ComponentSystem::ComponentSystem;
  void lateFrame(float dt) override;
  // The list changes only with renderers of listening objects and with the behaviours that make an
  // object listen: a round's tracer or a blast's flash coming and going leaves it as it is.
  void componentAttached(Component& c) override {
    if (listensItself(c)) listenersStale_ = true;
  }
  void activationChanged(Component& c, bool active) override {
    if (track(c, active) && kindOf<Renderer>(c) && listens(c.gameObject())) listenersStale_ = true;
  }
  void componentRemoved(Component& c) override {
    ComponentSystem::componentRemoved(c);
    if (listensItself(c) || (kindOf<Renderer>(c) && listens(c.gameObject()))) listenersStale_ = true;
  }

 private:
  // A behaviour that has onWillDraw (one of an unregistered type may have).
  static bool listensItself(const Component& c);
  // Whether a behaviour on the object listens.
  static bool listens(const GameObject& go);
  std::vector<Camera*> screenCameras_;
  // The active renderers whose objects have a behaviour that listens, in activation order: found
  // again only when renderers come or go or an object gains or loses a component, since walking
  // every limb of a crowd each frame cost more than its walking.
  std::vector<Ref<Renderer>> listeners_;
  bool listenersStale_ = true;
};

}  // namespace rm::engine
