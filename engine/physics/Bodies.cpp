// Body creation from shape lists, destruction, and per-body state.
#include <algorithm>
#include <limits>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/WorldImpl.h"

namespace rm::physics {

using detail::Body;
using detail::fromBt;
using detail::toBt;
using detail::WorldImpl;

// Turns shape lists into Bullet collision shapes and rigid bodies, and lets callers read, move and
// push those bodies through ids. The factories fill in descriptions without checking them;
// createBody() hands the list to buildShape(), where makeShape() clamps or rejects bad values and
// stores in the Body the buffers that Bullet points to. Setters and force calls look the id up
// first and do nothing on null, while getters then return a default. A new mass, kinematic flag or
// layer needs the body taken out of the world, changed and added back, in that order. Other
// changes that affect motion wake the body.
ShapeDesc ShapeDesc::box(Vec3 halfExtents, Pose local) {
  ShapeDesc s;
  s.type = ShapeType::Box;
  s.halfExtents = halfExtents;
  s.local = local;
  return s;
}

ShapeDesc ShapeDesc::sphere(float radius, Pose local) {
  ShapeDesc s;
  s.type = ShapeType::Sphere;
  s.radius = radius;
  s.local = local;
  return s;
}

// `height` is the full length with both round ends included; makeShape() subtracts the ends for
// Bullet.
ShapeDesc ShapeDesc::capsule(float radius, float height, Pose local) {
  ShapeDesc s;
  s.type = ShapeType::Capsule;
  s.radius = radius;
  s.height = height;
  s.local = local;
  return s;
}

ShapeDesc ShapeDesc::plane(Vec3 normal, float offset) {
  ShapeDesc s;
  s.type = ShapeType::Plane;
  s.planeNormal = normal;
  s.planeOffset = offset;
  return s;
}

// The grid starts at the local origin and runs along +x and +z, with the x index changing fastest
// in `heights`. A 3 by 2 grid with cellSize 2 needs 6 heights and covers 4 by 2 units, since there
// is one cell fewer than points along each side.
ShapeDesc ShapeDesc::heightfield(int gridWidth, int gridDepth, float cellSize, std::vector<float> heights,
                                 Pose local) {
  ShapeDesc s;
  s.type = ShapeType::Heightfield;
  s.gridWidth = gridWidth;
  s.gridDepth = gridDepth;
  s.cellSize = cellSize;
  s.heights = std::move(heights);
  s.local = local;
  return s;
}

ShapeDesc ShapeDesc::mesh(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices, Pose local) {
  ShapeDesc s;
  s.type = ShapeType::Mesh;
  s.vertices = std::move(vertices);
  s.indices = std::move(indices);
  s.local = local;
  return s;
}

namespace {

// The comparison is exact. A pose that is off by a rounding error merely costs a compound wrapper
// in buildShape().
bool isIdentity(const Pose& p) { return p.position == Vec3{} && p.rotation == Quat::identity(); }

// Builds one child shape; `offset` receives its pose in the body frame (heightfields are centred
// by Bullet, so theirs includes the shift back to the grid corner). Returns null for bad input.
std::unique_ptr<btCollisionShape> makeShape(const ShapeDesc& s, Body& owner, btTransform& offset) {
  offset = toBt(s.local);
  switch (s.type) {
    case ShapeType::Box:
      // Zero or negative extents are raised to 1e-3, so a bad size gives a tiny box and not a
      // rejected shape.
      return std::make_unique<btBoxShape>(toBt(Vec3::max(s.halfExtents, Vec3{1e-3f, 1e-3f, 1e-3f})));
    case ShapeType::Sphere:
      return std::make_unique<btSphereShape>(std::max(s.radius, 1e-3f));
    case ShapeType::Capsule: {
      const float r = std::max(s.radius, 1e-3f);
      // Bullet wants only the length of the cylinder between the caps. Radius 0.5 and height 2
      // give 1; height 0.8 would give -0.2 and is clamped to 0, which leaves a sphere.
      return std::make_unique<btCapsuleShape>(r, std::max(0.0f, s.height - 2.0f * r));
    }
    case ShapeType::Plane: {
      // The local pose is folded into the plane itself; an infinite shape must not sit in a compound.
      const Vec3 n = (s.local.rotation * s.planeNormal).normalized();
      // Moving a plane changes its offset only by the part of the move along the normal. With
      // normal (0,1,0), offset 0 and local position (5,2,0), d is 2.
      const float d = s.planeOffset + Vec3::dot(n, s.local.position);
      offset.setIdentity();
      // Bullet does not support planes, heightfields or triangle meshes on dynamic bodies, so each
      // of these cases sets this flag on the body.
      owner.staticShapes = true;
      return std::make_unique<btStaticPlaneShape>(toBt(n), d);
    }
    case ShapeType::Heightfield: {
      const std::size_t count = static_cast<std::size_t>(s.gridWidth) * static_cast<std::size_t>(s.gridDepth);
      // A grid needs two points each way to form a cell. Surplus heights are ignored, but too few
      // reject the shape, before anything has been added to the owner.
      if (s.gridWidth < 2 || s.gridDepth < 2 || s.heights.size() < count) return nullptr;
      // Bullet keeps a pointer to the heights and does not copy them, so the body holds its own
      // copy and does not depend on the caller's description.
      owner.heightData.emplace_back(s.heights.begin(),
                                    s.heights.begin() + static_cast<std::ptrdiff_t>(count));
      const std::vector<float>& data = owner.heightData.back();
      const auto [lo, hi] = std::minmax_element(data.begin(), data.end());
      // Flat ground would give a height range of zero. Heights that are all 5 become the range 5
      // to 5.001.
      const float minH = *lo, maxH = std::max(*hi, *lo + 1e-3f);
      auto shape = std::make_unique<btHeightfieldTerrainShape>(s.gridWidth, s.gridDepth, data.data(), minH,
                                                               maxH, 1, false);
      shape->setLocalScaling(btVector3(s.cellSize, 1.0f, s.cellSize));
      // Bullet puts the middle of the grid and of the height range at the shape's origin. For 5 by
      // 5 points, cellSize 2 and heights 0 to 10 the shift is (4, 5, 4), which brings the first
      // corner back to the local origin and the heights to their given values.
      const btVector3 centre(0.5f * s.cellSize * static_cast<float>(s.gridWidth - 1), 0.5f * (minH + maxH),
                             0.5f * s.cellSize * static_cast<float>(s.gridDepth - 1));
      // Multiplying on the right applies the shift in the shape's own frame, so it turns with the
      // local rotation.
      offset = offset * btTransform(btQuaternion::getIdentity(), centre);
      owner.staticShapes = true;
      return shape;
    }
    case ShapeType::Mesh: {
      if (s.indices.size() < 3) return nullptr;
      auto mesh = std::make_unique<btTriangleMesh>();
      // One or two indices left over at the end are ignored, and a triangle with an index past the
      // vertices is skipped while the others are kept.
      for (std::size_t i = 0; i + 2 < s.indices.size(); i += 3) {
        if (s.indices[i] >= s.vertices.size() || s.indices[i + 1] >= s.vertices.size() ||
            s.indices[i + 2] >= s.vertices.size())
          continue;
        mesh->addTriangle(toBt(s.vertices[s.indices[i]]), toBt(s.vertices[s.indices[i + 1]]),
                          toBt(s.vertices[s.indices[i + 2]]));
      }
      if (mesh->getNumTriangles() == 0) return nullptr;
      auto shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
      // The Bullet shape refers to this triangle mesh without owning it, so the body must keep it.
      // Moving the unique_ptr leaves the mesh at the same address.
      owner.meshes.push_back(std::move(mesh));
      owner.staticShapes = true;
      return shape;
    }
  }
  return nullptr;
}

// Entries that makeShape() rejects are dropped without an error. `b.shape` is set on every path,
// because createBody() builds the rigid body on it.
void buildShape(const BodyDesc& desc, Body& b) {
  std::vector<std::pair<std::unique_ptr<btCollisionShape>, btTransform>> built;
  for (const ShapeDesc& s : desc.shapes) {
    btTransform offset;
    if (auto shape = makeShape(s, b, offset)) built.emplace_back(std::move(shape), offset);
  }
  if (built.empty()) {
    // With nothing usable in the list the body still exists and has a pose, but it touches
    // nothing.
    b.shape = std::make_unique<btEmptyShape>();
    return;
  }
  const bool single = built.size() == 1 && desc.shapes[0].type != ShapeType::Heightfield &&
                      (desc.shapes[0].type == ShapeType::Plane || isIdentity(desc.shapes[0].local));
  if (single) {
    b.shape = std::move(built[0].first);
    return;
  }
  auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(built.size()));
  for (auto& [shape, offset] : built) {
    // The compound stores only a raw pointer to each child, so ownership goes to `b.children`,
    // which has to last as long as the compound.
    compound->addChildShape(offset, shape.get());
    b.children.push_back(std::move(shape));
  }
  b.shape = std::move(compound);
}

}  // namespace

// The layer is clamped into range here, whereas setLayer() ignores a bad one. The serial comes
// from a counter that only goes up, so unlike a slot index it is not reused; contact events are
// ordered by it.
BodyId PhysicsWorld::createBody(const BodyDesc& desc) {
  WorldImpl& w = *impl_;
  auto body = std::make_unique<Body>();
  Body& b = *body;
  buildShape(desc, b);
  b.mass = std::max(0.0f, desc.mass);
  b.kinematic = desc.isKinematic;
  b.trigger = desc.isTrigger;
  b.gravity = desc.useGravity;
  b.linearDrag = std::max(0.0f, desc.linearDrag);
  b.angularDrag = std::max(0.0f, desc.angularDrag);
  b.layer = std::clamp(desc.layer, 0, kLayerCount - 1);
  b.user = desc.user;
  b.group = desc.group;
  b.serial = w.nextSerial++;

  // The mass starts at 0 and applyMotionType() is called once the body's own fields are filled in.
  // Without a motion state, Bullet takes the start pose from the field set below.
  btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, b.shape.get());
  info.m_startWorldTransform = toBt(desc.pose);
  info.m_friction = desc.friction;
  info.m_restitution = desc.restitution;
  b.rb = std::make_unique<btRigidBody>(info);
  // The pointer stays good after the move into the slot, since that moves the unique_ptr and not
  // the Body.
  b.rb->setUserPointer(&b);
  w.applyMotionType(b);

  const std::uint32_t index = detail::takeSlot(w.slots, w.freeSlots);
  WorldImpl::Slot& slot = w.slots[index];
  // The id must be set before addToWorld(), so that the body is never in the world without one.
  b.id = BodyId{index, slot.generation};
  slot.body = std::move(body);
  ++w.liveBodies;
  w.addToWorld(b);
  return b.id;
}

// Listeners are told first, while the body can still be looked up. Joints and the Bullet body are
// removed before the Body is freed, because both refer to it. A dead id is ignored.
void PhysicsWorld::destroyBody(BodyId id) {
  WorldImpl& w = *impl_;
  Body* b = w.get(id);
  if (!b) return;
  // Both loops run over copies, so a listener that leaves the list, or a joint that takes itself
  // off the body, cannot upset the iteration.
  for (detail::StepListener* l : std::vector<detail::StepListener*>(w.listeners)) l->bodyDestroyed(id);
  for (JointId j : std::vector<JointId>(b->joints)) removeJoint(j);
  // Dropping the remembered pairs means that the next step reports no exit events for this body.
  w.forgetContacts(b->serial);
  w.removeFromWorld(*b);
  w.slots[id.index].body.reset();
  w.freeSlots.push_back(id.index);
  --w.liveBodies;
}

bool PhysicsWorld::isValid(BodyId id) const { return impl_->get(id) != nullptr; }

bool PhysicsWorld::isAwake(BodyId id) const {
  Body* b = impl_->get(id);
  return b && b->canWake() && b->rb->isActive();
}
std::size_t PhysicsWorld::bodyCount() const { return impl_->liveBodies; }

void* PhysicsWorld::user(BodyId id) const {
  Body* b = impl_->get(id);
  return b ? b->user : nullptr;
}

void PhysicsWorld::setUser(BodyId id, void* user) {
  if (Body* b = impl_->get(id)) b->user = user;
}

// The body's origin is its centre of mass in Bullet, so this pose is also the frame in which shape
// poses are given.
Pose PhysicsWorld::pose(BodyId id) const {
  Body* b = impl_->get(id);
  return b ? fromBt(b->rb->getCenterOfMassTransform()) : Pose{};
}

void PhysicsWorld::setPose(BodyId id, const Pose& p) {
  Body* b = impl_->get(id);
  if (!b) return;
  // Both ends of a teleport wake their neighbours: what rested on the body falls, what it lands in
  // or on notices it, and a zone moved off sleeping bodies reports them leaving.
  impl_->wakeAround(*b);
  const btTransform t = toBt(p);
  b->rb->setCenterOfMassTransform(t);
  // Bullet keeps a kinematic body's previous transform to derive its velocity; a teleport has none.
  b->rb->setInterpolationWorldTransform(t);
  // Refreshes the bounds now, so the broadphase does not keep the old place until the next step.
  impl_->world->updateSingleAabb(b->rb.get());
  impl_->wake(*b);
  impl_->wakeAround(*b);
}

void PhysicsWorld::moveKinematic(BodyId id, const Pose& p) {
  Body* b = impl_->get(id);
  if (!b) return;
  // A body that is not kinematic is teleported instead and gets no velocity from the move.
  if (!b->kinematic) return setPose(id, p);
  // Only the current transform moves; Bullet derives the velocity that carries and pushes bodies.
  b->rb->setWorldTransform(toBt(p));
  impl_->world->updateSingleAabb(b->rb.get());
  // Awake, Bullet pushes what the body meets and wakes what rests on it.
  impl_->wake(*b);
}

Vec3 PhysicsWorld::velocity(BodyId id) const {
  Body* b = impl_->get(id);
  return b ? fromBt(b->rb->getLinearVelocity()) : Vec3{};
}

void PhysicsWorld::setVelocity(BodyId id, Vec3 v) {
  Body* b = impl_->dynamicBody(id);
  // Setting the velocity it already has returns early, so repeating the call every frame does not
  // keep a body awake.
  if (!b || b->rb->getLinearVelocity() == toBt(v)) return;
  b->rb->setLinearVelocity(toBt(v));
  impl_->wake(*b);
}

Vec3 PhysicsWorld::angularVelocity(BodyId id) const {
  Body* b = impl_->get(id);
  return b ? fromBt(b->rb->getAngularVelocity()) : Vec3{};
}

void PhysicsWorld::setAngularVelocity(BodyId id, Vec3 v) {
  Body* b = impl_->dynamicBody(id);
  if (!b || b->rb->getAngularVelocity() == toBt(v)) return;
  b->rb->setAngularVelocity(toBt(v));
  impl_->wake(*b);
}

Vec3 PhysicsWorld::pointVelocity(BodyId id, Vec3 worldPoint) const {
  Body* b = impl_->get(id);
  if (!b) return {};
  // Linear velocity plus spin cross arm, with the arm in world axes. A spin of (0,2,0) at arm
  // (3,0,0) adds (0,0,-6).
  return fromBt(b->rb->getVelocityInLocalPoint(toBt(worldPoint) - b->rb->getCenterOfMassPosition()));
}

void PhysicsWorld::addForce(BodyId id, Vec3 force, ForceMode mode) {
  Body* b = impl_->dynamicBody(id);
  if (!b || force == Vec3{}) return;
  impl_->wake(*b);
  btRigidBody& rb = *b->rb;
  const btVector3 f = toBt(force);
  switch (mode) {
    case ForceMode::Force:
      rb.applyCentralForce(f);
      break;
    case ForceMode::Acceleration:
      // Bullet divides forces by the mass, so multiplying first makes the result the same for
      // light and heavy bodies.
      rb.applyCentralForce(f * b->mass);
      break;
    case ForceMode::Impulse:
      rb.applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      rb.setLinearVelocity(rb.getLinearVelocity() + f);
      break;
  }
}

// Only the rotation is applied, as a force is a direction and not a point; the mode is then
// handled by addForce().
void PhysicsWorld::addRelativeForce(BodyId id, Vec3 localForce, ForceMode mode) {
  if (Body* b = impl_->dynamicBody(id))
    addForce(id, fromBt(b->rb->getCenterOfMassTransform().getBasis() * toBt(localForce)), mode);
}

void PhysicsWorld::addTorque(BodyId id, Vec3 torque, ForceMode mode) {
  Body* b = impl_->dynamicBody(id);
  if (!b || torque == Vec3{}) return;
  impl_->wake(*b);
  btRigidBody& rb = *b->rb;
  const btVector3 t = toBt(torque);
  switch (mode) {
    case ForceMode::Force:
      rb.applyTorque(t);
      break;
    case ForceMode::Acceleration: {
      // Torque that gives this angular acceleration: world inertia R * I * R^T times alpha.
      const btMatrix3x3& r = rb.getCenterOfMassTransform().getBasis();
      rb.applyTorque(r * (rb.getLocalInertia() * (r.transpose() * t)));
      break;
    }
    case ForceMode::Impulse:
      rb.applyTorqueImpulse(t);
      break;
    case ForceMode::VelocityChange:
      rb.setAngularVelocity(rb.getAngularVelocity() + t);
      break;
  }
}

void PhysicsWorld::addRelativeTorque(BodyId id, Vec3 localTorque, ForceMode mode) {
  if (Body* b = impl_->dynamicBody(id))
    addTorque(id, fromBt(b->rb->getCenterOfMassTransform().getBasis() * toBt(localTorque)), mode);
}

void PhysicsWorld::addForceAtPosition(BodyId id, Vec3 force, Vec3 worldPoint, ForceMode mode) {
  Body* b = impl_->dynamicBody(id);
  if (!b || force == Vec3{}) return;
  impl_->wake(*b);
  btRigidBody& rb = *b->rb;
  const btVector3 f = toBt(force);
  const btVector3 rel = toBt(worldPoint) - rb.getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force:
      rb.applyForce(f, rel);
      break;
    case ForceMode::Acceleration:
      rb.applyForce(f * b->mass, rel);
      break;
    case ForceMode::Impulse:
      rb.applyImpulse(f, rel);
      break;
    case ForceMode::VelocityChange:
      // The mass factor makes the centre of mass gain exactly `force` as velocity. The spin that
      // the arm adds still depends on the inertia.
      rb.applyImpulse(f * b->mass, rel);
      break;
  }
}

void PhysicsWorld::addExplosionForce(BodyId id, float force, Vec3 center, float radius, float upwardsModifier,
                                     ForceMode mode) {
  Body* b = impl_->dynamicBody(id);
  if (!b) return;
  const Vec3 com = fromBt(b->rb->getCenterOfMassPosition());
  const float distance = Vec3::distance(com, center);
  if (radius > 0.0f && distance > radius) return;
  // The push fades linearly to nothing at the radius: force 100, radius 10 and distance 4 give 60.
  // A radius of 0 or less means no limit and no fading.
  const float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
  // `upwardsModifier` lowers the centre for the direction only, which tilts the push upwards; the
  // distance above still uses the real centre.
  Vec3 dir = (com - (center - Vec3::up() * upwardsModifier)).normalized();
  if (dir == Vec3{}) dir = Vec3::up();
  addForce(id, dir * (force * falloff), mode);
}

float PhysicsWorld::mass(BodyId id) const {
  Body* b = impl_->get(id);
  return b ? b->mass : 0.0f;
}

void PhysicsWorld::setMass(BodyId id, float m) {
  WorldImpl& w = *impl_;
  Body* b = w.get(id);
  if (!b) return;
  // Re-inserted so Bullet files the body under its new motion type.
  w.removeFromWorld(*b);
  b->mass = std::max(0.0f, m);
  w.applyMotionType(*b);
  w.addToWorld(*b);
}

bool PhysicsWorld::isKinematic(BodyId id) const {
  Body* b = impl_->get(id);
  return b && b->kinematic;
}

void PhysicsWorld::setKinematic(BodyId id, bool kinematic) {
  WorldImpl& w = *impl_;
  Body* b = w.get(id);
  if (!b || b->kinematic == kinematic) return;
  w.removeFromWorld(*b);
  b->kinematic = kinematic;
  w.applyMotionType(*b);
  w.addToWorld(*b);
}

bool PhysicsWorld::isTrigger(BodyId id) const {
  Body* b = impl_->get(id);
  return b && b->trigger;
}

bool PhysicsWorld::usesGravity(BodyId id) const {
  Body* b = impl_->get(id);
  return b && b->gravity;
}

void PhysicsWorld::setUseGravity(BodyId id, bool useGravity) {
  if (Body* b = impl_->get(id)) {
    b->gravity = useGravity;
    impl_->applyGravityFlag(*b);
    // A sleeping body would otherwise hang in place after gravity is switched on.
    impl_->wake(*b);
  }
}

float PhysicsWorld::linearDrag(BodyId id) const {
  Body* b = impl_->get(id);
  return b ? b->linearDrag : 0.0f;
}

void PhysicsWorld::setLinearDrag(BodyId id, float drag) {
  if (Body* b = impl_->get(id)) {
    // Only the stored value changes here, with no call to Bullet's own damping. Negative drag
    // becomes 0, as in createBody().
    b->linearDrag = std::max(0.0f, drag);
    impl_->wake(*b);
  }
}

float PhysicsWorld::angularDrag(BodyId id) const {
  Body* b = impl_->get(id);
  return b ? b->angularDrag : 0.0f;
}

void PhysicsWorld::setAngularDrag(BodyId id, float drag) {
  if (Body* b = impl_->get(id)) {
    b->angularDrag = std::max(0.0f, drag);
    impl_->wake(*b);
  }
}

int PhysicsWorld::layer(BodyId id) const {
  Body* b = impl_->get(id);
  return b ? b->layer : 0;
}

void PhysicsWorld::setLayer(BodyId id, int layer) {
  WorldImpl& w = *impl_;
  Body* b = w.get(id);
  if (!b || layer < 0 || layer >= kLayerCount || b->layer == layer) return;
  // Removed and added again because Bullet takes a body's collision filter when it is inserted.
  w.removeFromWorld(*b);
  b->layer = layer;
  w.addToWorld(*b);
}

void PhysicsWorld::setFriction(BodyId id, float friction) {
  if (Body* b = impl_->get(id)) {
    b->rb->setFriction(friction);
    impl_->wake(*b);
    impl_->wakeAround(*b);  // a box at rest on ground that turns to ice slides off
  }
}

void PhysicsWorld::setRestitution(BodyId id, float restitution) {
  if (Body* b = impl_->get(id)) {
    b->rb->setRestitution(restitution);
    impl_->wake(*b);
    impl_->wakeAround(*b);
  }
}

}  // namespace rm::physics
