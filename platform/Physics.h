// Rigid bodies, colliders, contacts and ray casts. Bodies step at the fixed 0.02 s rate; contact
// callbacks reach the behaviours of both objects after the step that produced them.
#pragma once

#include <optional>
#include <string>

#include "platform/Objects.h"
#include "platform/Registry.h"

namespace rm {

class Rigidbody;

enum class ForceMode {
  Force,           // newtons, over the next step
  Acceleration,    // m/s^2 over the next step, whatever the mass
  Impulse,         // N*s, at once
  VelocityChange,  // m/s, at once, whatever the mass
};

// A collision shape. Without a rigid body among its object or parents it is static scenery
// (moving its transform moves it); on a rigid body's object or children it is part of that body.
// A trigger never pushes: it reports what enters, stays in and leaves it.
class Collider : public Component {
 public:
  bool isTrigger = false;
  Vec3 center;  // local offset of the shape
  // The rigid body this collider belongs to, if any.
  Rigidbody* attachedRigidbody() const;
};

class BoxCollider final : public Collider {
 public:
  Vec3 size{1, 1, 1};
};

class SphereCollider final : public Collider {
 public:
  float radius = 0.5f;
};

// Upright along the object's Y axis; height is tip to tip.
class CapsuleCollider final : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
};

// Endless flat ground through the object's position, facing its up axis.
class PlaneCollider final : public Collider {};

// Static scenery shaped like the primitive mesh that the object's MeshRenderer draws (a ramp, a
// cylinder tank), at the object's pose and scale. Never part of a moving body.
class MeshCollider final : public Collider {};

// Static uneven ground: gridWidth x gridDepth heights, sample (x, z) at local (x * cellSize,
// heights[z * gridWidth + x], z * cellSize).
class TerrainCollider final : public Collider {
 public:
  int gridWidth = 0;
  int gridDepth = 0;
  float cellSize = 1.0f;
  Array<float> heights;
};

class Rigidbody final : public Component {
 public:
  // Scene data; changing them at run time goes through the setters.
  float mass() const { return mass_; }
  void setMass(float mass);
  // Drag damps velocity by 1 / (1 + drag * dt) each step: 0.01 nearly free, 10 slows hard, 100 holds still.
  float drag() const { return drag_; }
  void setDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float drag);
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool use);
  bool isKinematic() const { return kinematic_; }
  void setKinematic(bool kinematic);

  Vec3 velocity() const;
  void setVelocity(Vec3 v);
  Vec3 angularVelocity() const;  // radians per second, world axes
  void setAngularVelocity(Vec3 w);
  void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void addRelativeForce(Vec3 localForce, ForceMode mode = ForceMode::Force);
  void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  void addRelativeTorque(Vec3 localTorque, ForceMode mode = ForceMode::Force);
  void addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
  void addExplosionForce(float force, Vec3 center, float radius, float upwardsModifier = 0.0f,
                         ForceMode mode = ForceMode::Force);
  // Kinematic bodies: reach this pose at the end of the next step.
  void movePosition(Vec3 position);
  void moveRotation(Quat rotation);

 private:
  friend class engine::Access;
  float mass_ = 1.0f, drag_ = 0.0f, angularDrag_ = 0.05f;
  bool useGravity_ = true, kinematic_ = false;
  void* link_ = nullptr;  // the physics system's record of this body
};

// Locks this object's rigid body to another one in their current relative pose.
class FixedJoint final : public Component {
 public:
  Ref<Rigidbody> connectedBody;

 private:
  friend class engine::Access;
  void* link_ = nullptr;
};

// Scene wiring for trigger volumes: calls bound operations when an object with the given tag
// enters (a drop zone that completes a mission when a stone lands in it). An empty tag matches all.
class TriggerEvent final : public Component {
 public:
  std::string tag;
  bool once = true;  // fire on the first matching entry only
  Event onEnter;

 private:
  friend class engine::Access;
  bool fired_ = false;
};

// The other side of a collision.
struct Collision {
  Ref<GameObject> gameObject;
  Ref<Collider> collider;
  Ref<Rigidbody> rigidbody;
  Vec3 point;
  Vec3 normal;            // from this object towards the other
  Vec3 relativeVelocity;  // the other's velocity relative to this one, before the contact
  std::string name() const { return gameObject ? gameObject->name() : std::string(); }
  std::string tag() const { return gameObject ? gameObject->tag() : std::string(); }
  int layer() const { return gameObject ? gameObject->layer() : 0; }
};

struct RaycastHit {
  Ref<Collider> collider;
  Ref<GameObject> gameObject;
  Vec3 point;
  Vec3 normal;
  float distance = 0.0f;
};

class Physics {
 public:
  virtual ~Physics() = default;
  // Nearest hit within maxDistance on the layers of layerMask (bit n = layer n).
  virtual std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                            uint32_t layerMask = 0xFFFFFFFFu, bool hitTriggers = false) = 0;
  virtual void ignoreLayerCollision(int layerA, int layerB, bool ignore = true) = 0;
  virtual void setGravity(Vec3 gravity) = 0;
};

}  // namespace rm
