// Private state of PhysicsWorld, shared by its .cpp files and the vehicle and boat controllers.
#pragma once

#include <memory>
#include <vector>

#include "engine/physics/BulletIncludes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Slots.h"

namespace rm::physics::detail {

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(Quat q) {
  Quat n = q.normalized();
  return {n.x, n.y, n.z, n.w};
}
inline Quat fromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform toBt(const Pose& p) { return btTransform(toBt(p.rotation), toBt(p.position)); }
inline Pose fromBt(const btTransform& t) { return {fromBt(t.getOrigin()), fromBt(t.getRotation())}; }

struct Body {
  std::unique_ptr<btRigidBody> rb;
  std::unique_ptr<btCollisionShape> shape;  // root: a single shape or the compound of children
  std::vector<std::unique_ptr<btCollisionShape>> children;
  std::vector<std::unique_ptr<btTriangleMesh>> meshes;
  std::vector<std::vector<float>> heightData;  // heightfield shapes read these in place
  BodyId id;
  std::uint64_t serial = 0;  // creation order, the key of contact ordering
  float mass = 0.0f;
  float linearDrag = 0.0f;
  float angularDrag = 0.0f;
  int layer = 0;
  bool kinematic = false;
  bool trigger = false;
  bool gravity = true;
  bool staticShapes = false;  // has a plane, heightfield or mesh: always static
  bool stirred = false;       // kinematic: moved or woken since the last step, so it stays awake for it
  btVector3 preStepVelocity{0, 0, 0};
  btVector3 preStepAngularVelocity{0, 0, 0};
  void* user = nullptr;
  std::uint64_t group = 0;  // bodies of one non-zero group never pair
  std::vector<JointId> joints;

  bool isDynamic() const { return !kinematic && !staticShapes && mass > 0.0f; }
  // Moving and kinematic bodies can sleep and be woken; static ones are never awake.
  bool canWake() const { return kinematic || isDynamic(); }
  // Velocity at a world point from the velocities the body had before the last step.
  btVector3 preStepVelocityAt(const btVector3& worldPoint) const {
    return preStepVelocity + preStepAngularVelocity.cross(worldPoint - rb->getCenterOfMassPosition());
  }
};

struct Joint {
  std::unique_ptr<btTypedConstraint> constraint;
  BodyId a, b;
};

// Something driven by the world every step before Bullet runs (vehicles, boats).
struct StepListener {
  virtual ~StepListener() = default;
  virtual void preStep(float dt) = 0;
  virtual void bodyDestroyed(BodyId id) = 0;
  virtual void worldDestroyed() = 0;
};

// Touching pair found after a step; kept between steps to tell enter, stay and exit apart.
struct PairRecord {
  std::uint64_t lo = 0, hi = 0;  // serials of a and b
  BodyId a, b;
  bool trigger = false;
  float distance = 0.0f;
  Vec3 point, normal, relativeVelocity;
};

// Drops pairs that can never produce a collision or an event, before any narrow phase work.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// Bullet's world and what it runs on. It is made when the first body, joint or query needs it: a
// scene of canvases never does. Its pools of contact manifolds and collision algorithms are made
// with it, all at once; Bullet's default of 4,096 of each is some 4.4 MB, where a level touches a
// few hundred. Past the pool Bullet takes each one from the heap instead, so a busier scene only
// costs an allocation per new contact pair.
struct BulletWorld {
  static constexpr int kPooledPairs = 1024;
  explicit BulletWorld(const btVector3& gravity, btOverlapFilterCallback* filter);
  btDefaultCollisionConfiguration config{poolSizes()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

 private:
  static btDefaultCollisionConstructionInfo poolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = kPooledPairs;
    info.m_defaultMaxCollisionAlgorithmPoolSize = kPooledPairs;
    return info;
  }
};

struct WorldImpl {
  WorldImpl();
  ~WorldImpl();
  WorldImpl(const WorldImpl&) = delete;
  WorldImpl& operator=(const WorldImpl&) = delete;

  // Makes Bullet's world on first use.
  BulletWorld& bullet();
  // `world->` makes Bullet's world if need be; `if (world)` asks whether it exists yet.
  struct WorldHandle {
    WorldImpl* owner;
    btDiscreteDynamicsWorld* operator->() const { return &owner->bullet().world; }
    explicit operator bool() const { return owner->made != nullptr; }
  };

  Body* get(BodyId id) const;
  Body* dynamicBody(BodyId id) const;
  static Body* fromObject(const btCollisionObject* o) { return static_cast<Body*>(o->getUserPointer()); }

  void addToWorld(Body& b);
  void removeFromWorld(Body& b);
  // Wakes a moving or kinematic body (static ones have nothing to wake).
  void wake(Body& b);
  // Wakes every body whose box overlaps b's: what rests on it, leans on it or sits in it as a zone.
  void wakeAround(const Body& b);
  void applyMotionType(Body& b);
  void applyGravityFlag(Body& b);
  void prepareStep(float dt);
  void collectContacts();
  void forgetContacts(std::uint64_t serial);

  std::uint32_t layerMasks[kLayerCount];
  btVector3 gravity{0.0f, -9.81f, 0.0f};

  PairFilter filter;
  std::unique_ptr<BulletWorld> made;
  WorldHandle world{this};

  struct Slot {
    std::uint32_t generation = 0;
    std::unique_ptr<Body> body;
  };
  std::vector<Slot> slots;
  std::vector<std::uint32_t> freeSlots;
  std::size_t liveBodies = 0;
  std::uint64_t nextSerial = 1;

  struct JointSlot {
    std::uint32_t generation = 0;
    std::unique_ptr<Joint> joint;
  };
  std::vector<JointSlot> joints;
  std::vector<std::uint32_t> freeJoints;

  std::vector<StepListener*> listeners;

  std::vector<PairRecord> previousPairs, currentPairs;
  std::vector<ContactEvent> events;
};

// Contact points further apart than this do not count as touching.
constexpr float kTouchDistance = 0.01f;

// A body slower than this for Bullet's deactivation time (2 s) falls asleep. Bullet's own defaults
// (0.8 m/s, 1 rad/s) would freeze a slowly rolling ball; these only catch solver jitter at rest.
constexpr float kSleepLinearSpeed = 0.05f;   // m/s
constexpr float kSleepAngularSpeed = 0.05f;  // rad/s

}  // namespace rm::physics::detail
