// Scene objects, transforms, components and behaviours.
//
// A scene object has a name, tag, layer, active flag, a transform (always its first component),
// an ordered list of children and further components. Behaviours are components with lifecycle
// callbacks; the frame order is written down in docs/lifecycle.md and pinned by a test.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/Checks.h"
#include "platform/Handles.h"
#include "platform/Math.h"
#include "platform/Sequences.h"

namespace rm {

class Component;
class Behaviour;
class Transform;
class Scene;
class Services;
class Collider;
struct Collision;
class Collider2D;
struct Collision2D;
class ComponentType;
class Time;
class Input;
class Store;
class Log;
class Random;
class Device;
class Scenes;

enum class Space { Self, World };

class GameObject final : public Object {
 public:
  // Scene objects are created by the engine (scene files, templates, Scenes::create).
  GameObject(Services& services, std::string name);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag);
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void setLayer(int layer) { layer_ = layer; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Raises enabled/disabled on the behaviours whose state changes, in hierarchy order, and ends
  // the timed sequences of every behaviour that becomes inactive.
  void setActive(bool active);

  Transform& transform() const { return *transform_; }
  Scene* scene() const { return scene_; }
  Services& services() const { return *services_; }
  // Path from the scene root, "Level0/Car/Wheel"; used in logs and scripts.
  std::string path() const;
  // True once destroy() was called: the object receives no further callbacks.
  bool destroying() const { return destroying_; }

  // ---- components ----
  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (auto* p = dynamic_cast<T*>(c.get())) return p;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
    return out;
  }
  // Depth first, this object first; inactive objects are skipped unless includeInactive.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* getComponentInParent() const;
  Component* getComponent(std::string_view typeName) const;
  // A component this object must have: without it an assertion fails (platform/Checks.h) and the
  // calling callback ends with "Level0/Car has no Rigidbody".
  template <class T>
  T& require(const char* file = __builtin_FILE(), int line = __builtin_LINE()) const {
    if (T* c = getComponent<T>()) return *c;
    detail::missingComponent(*this, typeid(T), file, line);
  }
  // The same by registered type name, for components the game knows by name only ("WaterNew").
  Component& require(std::string_view typeName, const char* file = __builtin_FILE(),
                     int line = __builtin_LINE()) const {
    if (Component* c = getComponent(typeName)) return *c;
    detail::missingComponent(*this, typeName, file, line);
  }
  template <class T>
  T& addComponent() {
    auto owned = std::make_unique<T>();
    T& ref = *owned;
    attach(std::move(owned));
    return ref;
  }
  // Attaches a component made elsewhere (the scene loader makes them from registration tables).
  Component& attach(std::unique_ptr<Component> component);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class engine::Access;
  void removeComponent(Component* component);

  Services* services_;
  Scene* scene_ = nullptr;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // true once in a loaded scene and active with all ancestors
  bool destroying_ = false;
  bool created_ = false;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
};

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  const std::string& name() const { return owner_->name(); }
  bool compareTag(std::string_view tag) const { return owner_->compareTag(tag); }
  // Behaviours raise enabled/disabled; other components (colliders, renderers) switch themselves.
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  // Enabled, on an active object, and not being destroyed.
  bool isActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->activeInHierarchy() && !owner_->destroying();
  }
  template <class T>
  T* getComponent() const {
    return owner_->getComponent<T>();
  }
  template <class T>
  T& require(const char* file = __builtin_FILE(), int line = __builtin_LINE()) const {
    return owner_->require<T>(file, line);
  }
  Services& services() const { return owner_->services(); }
  // Shortcuts to the services (defined in platform/Services.h).
  Time& time() const;
  Input& input() const;
  Store& store() const;
  Log& log() const;
  Random& random() const;
  Device& device() const;
  Scenes& scenes() const;
  // The registered type (its name appears in logs); null for unregistered engine internals.
  const ComponentType* type() const { return type_; }
  std::string typeName() const;

 private:
  friend class engine::Access;
  friend class GameObject;
  // Called when isActiveAndEnabled() flips, for engine components that keep backend state.
  virtual void onActivationChanged(bool nowActive) {}

  GameObject* owner_ = nullptr;
  const ComponentType* type_ = nullptr;
  bool enabled_ = true;
};

// A game behaviour. Override only the callbacks you need; the engine puts a behaviour on the
// per-frame and per-step lists only when its class overrides those hooks.
class Behaviour : public Component {
 public:
  // Once, when the object first becomes active in a loaded scene (or at instantiation if active).
  virtual void onCreate() {}
  // Each time the behaviour becomes active-and-enabled / stops being so.
  virtual void onEnable() {}
  virtual void onDisable() {}
  // Once, on the first frame after the first enable, before that frame's per-frame pass.
  virtual void onStart() {}
  // Each fixed physics step (0.02 s), before the world steps.
  virtual void onFixedStep() {}
  virtual void onFrame() {}
  virtual void onLateFrame() {}
  // Contacts, delivered after the physics step that produced them.
  virtual void onTriggerEnter(Collider& other) {}
  virtual void onTriggerStay(Collider& other) {}
  virtual void onTriggerExit(Collider& other) {}
  virtual void onCollisionEnter(const Collision& collision) {}
  virtual void onCollisionExit(const Collision& collision) {}
  // 2D contacts (flat mechanisms such as the prize wheel), after the same physics step.
  virtual void onTriggerEnter2D(Collider2D& other) {}
  virtual void onTriggerExit2D(Collider2D& other) {}
  virtual void onCollisionEnter2D(const Collision2D& collision) {}
  virtual void onCollisionExit2D(const Collision2D& collision) {}
  // Before a renderer on this object is drawn by a camera (once per camera and frame).
  virtual void onWillDraw() {}
  // The application going to the background (true) and coming back (false).
  virtual void onPause(bool paused) {}
  // Just before the object is removed (destroyed or its scene unloaded).
  virtual void onDestroy() {}

  // Starts a timed sequence owned by this behaviour; its first step runs inside this call.
  SequenceRef startSequence(Sequence sequence);
  void stopSequence(const SequenceRef& sequence);
  void stopAllSequences();

 private:
  friend class engine::Access;
  bool started_ = false;
  bool wasActive_ = false;
  // Positions on the engine's dispatch lists (-1 = not listed).
  int listSlot_[3] = {-1, -1, -1};
};

class Transform final : public Component {
 public:
  ~Transform() override;

  // ---- local pose ----
  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p) {
    localPosition_ = p;
    touch();
  }
  Quat localRotation() const { return localRotation_; }
  void setLocalRotation(Quat q) {
    localRotation_ = q.normalized();
    touch();
  }
  Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void setLocalEulerAngles(Vec3 deg) { setLocalRotation(Quat::euler(deg)); }
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s) {
    localScale_ = s;
    touch();
  }

  // ---- world pose ----
  // Worked out from the parents on first use and kept until this transform or one of its parents
  // moves or is reparented.
  Vec3 position() const { return (cached_ & kCachedPosition) ? worldPosition_ : cachePosition(); }
  void setPosition(Vec3 world);
  Quat rotation() const { return (cached_ & kCachedRotation) ? worldRotation_ : cacheRotation(); }
  void setRotation(Quat world);
  Vec3 eulerAngles() const { return rotation().eulerAngles(); }
  void setEulerAngles(Vec3 deg) { setRotation(Quat::euler(deg)); }
  Vec3 lossyScale() const;
  void setPositionAndRotation(Vec3 p, Quat q);

  Vec3 forward() const { return rotation() * Vec3::forward(); }
  Vec3 up() const { return rotation() * Vec3::up(); }
  Vec3 right() const { return rotation() * Vec3::right(); }
  void setForward(Vec3 f) { setRotation(Quat::lookRotation(f)); }

  // ---- motion ----
  void translate(Vec3 delta, Space space = Space::Self);
  void rotate(Vec3 eulerDeg, Space space = Space::Self);
  void rotate(Vec3 axis, float deg, Space space = Space::Self);
  void rotateAround(Vec3 point, Vec3 axis, float deg);
  void lookAt(Vec3 worldTarget, Vec3 worldUp = Vec3::up());
  void lookAt(const Transform& target, Vec3 worldUp = Vec3::up()) { lookAt(target.position(), worldUp); }

  // ---- conversions ----
  Mat4 localToWorldMatrix() const { return (cached_ & kCachedMatrix) ? world_ : cacheMatrix(); }
  Mat4 worldToLocalMatrix() const { return (cached_ & kCachedInverse) ? *inverse_ : cacheInverse(); }
  Vec3 transformPoint(Vec3 local) const { return localToWorldMatrix().multiplyPoint3x4(local); }
  Vec3 inverseTransformPoint(Vec3 world) const { return worldToLocalMatrix().multiplyPoint3x4(world); }
  // Rotation only (no scale): directions keep their length.
  Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
  Vec3 inverseTransformDirection(Vec3 world) const { return rotation().inverse() * world; }
  // Rotation and scale.
  Vec3 transformVector(Vec3 local) const { return localToWorldMatrix().multiplyVector(local); }

  // ---- hierarchy ----
  Transform* parent() const { return parent_; }
  // Keeps the world pose unless worldPositionStays is false.
  void setParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  // Checked: a bad index throws IndexOutOfRange.
  Transform& child(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  // Descendant by relative path "Body/Door"; nullptr if absent.
  Transform* find(std::string_view path) const;
  Transform& root();
  bool isChildOf(const Transform& other) const;
  int siblingIndex() const;
  void setSiblingIndex(int index);
  void setAsLastSibling();

  // Bumped whenever this transform's local pose changes; engine backends (physics) compare it.
  uint32_t version() const { return version_; }

 private:
  friend class engine::Access;
  void detachChild(Transform* child);
  void touch() {
    ++version_;
    forgetWorld();
  }
  // Drops the kept world pose of this transform and its descendants. A transform keeps a world
  // pose only while its parent keeps one, so the walk stops at a branch that keeps none.
  void forgetWorld() {
    if (cached_) forgetWorldBelow();
  }
  void forgetWorldBelow();
  // Stamps a world pose that starts being kept: the same stamp means the same pose since.
  void keep() const {
    if (cached_) return;
    keptSince_ = ++keptCount_;
    if (parent_) parent_->keptBelow_ = true;
  }
  Mat4 cacheMatrix() const;
  Quat cacheRotation() const;
  Vec3 cachePosition() const;
  Mat4 cacheInverse() const;

  static constexpr uint8_t kCachedMatrix = 1, kCachedRotation = 2, kCachedPosition = 4, kCachedInverse = 8;
  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  uint32_t version_ = 0;
  mutable uint8_t cached_ = 0;  // which of the world values below are current
  // A child has kept a world pose since this one's was last forgotten: without one, forgetting
  // stops here instead of visiting every part of a moving car or person.
  mutable bool keptBelow_ = false;
  // A route or lane keeps this transform's world position (it is one of its points): forgetting
  // that pose, or removing the transform, bumps watchedMoves_, so routes whose points stand still
  // read none of them again.
  mutable bool watched_ = false;
  static inline uint64_t watchedMoves_ = 0;
  mutable uint64_t keptSince_ = 0;
  static inline uint64_t keptCount_ = 0;
  mutable Vec3 worldPosition_{};
  mutable Quat worldRotation_{};
  mutable Mat4 world_{};
  // Kept only by the parents whose children are placed in world space (a crowd's root): most
  // transforms never need it, and it is as big as the rest of the pose.
  mutable std::unique_ptr<Mat4> inverse_;
};

// ---- template definitions ----

namespace detail {
template <class T, class Out>
void collectInChildren(const GameObject& go, bool includeInactive, bool firstOnly, Out& out) {
  if (!includeInactive && !go.activeInHierarchy()) return;
  for (auto& c : go.components())
    if (auto* p = dynamic_cast<T*>(c.get())) {
      out.push_back(p);
      if (firstOnly) return;
    }
  for (Transform* child : go.transform().children()) {
    collectInChildren<T>(child->gameObject(), includeInactive, firstOnly, out);
    if (firstOnly && !out.empty()) return;
  }
}
}  // namespace detail

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
  std::vector<T*> out;
  // The object itself is searched even when inactive if asked directly with includeInactive.
  detail::collectInChildren<T>(*this, includeInactive, true, out);
  return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  detail::collectInChildren<T>(*this, includeInactive, false, out);
  return out;
}

template <class T>
T* GameObject::getComponentInParent() const {
  for (Transform* t = transform_; t; t = t->parent())
    if (auto* p = t->gameObject().getComponent<T>()) return p;
  return nullptr;
}

inline Transform& Component::transform() const { return owner_->transform(); }

}  // namespace rm
