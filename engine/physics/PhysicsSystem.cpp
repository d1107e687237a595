/*
 * Keeps a backend physics world in step with the scene's colliders and rigid bodies, and sends its
 * contacts back as callbacks. Activation changes queue components in dirty_, and rebuild later
 * drops and recreates their bodies, joints last, before a step or a raycast. A fixed step brings
 * bodies along with transforms the scene has moved, steps the world and writes awake dynamic
 * bodies back to their transforms; contacts are dispatched after that. A Link ties an owner
 * component to its body: links_ owns it, byOwner_ finds it by component, and the body carries it
 * as its user pointer.
 */
#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/Access.h"
#include "engine/core/KindOf.h"
#include "engine/render/Meshes.h"
#include "platform/Rendering.h"

namespace rm::engine {

using physics::BodyDesc;
using physics::BodyId;
using physics::Pose;
using physics::ShapeDesc;

namespace {

Pose worldPose(const Transform& t) { return {t.position(), t.rotation()}; }

bool near(const Pose& a, const Pose& b) {
  // The squared distance limit 1e-10 means positions up to about 0.00001 units apart count as
  // equal. The dot product is taken without its sign because a quaternion and its negative
  // describe the same rotation.
  return (a.position - b.position).sqrLength() < 1e-10f &&
         std::fabs(Quat::dot(a.rotation, b.rotation)) > 1.0f - 1e-7f;
}

// A rigid body and the trigger volumes it carries share one physics group, which never pairs.
std::uint64_t groupOf(const Rigidbody& rb) { return static_cast<std::uint64_t>(rb.instanceId()); }

float maxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

// The collider's shape, placed relative to `frame` (the body's transform).
std::optional<ShapeDesc> shapeOf(const Collider& c, const Transform& frame) {
  const Transform& t = c.transform();
  const Vec3 s = t.lossyScale();
  Pose local{frame.inverseTransformPoint(t.transformPoint(c.center)),
             frame.rotation().inverse() * t.rotation()};
  // Extents are made positive so that a mirrored object still gets a valid box: size 4 at scale
  // -0.5 gives a half extent of 1.
  if (auto* b = dynamic_cast<const BoxCollider*>(&c))
    return ShapeDesc::box({std::fabs(b->size.x * s.x) * 0.5f, std::fabs(b->size.y * s.y) * 0.5f,
                           std::fabs(b->size.z * s.z) * 0.5f},
                          local);
  // A sphere takes the largest axis, so radius 0.5 at scale 1, 2, 3 becomes 1.5.
  if (auto* sp = dynamic_cast<const SphereCollider*>(&c))
    return ShapeDesc::sphere(sp->radius * std::max(maxAbs(s.x, s.y), std::fabs(s.z)), local);
  // The radius follows the wider of x and z and the height follows y: radius 0.5 and height 2 at
  // scale 2, 3, 1 become 1 and 6.
  if (auto* cap = dynamic_cast<const CapsuleCollider*>(&c))
    return ShapeDesc::capsule(cap->radius * maxAbs(s.x, s.z), cap->height * std::fabs(s.y), local);
  return std::nullopt;
}

// Meshes and terrain are scenery: they always get a static body of their own.
bool standsAlone(const Collider& c) {
  // Triggers count too, because the trigger flag belongs to a whole body; merged into a rigid body
  // they could not differ from its solid shapes.
  return c.isTrigger || dynamic_cast<const MeshCollider*>(&c) || dynamic_cast<const TerrainCollider*>(&c) ||
         dynamic_cast<const PlaneCollider*>(&c);
}

std::optional<ShapeDesc> sceneryShape(const Collider& c) {
  const Transform& t = c.transform();
  if (dynamic_cast<const MeshCollider*>(&c)) {
    auto* mr = c.gameObject().getComponent<MeshRenderer>();
    if (!mr) return std::nullopt;
    // The collision mesh is the primitive that the MeshRenderer on the same object names, so a
    // MeshCollider without a renderer has no shape.
    gfx::MeshData data = gfx::mesh::primitive(static_cast<gfx::Primitive>(mr->mesh));
    const Vec3 s = t.lossyScale();
    std::vector<Vec3> vertices;
    vertices.reserve(data.vertices.size());
    // The body's pose holds only position and rotation, so the scale has to be baked into the
    // vertices.
    for (const auto& v : data.vertices) vertices.push_back(Vec3::scale(v.position, s));
    return ShapeDesc::mesh(std::move(vertices), std::move(data.indices));
  }
  if (auto* terrain = dynamic_cast<const TerrainCollider*>(&c)) {
    // A grid narrower than 2 points has no cell. This test also keeps negative sizes from reaching
    // the casts to size_t, where they would turn into huge numbers.
    if (terrain->gridWidth < 2 || terrain->gridDepth < 2 ||
        terrain->heights.size() !=
            static_cast<size_t>(terrain->gridWidth) * static_cast<size_t>(terrain->gridDepth))
      return std::nullopt;
    return ShapeDesc::heightfield(terrain->gridWidth, terrain->gridDepth, terrain->cellSize,
                                  std::vector<float>(terrain->heights.begin(), terrain->heights.end()));
  }
  return std::nullopt;
}

}  // namespace

PhysicsSystem::PhysicsSystem(Engine& engine) : engine_(engine) {
  engine.addSystem(this);
  engine.setPhysics(this);
}

PhysicsSystem::~PhysicsSystem() {
  engine_.removeSystem(this);
  engine_.setPhysics(nullptr);
}

Rigidbody* PhysicsSystem::rigidbodyOf(const Collider& c) const {
  // Finds the nearest enabled rigid body on the object or above it. A disabled one is passed over,
  // so its colliders go to the next one up or stand as static bodies.
  for (const Transform* t = &c.transform(); t; t = t->parent())
    if (auto* rb = t->gameObject().getComponent<Rigidbody>(); rb && rb->isActiveAndEnabled()) return rb;
  return nullptr;
}

void PhysicsSystem::markDirty(Component& c) {
  if (auto* col = kindOf<Collider>(c)) {
    // A solid collider under a rigid body is only one shape of that body, so the rigid body is
    // what must be built again.
    Rigidbody* rb = standsAlone(*col) ? nullptr : rigidbodyOf(*col);
    dirty_.push_back(rb ? static_cast<Component*>(rb) : &c);
    dirty_.push_back(&c);  // it may have stood alone before
  } else if (kindOf<Rigidbody>(c) || kindOf<FixedJoint>(c)) {
    dirty_.push_back(&c);
    // Inactive children are included. When the rigid body goes off, the colliders below need
    // bodies of their own; when it comes on, those bodies must go.
    if (kindOf<Rigidbody>(c))
      for (auto* col : c.gameObject().getComponentsInChildren<Collider>(true)) dirty_.push_back(col);
  }
}

void PhysicsSystem::activationChanged(Component& c, bool) { markDirty(c); }

void PhysicsSystem::componentRemoved(Component& c) {
  if (auto* joint = kindOf<FixedJoint>(c)) {
    // The id itself is owned by joints_ and the component only points at it. Clearing the pointer
    // keeps the joint from being removed twice.
    if (auto* id = static_cast<physics::JointId*>(Access::link(*joint))) world_.removeJoint(*id);
    Access::link(*joint) = nullptr;
    return;
  }
  // Dropped at once rather than queued, because the component is leaving and a queued reference
  // could be empty by the next rebuild.
  drop(linkOwnedBy(c));
  // A collider leaving a rigid body changes that body's shape.
  if (auto* col = kindOf<Collider>(c))
    if (Rigidbody* rb = rigidbodyOf(*col)) dirty_.push_back(rb);
}

BodyId PhysicsSystem::bodyOf(const Rigidbody& rb) const {
  auto* l = static_cast<Link*>(Access::link(rb));
  return l ? l->body : BodyId{};
}

PhysicsSystem::Link* PhysicsSystem::linkOwnedBy(const Component& c) const {
  // The owner is compared as well as the key, since a new component may be allocated at the
  // address of a destroyed one and must not inherit its link.
  auto it = byOwner_.find(&c);
  return it != byOwner_.end() && it->second->owner.get() == &c ? it->second : nullptr;
}

void PhysicsSystem::drop(Link* link) {
  if (!link) return;
  if (link->body) world_.destroyBody(link->body);
  // The owner may already be gone; the cast then gives null and there is no pointer to clear.
  if (auto* rb = dynamic_cast<Rigidbody*>(link->owner.get())) Access::link(*rb) = nullptr;
  // Searched by ownerKey, which stays usable after the owner is destroyed. The entry goes only if
  // it still names this link, not a newer one at the same address.
  if (auto it = byOwner_.find(link->ownerKey); it != byOwner_.end() && it->second == link) byOwner_.erase(it);
  // A hole keeps the order of the others; unloading a scene drops thousands of links one by one.
  links_[link->slot].reset();
  // Compacts once more than half the slots are holes: with 10 slots, the sixth hole does it. The
  // remaining links must then be renumbered, because drop finds its slot by index.
  if (++holes_ * 2 > links_.size()) {
    std::erase(links_, nullptr);
    for (size_t i = 0; i < links_.size(); ++i) links_[i]->slot = i;
    holes_ = 0;
  }
}

bool PhysicsSystem::underDormant(const Component& c) const {
  if (dormant_.empty()) return false;
  // An object is dormant when it or any of its parents was put to sleep.
  for (const Transform* t = &c.transform(); t; t = t->parent())
    if (dormant_.contains(t->gameObject().instanceId())) return true;
  return false;
}

void PhysicsSystem::setDormant(GameObject& root, bool dormant) {
  // Stops when the state is already as asked: insert reports an existing id, and erase returns 0
  // for an unknown one.
  if (dormant ? !dormant_.insert(root.instanceId()).second : dormant_.erase(root.instanceId()) == 0) return;
  for (Component* c : root.getComponentsInChildren<Component>(true)) {
    if (!dynamic_cast<Collider*>(c) && !dynamic_cast<Rigidbody*>(c) && !dynamic_cast<FixedJoint*>(c))
      continue;
    // Going dormant removes bodies immediately, while waking only queues components for the next
    // rebuild.
    if (dormant)
      drop(linkOwnedBy(*c));
    else
      markDirty(*c);
  }
}

// Creates the body for a rigid body or for a collider that needs its own. The caller must have
// dropped any earlier link and must pass no other component type, as the cast in the second branch
// relies on it.
void PhysicsSystem::build(Component& owner) {
  auto link = std::make_unique<Link>();
  link->system = this;
  link->owner = &owner;
  BodyDesc d;
  // The link lives on the heap, so this address stays valid when links_ grows or is compacted.
  d.user = link.get();
  d.layer = owner.gameObject().layer();
  if (auto* rb = dynamic_cast<Rigidbody*>(&owner)) {
    const Transform& frame = rb->transform();
    for (Collider* c : rb->gameObject().getComponentsInChildren<Collider>()) {
      // Each collider belongs to one body: triggers and scenery build their own, and colliders
      // below a nested rigid body are left to that one.
      if (!c->isActiveAndEnabled() || standsAlone(*c) || rigidbodyOf(*c) != rb) continue;
      if (auto s = shapeOf(*c, frame)) {
        d.shapes.push_back(*s);
        // The first collider that gives a shape stands for the whole body in callbacks and raycast
        // hits.
        if (!link->primary) link->primary = c;
      }
    }
    if (d.shapes.empty())
      d.shapes.push_back(ShapeDesc::sphere(0.05f));  // a body needs a shape to carry its mass
    d.mass = rb->mass();
    d.isKinematic = rb->isKinematic();
    d.useGravity = rb->useGravity();
    d.linearDrag = rb->drag();
    d.angularDrag = rb->angularDrag();
    d.pose = worldPose(frame);
    d.group = groupOf(*rb);
    link->dynamic = !rb->isKinematic();
    link->kinematic = rb->isKinematic();
    Access::link(*rb) = link.get();
  } else {
    auto& col = static_cast<Collider&>(owner);
    link->primary = &col;
    d.mass = 0.0f;
    d.isTrigger = col.isTrigger;
    if (dynamic_cast<PlaneCollider*>(&col)) {
      Vec3 n = col.transform().up();
      // A plane is given by its normal and its distance from the origin along it: facing straight
      // up at height 3, the distance is 3.
      d.shapes.push_back(ShapeDesc::plane(n, Vec3::dot(n, col.transform().position())));
    } else if (auto scenery = sceneryShape(col)) {
      d.shapes.push_back(*scenery);
      d.pose = worldPose(col.transform());
    } else if (dynamic_cast<MeshCollider*>(&col) || dynamic_cast<TerrainCollider*>(&col)) {
      engine_.log().error(Engine::describe(&col) + ": needs " +
                          (dynamic_cast<MeshCollider*>(&col)
                               ? "a MeshRenderer on its object"
                               : "gridWidth x gridDepth heights (at least 2 x 2)"));
      // Leaving before the link is stored frees it, so the collider has no body until it is queued
      // and built again.
      return;
    } else if (auto s = shapeOf(col, col.transform())) {
      d.shapes.push_back(*s);
      d.pose = worldPose(col.transform());
      // Triggers riding on moving objects follow them as kinematic bodies. A volume a rigid body
      // carries (a car's contact and horn zones) is part of it and never reports it.
      link->kinematic = col.isTrigger;
      d.isKinematic = col.isTrigger;
      // A trigger is a kinematic body and gets a nominal mass of 1; a solid collider without a
      // rigid body gets 0.
      d.mass = col.isTrigger ? 1.0f : 0.0f;
      if (const Rigidbody* rb = col.isTrigger ? rigidbodyOf(col) : nullptr) d.group = groupOf(*rb);
    } else {
      return;
    }
  }
  link->body = world_.createBody(d);
  link->synced = d.pose;
  // The stamp lets fixedStep pass over an owner whose world pose has not changed since.
  if (d.pose == worldPose(owner.transform())) link->stamp = Access::worldPoseStamp(owner.transform());
  link->ownerKey = &owner;
  link->slot = links_.size();
  byOwner_[&owner] = link.get();
  links_.push_back(std::move(link));
}

void PhysicsSystem::rebuild() {
  if (dirty_.empty()) return;
  std::vector<Ref<Component>> list;
  // Emptying the queue first means that anything marked from here on waits for the next call.
  list.swap(dirty_);
  std::vector<Component*> seen;
  std::unordered_set<const Component*> once;
  for (auto& ref : list) {
    Component* c = ref.get();
    // A component may be queued several times, for instance once per collider of a rigid body; it
    // is rebuilt once.
    if (!c || !once.insert(c).second) continue;
    seen.push_back(c);
    // Every old body is dropped before any new one is built, so a collider that has joined a rigid
    // body does not linger as a static body as well.
    drop(linkOwnedBy(*c));
    if (auto* joint = dynamic_cast<FixedJoint*>(c)) {
      if (auto* id = static_cast<physics::JointId*>(Access::link(*joint))) world_.removeJoint(*id);
      Access::link(*joint) = nullptr;
    }
  }
  for (Component* c : seen) {
    if (!c->isActiveAndEnabled() || dynamic_cast<FixedJoint*>(c) || underDormant(*c)) continue;
    // Such a collider becomes a shape when its rigid body is built, so it gets no body here.
    if (auto* col = dynamic_cast<Collider*>(c); col && !standsAlone(*col) && rigidbodyOf(*col)) continue;
    build(*c);
  }
  // Joints last, once both bodies exist.
  for (Component* c : seen) {
    auto* joint = dynamic_cast<FixedJoint*>(c);
    if (!joint || !joint->isActiveAndEnabled() || underDormant(*joint)) continue;
    Rigidbody* own = joint->gameObject().getComponent<Rigidbody>();
    Rigidbody* other = joint->connectedBody.get();
    // The ids are tested as well as the components, because a disabled or dormant rigid body
    // exists but has no body to join.
    if (!own || !other || !bodyOf(*own) || !bodyOf(*other)) {
      engine_.log().warning(Engine::describe(joint) +
                            ": a fixed joint needs a rigid body here and a connected one");
      continue;
    }
    // Each id has its own allocation, so the pointer kept in the component survives the growth of
    // joints_.
    joints_.push_back(std::make_unique<physics::JointId>(world_.addFixedJoint(bodyOf(*other), bodyOf(*own))));
    Access::link(*joint) = joints_.back().get();
  }
}

void PhysicsSystem::fixedStep(float dt) {
  // Queued changes are applied first, so the loop below meets only current links.
  rebuild();
  // The scene may have moved objects since the last step: bring their bodies along.
  for (auto& l : links_) {
    Component* owner = l ? l->owner.get() : nullptr;
    if (!owner) continue;
    // The game may put an object on another layer at any time.
    if (const int layer = owner->gameObject().layer(); layer != world_.layer(l->body))
      world_.setLayer(l->body, layer);
    const Transform& t = owner->transform();
    // Cheap way out for objects that stay put, without working out their world pose.
    if (Access::keepsWorldPose(t, l->stamp)) continue;
    Pose p = worldPose(t);
    // Renewed even if the pose turns out to be nearly the same, so the next step can stop at the
    // stamp.
    l->stamp = Access::worldPoseStamp(t);
    if (near(p, l->synced)) continue;
    // Kinematic bodies are moved to the new pose through the backend's kinematic move; the others
    // are placed there directly.
    if (l->kinematic)
      world_.moveKinematic(l->body, p);
    else
      world_.setPose(l->body, p);
    l->synced = p;
  }
  world_.step(dt);
  for (auto& l : links_) {
    // A sleeping body has not moved since its pose was last written back.
    if (!l || !l->dynamic || !world_.isAwake(l->body)) continue;
    Component* owner = l->owner.get();
    if (!owner) continue;
    Pose p = world_.pose(l->body);
    owner->transform().setPositionAndRotation(p.position, p.rotation);
    // Read back from the transform instead of reusing p, since the trip through the parents may
    // round it. Otherwise the next step could take the difference for a move made by the scene.
    l->synced = worldPose(owner->transform());
    l->stamp = Access::worldPoseStamp(owner->transform());
  }
}

void PhysicsSystem::afterFixedStep() {
  // Copy: callbacks may destroy bodies, which changes the world's event list only on the next step.
  std::vector<physics::ContactEvent> events = world_.contactEvents();
  for (const auto& e : events) dispatch(e);
}

void PhysicsSystem::dispatch(const physics::ContactEvent& e) {
  using K = physics::ContactKind;
  // Lasting collisions are not passed on; only lasting trigger overlaps get a callback each time.
  if (e.kind == K::CollisionStay) return;
  // Each body carries its link; a body dropped by an earlier callback reads as gone.
  Link* la = linkOf(e.a);
  Link* lb = linkOf(e.b);
  if (!la || !lb) return;
  Component* ownerA = la->owner.get();
  Component* ownerB = lb->owner.get();
  if (!ownerA || !ownerB) return;
  // Held as references from before the first callback, since a behaviour may destroy either
  // object; each send checks them again.
  Ref<GameObject> objA = &ownerA->gameObject(), objB = &ownerB->gameObject();
  Ref<Collider> colA = la->primary, colB = lb->primary;
  if (e.kind == K::TriggerEnter || e.kind == K::TriggerStay || e.kind == K::TriggerExit) {
    const char* name = e.kind == K::TriggerEnter  ? "onTriggerEnter"
                       : e.kind == K::TriggerStay ? "onTriggerStay"
                                                  : "onTriggerExit";
    auto send = [&](Ref<GameObject>& to, Ref<Collider>& other) {
      GameObject* g = to.get();
      if (!g || !other) return;
      engine_.sendToBehaviours(*g, name, [&](Behaviour& b) {
        Collider* o = other.get();
        if (!o) return;
        if (e.kind == K::TriggerEnter)
          b.onTriggerEnter(*o);
        else if (e.kind == K::TriggerStay)
          b.onTriggerStay(*o);
        else
          b.onTriggerExit(*o);
      });
    };
    send(objA, colB);
    send(objB, colA);
    // TriggerEvent components react to entering only, after the behaviours have been told, and
    // each side is tried as the zone.
    if (e.kind == K::TriggerEnter) {
      fireTriggerEvents(objA, objB);
      fireTriggerEvents(objB, objA);
    }
    return;
  }
  const bool enter = e.kind == K::CollisionEnter;
  auto send = [&](Ref<GameObject>& to, Ref<GameObject>& other, Ref<Collider>& otherCol, Component* otherOwner,
                  float sign) {
    GameObject* g = to.get();
    if (!g || !other) return;
    // Each side sees the contact from its own view: a normal of 0, 1, 0 sent to the first object
    // reaches the second as 0, -1, 0, and the relative velocity flips likewise.
    Collision c{other,   otherCol,        Ref<Rigidbody>(dynamic_cast<Rigidbody*>(otherOwner)),
                e.point, e.normal * sign, e.relativeVelocity * sign};
    engine_.sendToBehaviours(*g, enter ? "onCollisionEnter" : "onCollisionExit", [&](Behaviour& b) {
      if (enter)
        b.onCollisionEnter(c);
      else
        b.onCollisionExit(c);
    });
  };
  send(objA, objB, colB, ownerB, 1.0f);
  if (lb->owner.get()) send(objB, objA, colA, la->owner.get(), -1.0f);
}

void PhysicsSystem::fireTriggerEvents(Ref<GameObject>& zone, Ref<GameObject>& entering) {
  GameObject* z = zone.get();
  GameObject* other = entering.get();
  if (!z || !other) return;
  for (auto* te : z->getComponents<TriggerEvent>()) {
    // A once event that has fired stays silent from then on.
    if (!te->isActiveAndEnabled() || (te->once && Access::fired(*te))) continue;
    if (!te->tag.empty() && !other->compareTag(te->tag)) continue;
    // Set before the handlers run, so a handler that leads back here cannot fire a once event a
    // second time.
    Access::fired(*te) = true;
    te->onEnter.invoke();
  }
}

std::optional<RaycastHit> PhysicsSystem::raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                 uint32_t layerMask, bool hitTriggers) {
  // Bodies queued since the last step are built first, so a newly enabled collider can be hit
  // straight away.
  rebuild();
  auto hit = world_.raycast(origin, direction, maxDistance, layerMask, hitTriggers);
  if (!hit) return std::nullopt;
  Link* l = linkOf(hit->body);
  Component* owner = l ? l->owner.get() : nullptr;
  if (!owner) return std::nullopt;
  // A rigid body made of several colliders reports its primary one, whichever shape was hit.
  return RaycastHit{l->primary, Ref<GameObject>(&owner->gameObject()), hit->point, hit->normal,
                    hit->distance};
}

void PhysicsSystem::ignoreLayerCollision(int a, int b, bool ignore) {
  // The backend stores whether two layers collide, so the flag is turned round.
  world_.setLayerCollision(a, b, !ignore);
}

}  // namespace rm::engine
