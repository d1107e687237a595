/*
 * Drives a run frame by frame and carries behaviours through their life. When an object becomes
 * active its components are created and enabled; a behaviour that has not started waits in
 * pendingStart_ until the start pass moves it into the dispatch lists, which the frame loop walks
 * for the physics, frame and late steps. Switching off or destroying takes it out of the lists
 * again. Callbacks may change objects, components and lists at any moment, so the code re-reads
 * state after calling them and leaves null slots, compacted at the end of the frame.
 */
#include "engine/core/Engine.h"

#include <algorithm>

#include "engine/core/Access.h"
#include "engine/render/RenderTargetData.h"
#include "engine/scene/SceneManager.h"
#include "platform/Registry.h"

namespace rm::engine {

namespace {
constexpr int kMaxStepsPerFrame = 8;       // a long frame simulates at most 0.16 s of physics
constexpr double kAutosaveSeconds = 10.0;  // real seconds between background saves
}  // namespace

// The scene manager is built in the body, once the other members exist, because it is handed this
// engine and may use its services.
Engine::Engine(const EngineConfig& config)
    : config_(config),
      random_(config.seed),
      scheduler_(*this),
      targetData_(std::make_unique<RenderTargetData>()) {
  scenes_ = std::make_unique<SceneManager>(*this);  // reads build.json and materials.json
}

Material* Engine::material(const std::string& name) {
  auto it = materials_.find(name);
  return it == materials_.end() ? nullptr : it->second.get();
}

// Unloads in the body while lists, systems and scheduler still exist, since destroyNow uses them
// all. Left to the member destructors, lists_ would be gone before scenes_.
Engine::~Engine() {
  scenes_->unloadEverything();
  scheduler_.clear();
}

Scenes& Engine::scenes() { return *scenes_; }

RenderTargets& Engine::renderTargets() { return renderTargets_ ? *renderTargets_ : *targetData_; }

// Physics, like the other optional services, is a raw pointer given by a setter and not owned
// here; whoever sets it keeps it alive.
Physics& Engine::physics() {
  ensure(physics_ != nullptr, "this run has no physics world");
  return *physics_;
}

Vehicles& Engine::vehicles() {
  ensure(vehicles_ != nullptr, "this run has no vehicle system");
  return *vehicles_;
}

AudioListener& Engine::audio() {
  ensure(audio_ != nullptr, "this run has no audio");
  return *audio_;
}

AdNetwork& Engine::ads() {
  if (!ads_) throw EngineError("this run has no ad network");
  return *ads_;
}

RemoteConfig& Engine::remoteConfig() {
  if (!remote_) throw EngineError("this run has no remote configuration");
  return *remote_;
}

std::string Engine::describe(const Component* c) {
  if (!c) return "engine";
  const GameObject& go = c->gameObject();
  std::string scene = go.scene() ? go.scene()->name() : std::string("(no scene)");
  return scene + ":" + go.path() + " " + c->typeName();
}

// Stops an exception at the callback's edge and turns it into one log line, so a failing behaviour
// does not keep the others from running. A null `where` is logged as "engine".
void Engine::guarded(const Component* where, const char* callback, const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    log().error(describe(where) + "." + callback + ": " + e.what());
  } catch (...) {
    log().error(describe(where) + "." + callback + ": unknown error");
  }
}

// ---- activation ----

void Engine::activeChanged(GameObject& object) {
  if (!object.scene()) return;  // still being built; activateTree brings it to life
  Transform* parent = object.transform().parent();
  updateActivity(object, parent ? parent->gameObject().activeInHierarchy() : true);
}

void Engine::activateTree(GameObject& root) {
  Transform* parent = root.transform().parent();
  updateActivity(root, parent ? parent->gameObject().activeInHierarchy() : true);
}

// Compares the state the object should have with the one it has, and goes on to the children only
// if it changed. Inactive objects therefore cut off their whole subtree, and a repeated call is
// harmless.
void Engine::updateActivity(GameObject& go, bool parentActive) {
  const bool now = parentActive && go.activeSelf() && go.scene() && !go.destroying();
  const bool was = go.activeInHierarchy();
  if (now != was) {
    Access::setActiveInHierarchy(go, now);
    // onCreate belongs to the first activation only; an object switched off and on again just gets
    // enable callbacks.
    const bool first = now && !Access::created(go);
    if (first) Access::setCreated(go);
    // Components may be added by the callbacks; iterate by index over the original count.
    const size_t n = go.components().size();
    for (size_t i = 0; i < n && i < go.components().size(); ++i) {
      Component* c = go.components()[i].get();
      if (auto* b = Access::asBehaviour(c)) {
        if (now) {
          if (first) guarded(b, "onCreate", [b] { b->onCreate(); });
          // onCreate may have disabled the behaviour, or switched it so that enabledChanged
          // already ran onEnable; the two checks prevent a wrong or second call.
          if (b->isActiveAndEnabled() && !Access::wasActive(*b)) behaviourBecameActive(*b);
        } else {
          if (Access::wasActive(*b)) behaviourBecameInactive(*b);
          // Switching off the object ends the behaviour's sequences. Disabling only the component
          // goes through enabledChanged, which makes no such call.
          scheduler_.stopAll(*b);
        }
      } else if (c->enabled()) {
        Access::activationChanged(*c, now);
        for (System* s : systems_) s->activationChanged(*c, now);
      }
      // The nested call has already dealt with the components and children, so continuing with the
      // old value would undo its work.
      if (go.activeInHierarchy() != now) return;  // a callback switched the object again
    }
  } else if (!now) {
    return;  // stays inactive: so do the children
  } else if (was) {
    return;  // stays active: children keep their own state
  }
  // Copy: callbacks may reparent children.
  std::vector<Transform*> children = go.transform().children();
  // A child that a callback moved to another parent is skipped, and the object's state is read
  // again for each child instead of reusing `now`.
  for (Transform* child : children)
    if (child->parent() == &go.transform()) updateActivity(child->gameObject(), go.activeInHierarchy());
}

// The flag is set before onEnable so that a behaviour disabling itself there is seen as active and
// gets its onDisable. The later check then keeps it out of the lists.
void Engine::behaviourBecameActive(Behaviour& b) {
  Access::setWasActive(b, true);
  guarded(&b, "onEnable", [&b] { b.onEnable(); });
  if (!Access::started(b))
    pendingStart_.push_back(Ref<Behaviour>(b));
  else if (b.isActiveAndEnabled())
    addToLists(b);
}

void Engine::behaviourBecameInactive(Behaviour& b) {
  Access::setWasActive(b, false);
  removeFromLists(b);
  guarded(&b, "onDisable", [&b] { b.onDisable(); });
}

// Under an inactive object nothing happens yet: updateActivity reads the enabled flag when the
// object comes to life.
void Engine::enabledChanged(Component& c) {
  if (!c.gameObject().activeInHierarchy()) return;
  if (auto* b = Access::asBehaviour(&c)) {
    if (b->isActiveAndEnabled() && !Access::wasActive(*b))
      behaviourBecameActive(*b);
    else if (!b->isActiveAndEnabled() && Access::wasActive(*b))
      behaviourBecameInactive(*b);
    return;
  }
  Access::activationChanged(c, c.enabled());
  for (System* s : systems_) s->activationChanged(c, c.enabled());
}

void Engine::componentAttached(Component& c) {
  for (System* s : systems_) s->componentAttached(c);
  GameObject& go = c.gameObject();
  if (!go.activeInHierarchy()) return;
  // Added to a live object: it is created (and enabled) at once.
  if (auto* b = Access::asBehaviour(&c)) {
    guarded(b, "onCreate", [b] { b->onCreate(); });
    if (b->isActiveAndEnabled() && !Access::wasActive(*b)) behaviourBecameActive(*b);
  } else if (c.enabled()) {
    Access::activationChanged(c, true);
    for (System* s : systems_) s->activationChanged(c, true);
  }
}

void Engine::tagChanged(GameObject& object, const std::string& oldTag) { scenes_->retagged(object, oldTag); }

// ---- dispatch lists ----

void Engine::addToLists(Behaviour& b) {
  const ComponentType* t = b.type();
  for (int k = 0; k < 3; ++k) {
    if ((t && !t->hooks[k]) || Access::listSlot(b, k) >= 0) continue;
    Access::listSlot(b, k) = static_cast<int>(lists_[k].size());
    lists_[k].push_back(&b);
  }
}

// Nulls the entry instead of erasing it: a pass may be walking this list, and the slots stored in
// later behaviours must stay right.
void Engine::removeFromLists(Behaviour& b) {
  for (int k = 0; k < 3; ++k) {
    if (Access::listSlot(b, k) < 0) continue;
    lists_[k][static_cast<size_t>(Access::listSlot(b, k))] = nullptr;
    Access::listSlot(b, k) = -1;
    listsDirty_ = true;
  }
}

// Closes the gaps in place and keeps the order: [A, null, B] becomes [A, B], with B's slot going
// from 2 to 1. It must not run during a pass, whose index and count would no longer fit.
void Engine::compactLists() {
  if (!listsDirty_) return;
  listsDirty_ = false;
  for (int k = 0; k < 3; ++k) {
    auto& list = lists_[k];
    size_t out = 0;
    for (Behaviour* b : list)
      if (b) {
        Access::listSlot(*b, k) = static_cast<int>(out);
        list[out++] = b;
      }
    list.resize(out);
  }
}

void Engine::runPass(int list, const char* callback, void (Behaviour::*hook)()) {
  // Behaviours added during the pass wait for the next one; removed ones leave a null slot.
  auto& entries = lists_[list];
  const size_t n = entries.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = entries[i];
    if (!b) continue;
    // Catching here spares building a std::function for each call. Only on a throw does guarded
    // run, and its lambda rethrows the current exception so that it is logged in the usual way.
    try {
      (b->*hook)();
    } catch (...) {
      guarded(b, callback, [] { throw; });
    }
  }
}

void Engine::runStartPass() {
  if (pendingStart_.empty()) return;
  std::vector<Ref<Behaviour>> pending;
  // Taking the whole queue first means that behaviours enabled by an onStart wait for the next
  // frame's start pass.
  pending.swap(pendingStart_);
  for (auto& ref : pending) {
    Behaviour* b = ref.get();
    // A behaviour switched on, off and on again is queued twice; the started flag drops the second
    // entry. One that is inactive now is queued again when it is next enabled.
    if (!b || Access::started(*b) || !b->isActiveAndEnabled()) continue;
    Access::setStarted(*b);
    guarded(b, "onStart", [b] { b->onStart(); });
    if (b->isActiveAndEnabled() && Access::wasActive(*b)) addToLists(*b);
  }
}

// ---- the frame ----

void Engine::frame(float realDelta) {
  time_.beginFrame(realDelta);
  scenes_->beginFrame();
  runStartPass();

  const float fixed = time_.fixedDeltaTime();
  fixedAccumulator_ += time_.deltaTime();
  int steps = 0;
  // The small tolerance keeps rounding from pushing a due step into the next frame. With a step of
  // 0.02, a deltaTime of 0.05 runs two steps and carries 0.01 over.
  while (fixedAccumulator_ >= fixed - 1e-7 && steps < kMaxStepsPerFrame) {
    fixedAccumulator_ -= fixed;
    ++steps;
    time_.setInFixedStep(true);
    runPass(kFixedStepList, "onFixedStep", &Behaviour::onFixedStep);
    for (System* s : systems_) s->fixedStep(fixed);
    ++physicsSteps_;
    for (System* s : systems_) s->afterFixedStep();
    scheduler_.resumeAfterPhysicsStep(physicsSteps_);
    time_.setInFixedStep(false);
  }
  if (steps == kMaxStepsPerFrame) fixedAccumulator_ = 0.0;  // drop the backlog instead of spiralling

  runPass(kFrameList, "onFrame", &Behaviour::onFrame);
  for (System* s : systems_) s->frame(time_.deltaTime());
  scheduler_.resumeFramePass(time_.frameCount());
  runPass(kLateFrameList, "onLateFrame", &Behaviour::onLateFrame);
  for (System* s : systems_) s->lateFrame(time_.deltaTime());

  scenes_->endFrame();
  // Follows the scene manager's end-of-frame work so that slots emptied there are closed before
  // the next frame.
  compactLists();
  input_.endFrame();

  if (time_.realtimeSinceStartup() - lastAutosave_ >= kAutosaveSeconds) {
    lastAutosave_ = time_.realtimeSinceStartup();
    store().flush();
  }
}

// Only tells the behaviours and saves; frame() does not look at paused_. Repeating the current
// state sends nothing.
void Engine::setPaused(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  for (GameObject* go : scenes_->allObjects()) {
    if (!go->activeInHierarchy()) continue;
    for (size_t i = 0; i < go->components().size(); ++i)
      if (auto* b = Access::asBehaviour(go->components()[i].get()))
        if (b->isActiveAndEnabled()) guarded(b, "onPause", [b, paused] { b->onPause(paused); });
  }
  if (paused) store().flush();  // the application may be killed while in the background
}

void Engine::sendToBehaviours(GameObject& object, const char* callback,
                              const std::function<void(Behaviour&)>& fn) {
  const size_t n = object.components().size();
  for (size_t i = 0; i < n && i < object.components().size(); ++i) {
    // Checked before each component, because the previous callback may have destroyed or switched
    // off the object.
    if (object.destroying() || !object.activeInHierarchy()) return;
    if (auto* b = Access::asBehaviour(object.components()[i].get()))
      if (b->isActiveAndEnabled()) guarded(b, callback, [&] { fn(*b); });
  }
}

void Engine::removeSystem(System* system) {
  systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
}

// ---- removal ----

void Engine::retire(GameObject& go) {
  Access::markDestroying(go);
  for (auto& c : go.components()) {
    if (auto* b = Access::asBehaviour(c.get())) removeFromLists(*b);
    for (System* s : systems_) s->componentRetired(*c);
  }
  for (Transform* child : go.transform().children()) retire(child->gameObject());
}

void Engine::destroyNow(GameObject& go) {
  Access::markDestroying(go);
  std::vector<Transform*> children = go.transform().children();
  for (Transform* c : children) Access::markDestroying(c->gameObject());
  // Disabled callbacks first, for the whole subtree, while the objects are still whole.
  if (go.activeInHierarchy()) {
    Transform* parent = go.transform().parent();
    updateActivity(go, parent ? parent->gameObject().activeInHierarchy() : false);
  }
  // The parent goes with its children, so it lets them all go at once: detaching each from the
  // front of a long child list made destroying thousands of siblings quadratic.
  Access::detachAllChildren(go.transform());
  // Children go first, so their onDestroy runs before the parent's.
  for (Transform* c : children) destroyNow(c->gameObject());
  for (size_t i = 0; i < go.components().size(); ++i) {
    Component* c = go.components()[i].get();
    if (auto* b = Access::asBehaviour(c)) {
      // An object that was never active had no onCreate, so it gets no onDestroy either. Sequences
      // are stopped afterwards, which also ends any begun in that callback.
      if (Access::created(go)) guarded(b, "onDestroy", [b] { b->onDestroy(); });
      scheduler_.stopAll(*b);
      removeFromLists(*b);
    }
    for (System* s : systems_) s->componentRemoved(*c);
  }
  scenes_->forget(go);
}

void Engine::destroyComponentNow(Component& c) {
  GameObject& go = c.gameObject();
  if (auto* b = Access::asBehaviour(&c)) {
    if (Access::wasActive(*b)) behaviourBecameInactive(*b);
    if (Access::created(go)) guarded(b, "onDestroy", [b] { b->onDestroy(); });
    scheduler_.stopAll(*b);
    removeFromLists(*b);
  }
  for (System* s : systems_) s->componentRemoved(c);
  // Comes last, since the systems above still need the component.
  Access::removeComponent(go, &c);
}

}  // namespace rm::engine
