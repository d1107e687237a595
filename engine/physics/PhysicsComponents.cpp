// Rigid body operations and the registration tables of the physics components.
#include "engine/core/Access.h"
#include "engine/physics/PhysicsSystem.h"
#include "platform/Registry.h"

namespace rm {

using engine::Access;

using engine::PhysicsSystem;

namespace {
// The body behind a rigid body, or null before the physics system has built it.
PhysicsSystem::Link* linkOf(const Rigidbody& rb) {
  // The component stores an untyped pointer. PhysicsSystem::build sets it to the rigid body's
  // Link, and PhysicsSystem::drop clears it.
  return static_cast<PhysicsSystem::Link*>(Access::link(rb));
}

// Converts by number, so both enums must give the same mode the same value; reordering one would
// silently change what a force does.
physics::ForceMode toBackend(ForceMode m) { return static_cast<physics::ForceMode>(static_cast<int>(m)); }

// Calls f with the world and the body id. An enabled rigid body without a link first has the
// pending bodies built, so a force added right after creation still finds its body. If there is
// none even then, as for a disabled component, f is skipped.
template <class F>
void withBody(const Rigidbody& rb, F&& f) {
  if (!linkOf(rb) && rb.isActiveAndEnabled())
    if (auto* system = dynamic_cast<PhysicsSystem*>(&rb.services().physics())) system->buildPending();
  if (auto* l = linkOf(rb); l && l->body) f(l->system->world(), l->body);
}
}  // namespace

Rigidbody* Collider::attachedRigidbody() const {
  // Takes the nearest Rigidbody on this object or a parent whether it is enabled or not, unlike
  // PhysicsSystem::rigidbodyOf, which passes over disabled ones.
  for (const Transform* t = &transform(); t; t = t->parent())
    if (auto* rb = t->gameObject().getComponent<Rigidbody>()) return rb;
  return nullptr;
}

void Rigidbody::setMass(float mass) {
  // The field is written before the body is touched: withBody may build the body from it, and with
  // no body yet a later build reads it. The setters below keep the same order.
  mass_ = mass;
  withBody(*this, [&](auto& w, auto id) { w.setMass(id, mass); });
}
void Rigidbody::setDrag(float drag) {
  drag_ = drag;
  withBody(*this, [&](auto& w, auto id) { w.setLinearDrag(id, drag); });
}
void Rigidbody::setAngularDrag(float drag) {
  angularDrag_ = drag;
  withBody(*this, [&](auto& w, auto id) { w.setAngularDrag(id, drag); });
}
void Rigidbody::setUseGravity(bool use) {
  useGravity_ = use;
  withBody(*this, [&](auto& w, auto id) { w.setUseGravity(id, use); });
}
void Rigidbody::setKinematic(bool kinematic) {
  kinematic_ = kinematic;
  // These flags steer fixedStep: kinematic bodies are moved towards their transform, dynamic ones
  // are written back to it. They have to change together with the backend's setting. A link built
  // later takes them from kinematic_.
  if (auto* l = linkOf(*this)) {
    l->kinematic = kinematic;
    l->dynamic = !kinematic;
  }
  withBody(*this, [&](auto& w, auto id) { w.setKinematic(id, kinematic); });
}

Vec3 Rigidbody::velocity() const {
  // Returned as constructed when there is no body to ask.
  Vec3 v;
  withBody(*this, [&](auto& w, auto id) { v = w.velocity(id); });
  return v;
}
void Rigidbody::setVelocity(Vec3 v) {
  // The component keeps no copy of the velocity, so without a body the value is not stored.
  withBody(*this, [&](auto& w, auto id) { w.setVelocity(id, v); });
}
Vec3 Rigidbody::angularVelocity() const {
  Vec3 v;
  withBody(*this, [&](auto& w, auto id) { v = w.angularVelocity(id); });
  return v;
}
void Rigidbody::setAngularVelocity(Vec3 v) {
  withBody(*this, [&](auto& w, auto id) { w.setAngularVelocity(id, v); });
}
void Rigidbody::addForce(Vec3 f, ForceMode m) {
  withBody(*this, [&](auto& w, auto id) { w.addForce(id, f, toBackend(m)); });
}
void Rigidbody::addRelativeForce(Vec3 f, ForceMode m) {
  withBody(*this, [&](auto& w, auto id) { w.addRelativeForce(id, f, toBackend(m)); });
}
void Rigidbody::addTorque(Vec3 t, ForceMode m) {
  withBody(*this, [&](auto& w, auto id) { w.addTorque(id, t, toBackend(m)); });
}
void Rigidbody::addRelativeTorque(Vec3 t, ForceMode m) {
  withBody(*this, [&](auto& w, auto id) { w.addRelativeTorque(id, t, toBackend(m)); });
}
void Rigidbody::addForceAtPosition(Vec3 f, Vec3 p, ForceMode m) {
  withBody(*this, [&](auto& w, auto id) { w.addForceAtPosition(id, f, p, toBackend(m)); });
}
void Rigidbody::addExplosionForce(float force, Vec3 center, float radius, float up, ForceMode m) {
  withBody(*this,
           [&](auto& w, auto id) { w.addExplosionForce(id, force, center, radius, up, toBackend(m)); });
}
void Rigidbody::movePosition(Vec3 p) {
  // The backend takes a whole pose, so the rotation is filled in from the body's current one;
  // moveRotation does the same with the position.
  withBody(*this, [&](auto& w, auto id) { w.moveKinematic(id, {p, w.pose(id).rotation}); });
}
void Rigidbody::moveRotation(Quat q) {
  withBody(*this, [&](auto& w, auto id) { w.moveKinematic(id, {w.pose(id).position, q}); });
}

}  // namespace rm

using namespace rm;

template <class T>
static void colliderFields(TypeTable<T>& t) {
  // Fields that every 3D collider shares, registered ahead of the ones specific to its shape.
  t.field("isTrigger", &T::isTrigger);
  t.field("center", &T::center);
}

RM_COMPONENT(BoxCollider) {
  colliderFields(t);
  t.field("size", &BoxCollider::size);
}
RM_COMPONENT(SphereCollider) {
  colliderFields(t);
  t.field("radius", &SphereCollider::radius);
}
RM_COMPONENT(CapsuleCollider) {
  colliderFields(t);
  t.field("radius", &CapsuleCollider::radius);
  t.field("height", &CapsuleCollider::height);
}
RM_COMPONENT(PlaneCollider) { colliderFields(t); }
RM_COMPONENT(MeshCollider) { colliderFields(t); }
RM_COMPONENT(TerrainCollider) {
  colliderFields(t);
  t.field("gridWidth", &TerrainCollider::gridWidth);
  t.field("gridDepth", &TerrainCollider::gridDepth);
  t.field("cellSize", &TerrainCollider::cellSize);
  // Needs exactly gridWidth times gridDepth values, so a 3 by 4 grid takes 12; PhysicsSystem
  // builds no body for any other count.
  t.field("heights", &TerrainCollider::heights);
}
RM_COMPONENT(Rigidbody) {
  // Reached through Access, since the class exposes these values by getters and setters.
  t.field("mass", Access::kMass);
  t.field("drag", Access::kDrag);
  t.field("angularDrag", Access::kAngularDrag);
  t.field("useGravity", Access::kUseGravity);
  t.field("isKinematic", Access::kKinematic);
}
RM_COMPONENT(FixedJoint) { t.field("connectedBody", &FixedJoint::connectedBody); }
RM_COMPONENT(TriggerEvent) {
  // An empty tag accepts any entering object; once limits the event to its first firing.
  t.field("tag", &TriggerEvent::tag);
  t.field("once", &TriggerEvent::once);
  t.field("onEnter", &TriggerEvent::onEnter);
}
