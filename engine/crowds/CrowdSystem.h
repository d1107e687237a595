// Pedestrians and traffic: route followers, walkers and their walk animation once per frame after
// the per-frame pass; traffic cars once per physics step, after the world has stepped (their pull
// goes into the next step).
#pragma once

#include "engine/core/ActiveSet.h"
#include "engine/core/Engine.h"
#include "platform/Crowds.h"

namespace rm::engine {

class CrowdSystem final : public System {
 public:
  explicit CrowdSystem(Engine& engine) : engine_(engine) { engine.addSystem(this); }
  ~CrowdSystem() override { engine_.removeSystem(this); }
  void fixedStep(float dt) override;
  void frame(float dt) override;
  void activationChanged(Component& c, bool active) override;
  void componentRemoved(Component& c) override;

 private:
  // Points the crowd components of an object at their partners there (walker -> path follower,
  // walk animation -> walker and animator, car -> rigid body).
  void relink(GameObject& go);
  bool isPartner(Component& c) const;

  Engine& engine_;
  ActiveSet<PathFollower> followers_;
  ActiveSet<Walker> walkers_;
  ActiveSet<WalkAnimation> animations_;
  ActiveSet<TrafficCar> cars_;
};

}  // namespace rm::engine
