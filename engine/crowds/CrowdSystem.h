// Pedestrians and traffic: route followers, walkers and their walk animation once per frame after
// the per-frame pass (each walker with its own follower and animation, in one visit); traffic cars once per
// physics step, after the world has stepped (their pull goes into the next step). The cameras are followed
// for how often a figure's walk cycle is posed: every frame near one of them or the player, less often
// further off.
#pragma once

#include <string>
#include <vector>

#include "engine/core/ComponentSystem.h"
#include "platform/Crowds.h"
#include "platform/Rendering.h"

namespace rm::engine {

class PhysicsSystem;

class CrowdSystem final : public ComponentSystem<PathFollower, Walker, WalkAnimation, TrafficCar, Camera> {
 public:
  using ComponentSystem::ComponentSystem;
  void fixedStep(float dt) override;
  void frame(float dt) override;
  void activationChanged(Component& c, bool active) override;
  void componentRemoved(Component& c) override { activationChanged(c, false); }

 private:
  // Takes an object's bodies out of the physics world or brings them back.
  void setDormant(GameObject& go, bool dormant);
  // Whether a car far from the player drives without its body, and a walker's volumes are out.
  void placeCar(TrafficCar& car);
  void placeWalker(Walker& w, float nearest);

  // Points the crowd components of an object at their partners there (walker -> path follower,
  // walk animation -> walker and animator, car -> rigid body).
  void relink(GameObject& go);
  // Lists the object's active route followers and walk animations that no active walker there
  // moves on or drives: a walker's own are updated as the walker walks, while its object and
  // transform are at hand.
  void listLoneFollowers(GameObject& go);
  void follow(PathFollower& f, float dt);
  // Tells the animator whether `w` (a's walker) walks, and how often its figure poses.
  void animate(WalkAnimation& a, Walker* w);

  // What frightens walkers, and what traffic keeps its bodies near: the objects of each tag that
  // walkers flee from and cars wait for. The scene is searched for them every kRescan seconds (a
  // vehicle appears when its level starts); their positions are read every frame.
  struct Threats {
    std::string tag;
    std::vector<Ref<GameObject>> objects;
    std::vector<Vec3> at;  // this frame's positions of the active ones
  };
  static constexpr float kRescan = 0.5f;
  Threats* threatsFor(const std::string& tag);
  void want(const std::string& tag);
  // The squared distance on the ground plane from `at` to the nearest of them.
  static float nearest(const Threats& t, Vec3 at);
  void lookForThreats(float dt);
  // Returns the squared distance on the ground plane to the nearest thing it flees from.
  float frighten(Walker& w);
  // How often a walker's figure poses, from its squared distance to the nearest viewer.
  static int poseEvery(float nearestSq);
  ActiveSet<PathFollower> lone_;  // the followers without a walker of their own, in activation order
  ActiveSet<WalkAnimation> loneAnimations_;  // and the walk animations
  std::vector<Threats> threats_;
  std::vector<Vec3> cameras_;  // this frame's positions of the active cameras
  float sinceScan_ = kRescan;
  PhysicsSystem* physics_ = nullptr;  // found when first needed
  uint64_t passes_ = 0;               // each frame and step reads the routes' and lanes' points once
};

}  // namespace rm::engine
