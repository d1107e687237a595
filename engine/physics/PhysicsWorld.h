// The game's 3D physics world: rigid bodies, layers, queries, fixed joints and contact events.
// Plain C++ API over a private Bullet world; the engine's scene components wrap it.
// Units: metres, kilograms, seconds; angles in degrees. Same left-handed axes as platform/Math.h.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Math.h"

namespace rm::physics {

// Handle to a body: slot index plus a generation so that a stale handle never reaches a new body.
// The default value (generation 0) is the invalid handle.
struct BodyId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  constexpr bool valid() const { return generation != 0; }
  constexpr explicit operator bool() const { return valid(); }
  constexpr bool operator==(const BodyId&) const = default;
};

struct JointId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  constexpr bool valid() const { return generation != 0; }
  constexpr explicit operator bool() const { return valid(); }
  constexpr bool operator==(const JointId&) const = default;
};

struct Pose {
  Vec3 position;
  Quat rotation;
  constexpr bool operator==(const Pose&) const = default;
};

constexpr int kLayerCount = 32;
constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

enum class ShapeType { Box, Sphere, Capsule, Plane, Heightfield, Mesh };

// One collision shape of a body, placed at `local` in the body's frame. Planes, heightfields and
// meshes only make sense on static bodies; a body with mass that uses them is created static.
struct ShapeDesc {
  ShapeType type = ShapeType::Box;
  Pose local;
  Vec3 halfExtents{0.5f, 0.5f, 0.5f};  // Box
  float radius = 0.5f;                 // Sphere, Capsule
  float height = 2.0f;                 // Capsule: tip to tip along local Y, caps included
  Vec3 planeNormal = Vec3::up();       // Plane: points satisfy dot(normal, p) = planeOffset
  float planeOffset = 0.0f;
  // Heightfield: gridWidth x gridDepth samples, heights[z * gridWidth + x], sample (x, z) at
  // local position (x * cellSize, heights[...], z * cellSize).
  int gridWidth = 0;
  int gridDepth = 0;
  float cellSize = 1.0f;
  std::vector<float> heights;
  // Mesh: triangles as index triples into vertices (copied at creation).
  std::vector<Vec3> vertices;
  std::vector<std::uint32_t> indices;

  static ShapeDesc box(Vec3 halfExtents, Pose local = {});
  static ShapeDesc sphere(float radius, Pose local = {});
  static ShapeDesc capsule(float radius, float height, Pose local = {});
  static ShapeDesc plane(Vec3 normal = Vec3::up(), float offset = 0.0f);
  static ShapeDesc heightfield(int gridWidth, int gridDepth, float cellSize, std::vector<float> heights,
                               Pose local = {});
  static ShapeDesc mesh(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices, Pose local = {});
};

struct BodyDesc {
  std::vector<ShapeDesc> shapes;  // compound of all; the centre of mass is the body origin
  float mass = 1.0f;              // 0 = static
  bool isKinematic = false;       // moved only by setPose / moveKinematic
  bool isTrigger = false;         // overlaps are reported, nothing collides with it physically
  bool useGravity = true;
  float linearDrag = 0.0f;  // v *= 1 / (1 + drag * dt) each step
  float angularDrag = 0.05f;
  int layer = 0;  // 0..31
  Pose pose;
  float friction = 0.6f;
  float restitution = 0.0f;
  void* user = nullptr;
  // Bodies of one non-zero group never pair: a rigid body and the trigger volumes it carries, which
  // would otherwise report it every step. Filtered in the broadphase, before any narrow-phase work.
  std::uint64_t group = 0;
};

enum class ForceMode {
  Force,           // N, applied over the next step
  Acceleration,    // m/s^2 over the next step, ignores mass
  Impulse,         // N*s, changes velocity now
  VelocityChange,  // m/s, changes velocity now, ignores mass
};

struct RayHit {
  BodyId body;
  Vec3 point;
  Vec3 normal;
  float distance = 0.0f;
  void* user = nullptr;
};

enum class ContactKind {
  TriggerEnter,
  TriggerStay,
  TriggerExit,
  CollisionEnter,
  CollisionStay,
  CollisionExit
};

// `a` is the body created first. `normal` points from a towards b. `relativeVelocity` is b's
// velocity minus a's at the contact point, taken before the step that produced the event (the
// approach speed, not the speed left after the bounce). Exit events repeat the last contact data.
struct ContactEvent {
  ContactKind kind = ContactKind::CollisionEnter;
  BodyId a;
  BodyId b;
  void* userA = nullptr;
  void* userB = nullptr;
  Vec3 point;
  Vec3 normal;
  Vec3 relativeVelocity;
};

namespace detail {
struct WorldImpl;
}

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // One fixed step of exactly dt (the game uses 0.02 s): drag, vehicle and boat inputs, one
  // Bullet step, then contact events.
  void step(float dt);

  void setGravity(Vec3 gravity);
  Vec3 gravity() const;
  // Symmetric layer matrix; every pair collides by default. Changing it refreshes existing pairs.
  void setLayerCollision(int layerA, int layerB, bool collide);
  bool layersCollide(int layerA, int layerB) const;

  // ---- bodies ----
  BodyId createBody(const BodyDesc& desc);
  // Removes the body and every joint on it; it produces no further events (no Exit either).
  void destroyBody(BodyId id);
  bool isValid(BodyId id) const;
  std::size_t bodyCount() const;
  // A body at rest falls asleep and costs nothing until something wakes it: any call here that
  // changes it or its neighbours, a body running into it, or a joint or car on it. Static bodies
  // never read as awake.
  bool isAwake(BodyId id) const;
  void* user(BodyId id) const;
  void setUser(BodyId id, void* user);

  Pose pose(BodyId id) const;
  // Teleport: the body is placed there with its velocity kept.
  void setPose(BodyId id, const Pose& pose);
  // Kinematic bodies: reach `pose` at the end of the next step, pushing what is in the way.
  void moveKinematic(BodyId id, const Pose& pose);
  Vec3 velocity(BodyId id) const;
  void setVelocity(BodyId id, Vec3 velocity);
  Vec3 angularVelocity(BodyId id) const;  // rad/s, world axes
  void setAngularVelocity(BodyId id, Vec3 angularVelocity);
  // Velocity of the body's material at a world point.
  Vec3 pointVelocity(BodyId id, Vec3 worldPoint) const;

  void addForce(BodyId id, Vec3 force, ForceMode mode = ForceMode::Force);
  void addRelativeForce(BodyId id, Vec3 localForce, ForceMode mode = ForceMode::Force);
  void addTorque(BodyId id, Vec3 torque, ForceMode mode = ForceMode::Force);
  void addRelativeTorque(BodyId id, Vec3 localTorque, ForceMode mode = ForceMode::Force);
  void addForceAtPosition(BodyId id, Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
  // Pushes away from `center` with force * (1 - distance / radius) for a centre of mass inside the
  // radius, nothing outside. upwardsModifier lowers the apparent centre so bodies are also lifted.
  void addExplosionForce(BodyId id, float force, Vec3 center, float radius, float upwardsModifier = 0.0f,
                         ForceMode mode = ForceMode::Force);

  float mass(BodyId id) const;
  void setMass(BodyId id, float mass);
  bool isKinematic(BodyId id) const;
  void setKinematic(BodyId id, bool kinematic);
  bool isTrigger(BodyId id) const;
  bool usesGravity(BodyId id) const;
  void setUseGravity(BodyId id, bool useGravity);
  float linearDrag(BodyId id) const;
  void setLinearDrag(BodyId id, float drag);
  float angularDrag(BodyId id) const;
  void setAngularDrag(BodyId id, float drag);
  int layer(BodyId id) const;
  void setLayer(BodyId id, int layer);
  void setFriction(BodyId id, float friction);
  void setRestitution(BodyId id, float restitution);

  // ---- queries ----
  // Nearest hit along the ray; direction need not be normalised. Only bodies on layers in
  // layerMask count; triggers only when hitTriggers.
  std::optional<RayHit> raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                std::uint32_t layerMask = kAllLayers, bool hitTriggers = false) const;
  // Every hit, nearest first.
  std::vector<RayHit> raycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                 std::uint32_t layerMask = kAllLayers, bool hitTriggers = false) const;

  // ---- joints ----
  // Locks b to a in their current relative pose; the pair stops colliding with each other.
  JointId addFixedJoint(BodyId a, BodyId b);
  void removeJoint(JointId id);
  bool isValid(JointId id) const;

  // ---- contacts ----
  // Events of the last step, sorted by the creation order of (a, b). A collision needs a dynamic
  // body in the pair; a trigger pair needs a dynamic or kinematic one. Two triggers report nothing.
  const std::vector<ContactEvent>& contactEvents() const;

  // Engine-internal access for the vehicle and boat controllers.
  detail::WorldImpl& internals() { return *impl_; }
  const detail::WorldImpl& internals() const { return *impl_; }

 private:
  std::unique_ptr<detail::WorldImpl> impl_;
};

}  // namespace rm::physics
