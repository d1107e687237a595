// Keeps the physics world in step with the scene: one body per rigid body (a compound of its
// colliders) and per collider that belongs to none, poses synced both ways around each step, and
// contact events turned into behaviour callbacks.
#pragma once

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "platform/Physics.h"

namespace rm::engine {

class PhysicsSystem final : public System, public Physics {
 public:
  explicit PhysicsSystem(Engine& engine);
  ~PhysicsSystem() override;

  // ---- System ----
  void fixedStep(float dt) override;
  void afterFixedStep() override;
  void activationChanged(Component& c, bool active) override;
  void componentRemoved(Component& c) override;

  // ---- Physics ----
  std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                                    bool hitTriggers) override;
  void ignoreLayerCollision(int layerA, int layerB, bool ignore) override;
  void setGravity(Vec3 gravity) override { world_.setGravity(gravity); }

  physics::PhysicsWorld& world() { return world_; }
  // The body of a rigid body, or an invalid id when it has none yet.
  physics::BodyId bodyOf(const Rigidbody& rb) const;

  struct Link {
    PhysicsSystem* system = nullptr;
    Ref<Component> owner;   // the Rigidbody, or the Collider standing alone
    Ref<Collider> primary;  // the collider reported to others
    physics::BodyId body;
    physics::Pose synced;  // the pose last written to or read from the transform
    // The owner's kept world pose when `synced` was taken (0: none): while the transform still
    // keeps it, nothing in its chain moved and the pose is still `synced`.
    uint64_t stamp = 0;
    bool dynamic = false;
    bool kinematic = false;
    const Component* ownerKey = nullptr;  // the owner's address, the key of byOwner_
    size_t slot = 0;                      // index in links_
  };

  // Builds the bodies of components added or switched since the last step, now: a body made this
  // frame (a projectile just spawned) takes forces and velocities at once instead of losing them.
  void buildPending() { rebuild(); }

  // Takes the bodies of an object and of everything under it out of the world, or brings them back
  // at the objects' poses as they are then (rigid bodies at rest: the caller gives back their
  // motion). While out they cost nothing, touch nothing and report nothing; components that come
  // and go under the object meanwhile get their bodies when it is brought back.
  void setDormant(GameObject& root, bool dormant);

 private:
  void markDirty(Component& c);
  void rebuild();
  void build(Component& owner);
  void drop(Link* link);
  Link* linkOwnedBy(const Component& c) const;
  bool underDormant(const Component& c) const;
  void dispatch(const physics::ContactEvent& e);
  void fireTriggerEvents(Ref<GameObject>& zone, Ref<GameObject>& entering);
  Rigidbody* rigidbodyOf(const Collider& c) const;
  // The link a body was built for (bodies carry it as their user data); null once the body is gone.
  Link* linkOf(physics::BodyId id) const { return static_cast<Link*>(world_.user(id)); }

  Engine& engine_;
  physics::PhysicsWorld world_;
  std::vector<std::unique_ptr<Link>> links_;  // in creation order, with holes where links were dropped
  size_t holes_ = 0;
  std::unordered_map<const Component*, Link*> byOwner_;
  std::vector<Ref<Component>> dirty_;
  std::vector<std::unique_ptr<physics::JointId>> joints_;
  std::unordered_set<int> dormant_;  // instance ids of the objects whose bodies are out
};

}  // namespace rm::engine
