// The base of the engine systems that run one or more kinds of component (animators, particle
// systems, agents, walkers, traffic cars, renderers' draw callbacks): it registers the system with
// the engine, keeps the active components of each kind in activation order and steps them at the
// engine's error boundary. A subclass says when it runs (frame, fixedStep, lateFrame) and, where a
// kind needs it, what happens as one of its components becomes active or inactive.
#pragma once

#include "engine/core/Access.h"
#include "engine/core/ActiveSet.h"
#include "engine/core/Engine.h"
#include "engine/core/KindOf.h"
#include "engine/core/SystemGuard.h"

namespace rm::engine {

// One kind of component of a system, with its hooks. Each is called on every activation change the
// engine reports (a component may be switched on again while already listed). A protected base of
// the system, so nothing outside it reaches these.
template <class T>
class Tracked {
 public:
  virtual ~Tracked() = default;
  virtual void activated(T&) {}
  virtual void deactivated(T&) {}
  ActiveSet<T> active_;
};

template <class... Ts>
class ComponentSystem : public System, protected Tracked<Ts>... {
 public:
  explicit ComponentSystem(Engine& engine) : engine_(engine) { engine.addSystem(this); }
  ~ComponentSystem() override { engine_.removeSystem(this); }
  ComponentSystem(const ComponentSystem&) = delete;
  ComponentSystem& operator=(const ComponentSystem&) = delete;

  void activationChanged(Component& c, bool active) override { track(c, active); }
  // Removal only forgets the component: its object is going, so the deactivation hooks do not run.
  void componentRemoved(Component& c) override { (forget<Ts>(c) || ...); }

 protected:
  // Lists or unlists `c` if it is one of the kinds, running its hook; false for any other component.
  bool track(Component& c, bool active) { return (trackAs<Ts>(c, active) || ...); }

  template <class T>
  ActiveSet<T>& active() {
    return Tracked<T>::active_;
  }

  // One step of every active component of kind T (Access::step), each at the error boundary: a
  // failure is logged as "Type.<what>" against that component and the others go on.
  template <class T>
  void stepAll(float dt, const char* what) {
    active<T>().each([&](T& c) { guardedStep(engine_, c, what, [&] { Access::step(c, dt); }); });
  }

  Engine& engine_;

 private:
  template <class T>
  bool trackAs(Component& c, bool active) {
    auto* typed = kindOf<T>(c);
    if (!typed) return false;
    Tracked<T>& kind = *this;
    if (active) {
      kind.active_.add(*typed);
      kind.activated(*typed);
    } else {
      kind.active_.remove(*typed);
      kind.deactivated(*typed);
    }
    return true;
  }
  template <class T>
  bool forget(Component& c) {
    auto* typed = kindOf<T>(c);
    if (typed) Tracked<T>::active_.remove(*typed);
    return typed != nullptr;
  }
};

}  // namespace rm::engine
