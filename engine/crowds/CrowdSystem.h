// Pedestrians and traffic: route followers, walkers and their walk animation once per frame after
// the per-frame pass; traffic cars once per physics step, after the world has stepped (their pull
// goes into the next step).
#pragma once

#include "engine/core/ComponentSystem.h"
#include "platform/Crowds.h"

namespace rm::engine {

class CrowdSystem final : public ComponentSystem<PathFollower, Walker, WalkAnimation, TrafficCar> {
 public:
  using ComponentSystem::ComponentSystem;
  void fixedStep(float dt) override { stepAll<TrafficCar>(dt, "steer"); }
  void frame(float dt) override {
    stepAll<PathFollower>(dt, "update");
    stepAll<Walker>(dt, "walk");
    stepAll<WalkAnimation>(dt, "update");
  }
  void activationChanged(Component& c, bool active) override;
  void componentRemoved(Component& c) override { activationChanged(c, false); }

 private:
  // Points the crowd components of an object at their partners there (walker -> path follower,
  // walk animation -> walker and animator, car -> rigid body).
  void relink(GameObject& go);
};

}  // namespace rm::engine
