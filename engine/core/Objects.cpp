/*
 * Keeps the object hierarchy: game objects own their components, and transforms form the parent
 * and child tree that scene membership and world poses follow. Setters that change active state,
 * tag or enabled state store the new value first and then tell the object's services. World poses
 * are worked out on demand from the parent chain and kept under bits in cached_, so a change of
 * parent has to drop the kept values of the whole subtree. World-space setters convert to local
 * space through the current parent and end in the local setters.
 */
#include "platform/Objects.h"

#include <algorithm>
#include <utility>

#include "engine/core/Access.h"
#include "platform/Registry.h"
#include "platform/Scenes.h"
#include "platform/Services.h"

namespace rm {

using engine::Access;

// ---- GameObject ----

GameObject::GameObject(Services& services, std::string name) : services_(&services), name_(std::move(name)) {
  // The transform is set up by hand instead of through attach, so componentAttached is not raised
  // for it. It is the first entry of components_, which owns it; transform_ is only a raw
  // shortcut.
  auto t = std::make_unique<Transform>();
  transform_ = t.get();
  Access::setOwner(*t, this);
  Access::setType(*t, ComponentRegistry::instance().find("Transform"));
  components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  services_->activeChanged(*this);
}

void GameObject::setTag(std::string tag) {
  if (tag == tag_) return;
  // exchange leaves the new tag in place before the services are called, while old still holds the
  // tag to move away from.
  std::string old = std::exchange(tag_, std::move(tag));
  services_->tagChanged(*this, old);
}

// Builds the name from the leaf upwards, putting each ancestor in front: Button becomes
// Panel/Button, then Canvas/Panel/Button.
std::string GameObject::path() const {
  std::string p = name_;
  for (Transform* t = transform_->parent(); t; t = t->parent()) p = t->gameObject().name() + "/" + p;
  return p;
}

// Returns the first match in attach order. A component without a registered type is passed over,
// and the comparison is on the exact name, so base types do not match.
Component* GameObject::getComponent(std::string_view typeName) const {
  for (auto& c : components_)
    if (c->type() && c->type()->name == typeName) return c.get();
  return nullptr;
}

Component& GameObject::attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  Access::setOwner(c, this);
  // A type set beforehand is kept. Otherwise it is looked up by the object's runtime class, and
  // stays null if that class was not registered.
  if (!c.type()) Access::setType(c, ComponentRegistry::instance().findByTypeId(typeid(c)));
  components_.push_back(std::move(component));
  // The component is already owned, typed and listed here, so whoever handles the call can find it
  // through its object.
  services_->componentAttached(c);
  return c;
}

void GameObject::removeComponent(Component* component) {
  auto it =
      std::find_if(components_.begin(), components_.end(), [&](auto& p) { return p.get() == component; });
  if (it != components_.end()) components_.erase(it);
}

// ---- Component ----

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // A component that is not attached yet just stores the flag.
  if (owner_) owner_->services().enabledChanged(*this);
}

std::string Component::typeName() const { return type_ ? type_->name : std::string("Component"); }

SequenceRef Behaviour::startSequence(Sequence sequence) {
  return services().sequences().start(*this, std::move(sequence));
}
void Behaviour::stopSequence(const SequenceRef& sequence) { services().sequences().stop(sequence); }
void Behaviour::stopAllSequences() { services().sequences().stopAll(*this); }

// ---- Transform ----

namespace {
// Moves a whole subtree to one scene, since descendants have to belong to the same scene as the
// transform above them.
void setSceneRecursive(Transform& t, Scene* scene) {
  Access::setScene(t.gameObject(), scene);
  for (Transform* c : t.children()) setSceneRecursive(*c, scene);
}
}  // namespace

// Each value is the one the parent chain gives, worked out exactly as before it was kept, so a
// kept pose and a fresh one agree to the bit.
Vec3 Transform::cachePosition() const {
  worldPosition_ = parent_ ? parent_->localToWorldMatrix().multiplyPoint3x4(localPosition_) : localPosition_;
  keep();
  cached_ |= kCachedPosition;
  return worldPosition_;
}

Quat Transform::cacheRotation() const {
  worldRotation_ = parent_ ? parent_->rotation() * localRotation_ : localRotation_;
  keep();
  cached_ |= kCachedRotation;
  return worldRotation_;
}

Mat4 Transform::cacheMatrix() const {
  Mat4 local = Mat4::trs(localPosition_, localRotation_, localScale_);
  world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
  keep();
  cached_ |= kCachedMatrix;
  return world_;
}

Mat4 Transform::cacheInverse() const {
  const Mat4 inverse = localToWorldMatrix().inverse();
  // The matrix is allocated on first need and reused afterwards, so transforms never asked for an
  // inverse do not pay for one.
  if (!inverse_) inverse_ = std::make_unique<Mat4>();
  *inverse_ = inverse;
  cached_ |= kCachedInverse;
  return inverse;
}

Transform::~Transform() {
  if (watched_) ++watchedMoves_;
}

// Clears the kept values here and passes the call down only if keptBelow_ says that something
// below was kept. Clearing that flag first lets repeated moves stop here until a descendant keeps
// a value again.
void Transform::forgetWorldBelow() {
  if (watched_) ++watchedMoves_;
  cached_ = 0;
  if (!keptBelow_) return;
  keptBelow_ = false;
  for (Transform* c : children_) c->forgetWorld();
}

void Transform::setPosition(Vec3 world) {
  // The parent's inverse matrix also undoes its scale: under a parent at x = 10 with scale 2,
  // world x = 14 becomes local x = 2.
  setLocalPosition(parent_ ? parent_->worldToLocalMatrix().multiplyPoint3x4(world) : world);
}

void Transform::setRotation(Quat world) {
  // Solves parent * local = world for local; the inverse has to be on the left because quaternion
  // products do not commute.
  setLocalRotation(parent_ ? parent_->rotation().inverse() * world : world);
}

void Transform::setPositionAndRotation(Vec3 p, Quat q) {
  setPosition(p);
  setRotation(q);
}

// Multiplies scales per axis up the chain, so 2 under 3 gives 6. Rotations are ignored, so the
// result is approximate when a rotated child sits under an unevenly scaled parent.
Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  for (Transform* t = parent_; t; t = t->parent_) s = Vec3::scale(s, t->localScale_);
  return s;
}

void Transform::translate(Vec3 delta, Space space) {
  if (space == Space::Self) delta = transformDirection(delta);
  setPosition(position() + delta);
}

void Transform::rotate(Vec3 eulerDeg, Space space) {
  Quat q = Quat::euler(eulerDeg);
  // Multiplying on the right turns about the object's own axes; the world case multiplies on the
  // left.
  if (space == Space::Self)
    setLocalRotation(localRotation_ * q);
  else
    setRotation(q * rotation());
}

void Transform::rotate(Vec3 axis, float deg, Space space) {
  if (space == Space::Self)
    setLocalRotation(localRotation_ * Quat::angleAxis(deg, axis));
  else
    setRotation(Quat::angleAxis(deg, axis) * rotation());
}

void Transform::rotateAround(Vec3 point, Vec3 axis, float deg) {
  Quat q = Quat::angleAxis(deg, axis);
  // Swings the offset from the point, then turns the object by the same angle. With the point at x
  // = 1, the object at x = 3 and 180 degrees about y, the offset 2 becomes -2 and the object lands
  // at x = -1.
  setPosition(point + q * (position() - point));
  setRotation(q * rotation());
}

void Transform::lookAt(Vec3 worldTarget, Vec3 worldUp) {
  Vec3 d = worldTarget - position();
  // A target closer than about 1e-6 units gives no usable direction, so the rotation is left
  // alone.
  if (d.sqrLength() < 1e-12f) return;
  setRotation(Quat::lookRotation(d, worldUp));
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_ || parent == this) return;
  if (parent && parent->isChildOf(*this)) return;  // would make a cycle
  // The world pose must be read before any link changes, because it is worked out through the old
  // parent.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  GameObject& go = gameObject();
  if (parent_) {
    Access::detachChild(*parent_, this);
  } else if (Scene* s = go.scene()) {
    // An object without a parent is listed among its scene's roots, so it must leave that list
    // when it gains one.
    auto& roots = Access::roots(*s);
    roots.erase(std::remove(roots.begin(), roots.end(), &go), roots.end());
  }
  parent_ = parent;
  // Has to follow the new link and precede any world-space read below, or poses kept under the old
  // parent would be used.
  forgetWorld();
  if (parent_) {
    parent_->children_.push_back(this);
    setSceneRecursive(*this, parent_->gameObject().scene());
  } else if (Scene* s = go.scene()) {
    // Detaching does not change the scene: the object becomes a root of the one it is in.
    Access::roots(*s).push_back(&go);
  }
  // Without this the local values stay as they are, and the object takes up a new world pose under
  // its new parent.
  if (worldPositionStays) {
    setPosition(wp);
    setRotation(wr);
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::one();
    // World scale 6 under a parent scale of 2 gives local 3. For a parent scale near zero the
    // world value is used as it is, which avoids dividing by zero.
    auto div = [](float a, float b) { return std::fabs(b) > 1e-9f ? a / b : a; };
    setLocalScale({div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)});
  }
  touch();
  go.services().activeChanged(go);  // the new parent may change whether it is active in the hierarchy
}

Transform& Transform::child(int index) const {
  if (index < 0 || index >= childCount())
    throw IndexOutOfRange("child index " + std::to_string(index) + " is out of range (" +
                          std::to_string(childCount()) + " children)");
  return *children_[static_cast<size_t>(index)];
}

// Walks one name per slash-separated part, looking at direct children only. The first child with a
// matching name is taken and there is no backtracking to a later one of the same name. An empty
// path returns this transform, and a trailing slash is ignored.
Transform* Transform::find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    if (part == ".") {
      next = cur;
    } else {
      for (Transform* c : cur->children_)
        if (c->gameObject().name() == part) {
          next = c;
          break;
        }
    }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

// A transform counts as a child of itself.
bool Transform::isChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

int Transform::siblingIndex() const {
  if (!parent_) return 0;
  auto& c = parent_->children_;
  return static_cast<int>(std::find(c.begin(), c.end(), this) - c.begin());
}

void Transform::setSiblingIndex(int index) {
  if (!parent_) return;
  auto& c = parent_->children_;
  c.erase(std::find(c.begin(), c.end(), this));
  // Clamped after the removal, so size is the last valid slot: with three children, index 5
  // becomes 2.
  index = std::clamp(index, 0, static_cast<int>(c.size()));
  c.insert(c.begin() + index, this);
}

void Transform::setAsLastSibling() { setSiblingIndex(1 << 30); }

// Only the parent's list changes; the caller has to update the child's parent_, as setParent does.
void Transform::detachChild(Transform* child) {
  children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
}

}  // namespace rm
