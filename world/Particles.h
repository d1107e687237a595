// The head of the water jet: follows the newest live particle of the jet and carries the small
// "WAter" trigger volume that puts the fire out.
#pragma once

#include <vector>

#include "platform/Game.h"
#include "platform/Particles.h"

class Particles : public rm::Behaviour {
 public:
  rm::Ref<rm::ParticleSystem> waterParticles;
  rm::Ref<rm::GameObject> boxCollider;

  void onFrame() override;
  void MoveFire(rm::Vec3 newPosition) { transform().setPosition(newPosition); }

 private:
  std::vector<rm::Particle> buffer_;  // kept between frames
};
