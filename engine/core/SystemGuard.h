// Runs a system's work on one component at the engine's error boundary, as the behaviour passes
// do: a failure (a removed waypoint, a bad index) is logged against the component and the rest go on.
#pragma once

#include "engine/core/Engine.h"

namespace rm::engine {

template <class F>
void guardedStep(Engine& engine, const Component& c, const char* what, F&& f) {
  try {
    f();
  } catch (...) {
    engine.guarded(&c, what, [] { throw; });
  }
}

}  // namespace rm::engine
