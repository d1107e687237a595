/*
 * Steps the active particle systems once per frame and keeps that set in line with activation: a
 * system joins when it becomes active, playing if playOnEnable is set, and is stopped and cleared
 * when it becomes inactive.
 */
#include "engine/particles/ParticleSimulation.h"

#include "engine/core/Access.h"
#include "engine/core/SystemGuard.h"

namespace rm::engine {

void ParticleSimulation::frame(float dt) {
  systems_.each(
      [&](ParticleSystem& p) { guardedStep(engine_, p, "simulate", [&] { Access::step(p, dt); }); });
}

void ParticleSimulation::activationChanged(Component& c, bool active) {
  auto* p = dynamic_cast<ParticleSystem*>(&c);
  if (!p) return;
  if (active) {
    systems_.add(*p);
    if (p->playOnEnable) p->play();
  } else {
    // A hidden effect starts afresh when it is shown again.
    systems_.remove(*p);
    p->stop();
    p->clear();
  }
}

void ParticleSimulation::componentRemoved(Component& c) {
  if (auto* p = dynamic_cast<ParticleSystem*>(&c)) systems_.remove(*p);
}

}  // namespace rm::engine
