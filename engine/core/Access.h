// The engine's way to the engine-only members of platform classes. Those members are private and
// engine::Access is their one friend: behaviours, which include platform/ only, cannot reach them,
// and every engine call site says plainly that it touches engine state ("Access::setScene(go, s)").
// Services that behaviours only read are written through engine/core/Writers.h instead.
#pragma once

#include <string>
#include <vector>

#include "platform/Animation.h"
#include "platform/Audio.h"
#include "platform/Crowds.h"
#include "platform/Navigation.h"
#include "platform/Objects.h"
#include "platform/Particles.h"
#include "platform/Physics.h"
#include "platform/Physics2D.h"
#include "platform/Registry.h"
#include "platform/Rendering.h"
#include "platform/Scenes.h"
#include "platform/UI.h"
#include "platform/Vehicles.h"

namespace rm::engine {

class Access {
 public:
  // ---- objects ----
  static void setScene(GameObject& go, Scene* scene) { go.scene_ = scene; }
  static void setActiveSelf(GameObject& go, bool active) { go.activeSelf_ = active; }
  static void setActiveInHierarchy(GameObject& go, bool active) { go.activeInHierarchy_ = active; }
  static void markDestroying(GameObject& go) { go.destroying_ = true; }
  // Whether the object has had its created callbacks (it was active in a loaded scene once).
  static bool created(const GameObject& go) { return go.created_; }
  static void setCreated(GameObject& go) { go.created_ = true; }
  static void removeComponent(GameObject& go, Component* c) { go.removeComponent(c); }

  // ---- components ----
  static void setOwner(Component& c, GameObject* owner) { c.owner_ = owner; }
  static void setType(Component& c, const ComponentType* type) { c.type_ = type; }
  // Scene data: the enabled flag before the component is attached, without callbacks.
  static void initEnabled(Component& c, bool enabled) { c.enabled_ = enabled; }
  static void activationChanged(Component& c, bool nowActive) { c.onActivationChanged(nowActive); }
  // The component as a behaviour, or null. Registered types say so themselves; a dynamic cast
  // compares type names along the class chain and was a twentieth of a busy frame.
  static Behaviour* asBehaviour(Component* c) {
    const ComponentType* t = c->type();
    if (!t) return dynamic_cast<Behaviour*>(c);
    return t->isBehaviour ? static_cast<Behaviour*>(c) : nullptr;
  }

  // ---- behaviours ----
  static bool started(const Behaviour& b) { return b.started_; }
  static void setStarted(Behaviour& b) { b.started_ = true; }
  static bool wasActive(const Behaviour& b) { return b.wasActive_; }
  static void setWasActive(Behaviour& b, bool v) { b.wasActive_ = v; }
  // Position on dispatch list `list` (-1 = not listed).
  static int& listSlot(Behaviour& b, int list) { return b.listSlot_[list]; }

  // ---- hierarchy ----
  static void detachChild(Transform& parent, Transform* child) { parent.detachChild(child); }
  static void detachAllChildren(Transform& parent) { parent.children_.clear(); }
  static void appendChild(Transform& parent, Transform* child) { parent.children_.push_back(child); }
  static void setParentPointer(Transform& t, Transform* parent) {
    t.parent_ = parent;
    t.forgetWorld();
  }
  // Names the world pose a transform keeps (taking it first): while the same stamp comes back,
  // neither the transform nor any parent has moved or been reparented.
  static uint64_t worldPoseStamp(const Transform& t) {
    if (!t.cached_) t.position();
    return t.keptSince_;
  }
  static bool keepsWorldPose(const Transform& t, uint64_t stamp) {
    return t.cached_ && t.keptSince_ == stamp;
  }
  // Marks a transform whose world position is kept elsewhere (a route's point), and counts the
  // times any such pose was forgotten or its transform removed: the same count means none moved.
  static void watch(const Transform& t) { t.watched_ = true; }
  static uint64_t watchedMoves() { return Transform::watchedMoves_; }
  static std::vector<GameObject*>& roots(Scene& scene) { return scene.roots_; }
  static void setProgress(LoadOperation& op, float p) { op.progress_ = p; }
  static void setDone(LoadOperation& op) {
    op.done_ = true;
    op.progress_ = 1.0f;
  }

  // ---- widgets and drawing ----
  static bool& pressed(Button& b) { return b.pressed_; }
  static bool pressed(const Button& b) { return b.pressed_; }
  static float& value(Slider& s) { return s.value_; }
  static std::string& text(InputField& f) { return f.text_; }
  static bool& isOn(Toggle& t) { return t.isOn_; }
  static void setVisible(Renderer& r, bool visible) { r.visible_ = visible; }
  static std::vector<Camera*>& viewers(Renderer& r) { return r.viewers_; }
  // The shape library's mesh for a shaped part (0: the primitive); equal shapes share an id.
  static int shapeId(const MeshRenderer& r) { return r.shapeId_; }
  static void setShape(MeshRenderer& r, const Shape& s, int id) {
    r.shape_ = s;
    r.shapeId_ = id;
  }

  // ---- physics, vehicles, audio ----
  // The backend record a component is linked to (rigid bodies, joints, 2D colliders, vehicles, sources).
  template <class T>
  static auto& link(T& component) {
    return component.link_;
  }
  static bool& fired(TriggerEvent& t) { return t.fired_; }
  // Scene data of rigid bodies, read by the registration table.
  static constexpr float Rigidbody::*kMass = &Rigidbody::mass_;
  static constexpr float Rigidbody::*kDrag = &Rigidbody::drag_;
  static constexpr float Rigidbody::*kAngularDrag = &Rigidbody::angularDrag_;
  static constexpr bool Rigidbody::*kUseGravity = &Rigidbody::useGravity_;
  static constexpr bool Rigidbody::*kKinematic = &Rigidbody::kinematic_;

  // ---- per-component systems: one step of each component kind ----
  static void step(Animator& a, float dt) { a.advance(dt); }
  static void step(Timeline& t, float dt) { t.advance(dt); }
  static void activated(Timeline& t) { t.activated(); }
  static void step(ParticleSystem& p, float dt) { p.simulate(dt); }
  static void step(NavAgent& a, float dt) { a.move(dt); }
  static void step(PathFollower& f, float) { f.update(); }
  static void step(Walker& w, float dt) { w.walk(dt); }
  static Animator* step(WalkAnimation& a) { return a.update(); }
  static void step(TrafficCar& c, float dt) { c.bodiless_ ? c.cruise(dt) : c.steer(dt); }
  // What the crowd system wires up as components come and go.
  static Ref<PathFollower>& follower(Walker& w) { return w.follower_; }
  static Ref<WalkAnimation>& animation(Walker& w) { return w.animation_; }
  static void startle(Walker& w, Vec3 from) { w.startle(from); }
  static Ref<Walker>& walker(WalkAnimation& a) { return a.walker_; }
  static Ref<Animator>& animator(WalkAnimation& a) { return a.animator_; }
  static Animator* clip(const WalkAnimation& a) { return a.clip(); }
  static void setPoseEvery(Animator& a, int frames) { a.setPoseEvery(frames); }
  static unsigned boolChanges(const Animator& a) { return a.boolChanges_; }
  static int& poseEvery(Walker& w) { return w.poseEvery_; }
  static Ref<Rigidbody>& body(TrafficCar& c) { return c.body_; }
  static void readLane(const Waypoints& w, uint64_t pass) { w.read(pass); }
  static bool& bodiless(Walker& w) { return w.bodiless_; }
  static void setBodiless(TrafficCar& c, bool bodiless) { bodiless ? c.leaveBody() : c.takeBody(); }
};

}  // namespace rm::engine
