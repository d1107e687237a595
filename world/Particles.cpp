/*
 * Moves this object to the last particle in the list, then copies its position and rotation to
 * `boxCollider`; with no live particles it stays where it was.
 */
#include "world/Particles.h"

using namespace rm;

RM_COMPONENT(Particles) {
  t.field("waterParticles", &Particles::waterParticles);
  t.field("boxCollider", &Particles::boxCollider);
}

void Particles::onFrame() {
  waterParticles->getParticles(buffer_);
  if (!buffer_.empty()) MoveFire(buffer_.back().position);
  boxCollider->transform().setPosition(transform().position());
  boxCollider->transform().setRotation(transform().rotation());
}
