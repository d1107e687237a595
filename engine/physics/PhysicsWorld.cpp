// World set-up, the fixed step, layers and fixed joints.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include "engine/physics/WorldImpl.h"

namespace rm::physics {
namespace detail {

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
      !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
    return false;
  const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
  const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
  const bool triggerA = !a->hasContactResponse(), triggerB = !b->hasContactResponse();
  if (triggerA && triggerB) return false;
  const Body* bodyA = WorldImpl::fromObject(a);
  const Body* bodyB = WorldImpl::fromObject(b);
  if (bodyA && bodyB && bodyA->group != 0 && bodyA->group == bodyB->group) return false;
  const bool dynamicA = !a->isStaticOrKinematicObject(), dynamicB = !b->isStaticOrKinematicObject();
  if (dynamicA || dynamicB) return true;
  // A moving (kinematic) trigger still reports the static geometry it sweeps over.
  return (triggerA || triggerB) && (a->isKinematicObject() || b->isKinematicObject());
}

BulletWorld::BulletWorld(const btVector3& gravity, btOverlapFilterCallback* filter) {
  // Bullet's plane collider adds one contact point per step; boxes dropped on the ground then sink
  // and rock for a while. Perturbed extra points give a full resting manifold at first touch.
  config.setPlaneConvexMultipointIterations(3, 3);
  world.setGravity(gravity);
  world.getPairCache()->setOverlapFilterCallback(filter);
  // Teleports and moves update their own AABBs, so resting static geometry is not refreshed every step.
  world.setForceUpdateAllAabbs(false);
}

WorldImpl::WorldImpl() { std::fill(std::begin(layerMasks), std::end(layerMasks), kAllLayers); }

WorldImpl::~WorldImpl() {
  for (StepListener* l : std::vector<StepListener*>(listeners)) l->worldDestroyed();
  if (!world) return;
  for (JointSlot& j : joints)
    if (j.joint) world->removeConstraint(j.joint->constraint.get());
  for (Slot& s : slots)
    if (s.body) world->removeRigidBody(s.body->rb.get());
  made.reset();
}

BulletWorld& WorldImpl::bullet() {
  if (!made) made = std::make_unique<BulletWorld>(gravity, &filter);
  return *made;
}

Body* WorldImpl::get(BodyId id) const {
  if (!id.valid() || id.index >= slots.size()) return nullptr;
  const Slot& s = slots[id.index];
  return s.generation == id.generation ? s.body.get() : nullptr;
}

Body* WorldImpl::dynamicBody(BodyId id) const {
  Body* b = get(id);
  return b && b->isDynamic() ? b : nullptr;
}

void WorldImpl::addToWorld(Body& b) {
  const int group = static_cast<int>(1u << b.layer);
  const int mask = static_cast<int>(layerMasks[b.layer]);
  world->addRigidBody(b.rb.get(), group, mask);
  // Bodies at rest sleep; every change the game makes wakes them (see wake and wakeAround).
  b.rb->setSleepingThresholds(kSleepLinearSpeed, kSleepAngularSpeed);
  b.rb->forceActivationState(ISLAND_SLEEPING);  // what Bullet gives a static body it adds
  wake(b);
  applyGravityFlag(b);
  wakeAround(b);
}

void WorldImpl::removeFromWorld(Body& b) {
  // What rested on or leant against the body would otherwise hang asleep in the air.
  wakeAround(b);
  world->removeRigidBody(b.rb.get());
}

void WorldImpl::wake(Body& b) {
  if (!b.canWake()) return;
  b.rb->activate(true);
  b.stirred = true;
}

void WorldImpl::wakeAround(const Body& b) {
  struct Waker : btBroadphaseAabbCallback {
    WorldImpl* world = nullptr;
    const Body* self = nullptr;
    bool process(const btBroadphaseProxy* proxy) override {
      Body* o = fromObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
      if (o && o != self) world->wake(*o);
      return true;
    }
  } waker;
  waker.world = this;
  waker.self = &b;
  btVector3 lo, hi;
  b.rb->getCollisionShape()->getAabb(b.rb->getWorldTransform(), lo, hi);
  // A margin of the touch distance: a body resting on this one touches it without overlapping it.
  const btVector3 margin(kTouchDistance, kTouchDistance, kTouchDistance);
  bullet().broadphase.aabbTest(lo - margin, hi + margin, waker);
}

void WorldImpl::applyMotionType(Body& b) {
  btRigidBody& rb = *b.rb;
  const float m = b.isDynamic() ? b.mass : 0.0f;
  btVector3 inertia(0, 0, 0);
  if (m > 0.0f) b.shape->calculateLocalInertia(m, inertia);
  rb.setMassProps(m, inertia);
  rb.updateInertiaTensor();
  int flags = rb.getCollisionFlags() &
              ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  if (b.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  rb.setCollisionFlags(flags);
  if (!b.isDynamic()) {
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
  }
}

void WorldImpl::applyGravityFlag(Body& b) {
  b.rb->setFlags(b.gravity ? (b.rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY)
                           : (b.rb->getFlags() | BT_DISABLE_WORLD_GRAVITY));
  b.rb->setGravity(b.gravity ? gravity : btVector3(0, 0, 0));
}

void WorldImpl::prepareStep(float dt) {
  for (Slot& s : slots) {
    Body* b = s.body.get();
    if (!b) continue;
    btRigidBody& rb = *b->rb;
    if (b->isDynamic()) {
      // Drag as the game's designers tune it: 0.01 barely slows, 10 slows hard, 100 holds still.
      if (b->linearDrag > 0.0f)
        rb.setLinearVelocity(rb.getLinearVelocity() * (1.0f / (1.0f + b->linearDrag * dt)));
      if (b->angularDrag > 0.0f)
        rb.setAngularVelocity(rb.getAngularVelocity() * (1.0f / (1.0f + b->angularDrag * dt)));
    }
    b->preStepVelocity = rb.getLinearVelocity();
    b->preStepAngularVelocity = rb.getAngularVelocity();
    // Bullet files kinematic bodies with the static ones and never puts them to sleep itself. One
    // left alone for a whole step (its velocity back to zero) sleeps, so what rests on it can too.
    if (b->kinematic && !b->stirred && rb.isActive() && rb.getLinearVelocity().isZero() &&
        rb.getAngularVelocity().isZero())
      rb.setActivationState(ISLAND_SLEEPING);
    b->stirred = false;
  }
}

}  // namespace detail

using detail::Body;
using detail::WorldImpl;

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<WorldImpl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::step(float dt) {
  if (dt <= 0.0f) return;
  WorldImpl& w = *impl_;
  if (!w.world) return;  // nothing was ever added, so nothing moves or touches
  for (detail::StepListener* l : w.listeners) l->preStep(dt);
  w.prepareStep(dt);
  // maxSubSteps 0: exactly one internal step of dt, no interpolation of poses.
  w.world->stepSimulation(dt, 0, dt);
  w.collectContacts();
}

void PhysicsWorld::setGravity(Vec3 g) {
  WorldImpl& w = *impl_;
  w.gravity = detail::toBt(g);
  if (w.world) w.world->setGravity(w.gravity);
  for (auto& s : w.slots)
    if (s.body) {
      w.applyGravityFlag(*s.body);
      w.wake(*s.body);
    }
}

Vec3 PhysicsWorld::gravity() const { return detail::fromBt(impl_->gravity); }

void PhysicsWorld::setLayerCollision(int layerA, int layerB, bool collide) {
  if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount) return;
  WorldImpl& w = *impl_;
  if (layersCollide(layerA, layerB) == collide) return;
  const std::uint32_t bitA = 1u << layerA, bitB = 1u << layerB;
  if (collide) {
    w.layerMasks[layerA] |= bitB;
    w.layerMasks[layerB] |= bitA;
  } else {
    w.layerMasks[layerA] &= ~bitB;
    w.layerMasks[layerB] &= ~bitA;
  }
  // Re-adding the affected bodies rebuilds their broadphase pairs under the new masks.
  for (auto& s : w.slots) {
    Body* b = s.body.get();
    if (!b || (b->layer != layerA && b->layer != layerB)) continue;
    w.removeFromWorld(*b);
    w.addToWorld(*b);
  }
}

bool PhysicsWorld::layersCollide(int layerA, int layerB) const {
  if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount) return false;
  return (impl_->layerMasks[layerA] >> layerB) & 1u;
}

JointId PhysicsWorld::addFixedJoint(BodyId a, BodyId b) {
  WorldImpl& w = *impl_;
  Body* ba = w.get(a);
  Body* bb = w.get(b);
  if (!ba || !bb || ba == bb) return {};
  const btTransform& ta = ba->rb->getCenterOfMassTransform();
  const btTransform& tb = bb->rb->getCenterOfMassTransform();
  // Frames chosen so that the current relative pose is the one held.
  auto constraint =
      std::make_unique<btFixedConstraint>(*ba->rb, *bb->rb, btTransform::getIdentity(), tb.inverse() * ta);
  w.wake(*ba);
  w.wake(*bb);
  const std::uint32_t index = detail::takeSlot(w.joints, w.freeJoints);
  WorldImpl::JointSlot& slot = w.joints[index];
  w.world->addConstraint(constraint.get(), true);
  slot.joint = std::make_unique<detail::Joint>(detail::Joint{std::move(constraint), a, b});
  JointId id{index, slot.generation};
  ba->joints.push_back(id);
  bb->joints.push_back(id);
  return id;
}

bool PhysicsWorld::isValid(JointId id) const {
  const WorldImpl& w = *impl_;
  return id.valid() && id.index < w.joints.size() && w.joints[id.index].generation == id.generation &&
         w.joints[id.index].joint;
}

void PhysicsWorld::removeJoint(JointId id) {
  if (!isValid(id)) return;
  WorldImpl& w = *impl_;
  WorldImpl::JointSlot& slot = w.joints[id.index];
  w.world->removeConstraint(slot.joint->constraint.get());
  for (BodyId bodyId : {slot.joint->a, slot.joint->b})
    if (Body* b = w.get(bodyId)) {
      std::erase(b->joints, id);
      w.wake(*b);  // a body held up by the joint falls once it goes
    }
  slot.joint.reset();
  w.freeJoints.push_back(id.index);
}

const std::vector<ContactEvent>& PhysicsWorld::contactEvents() const { return impl_->events; }

}  // namespace rm::physics
