// Particle systems: jets, sparks and celebration effects. Particles are simulated once per frame
// after the per-frame pass; what they do is deterministic for a given seed (they draw from the
// engine's random numbers).
#pragma once

#include <vector>

#include "platform/Objects.h"
#include "platform/Registry.h"

namespace rm {

// Local: particles ride along with the object (its position and rotation). World: once emitted
// they no longer follow it.
enum class SimulationSpace { Local, World };
// Cone: along the object's forward, within `coneAngle` degrees of it, from a disc of `radius`.
// Sphere: outwards in every direction from a ball of `radius`.
enum class EmitShape { Cone, Sphere };

template <>
struct EnumNames<SimulationSpace> {
  static constexpr const char* const names[] = {"Local", "World"};
  static constexpr int count = 2;
};
template <>
struct EnumNames<EmitShape> {
  static constexpr const char* const names[] = {"Cone", "Sphere"};
  static constexpr int count = 2;
};

struct Particle {
  Vec3 position;  // world space
  Vec3 velocity;  // world space, m/s
  float size = 1.0f;
  float age = 0.0f;
  float lifetime = 1.0f;
};

class ParticleSystem final : public Component {
 public:
  // Becoming active plays it (with its burst); becoming inactive stops it and clears its particles.
  bool playOnEnable = true;
  float emissionRate = 10.0f;  // particles per second while playing
  int burst = 0;               // emitted at once when play() starts it
  float startSpeed = 5.0f;
  float startLifetime = 5.0f;
  float startSize = 1.0f;
  float gravityModifier = 0.0f;  // multiples of 9.81 m/s^2 downwards
  SimulationSpace simulationSpace = SimulationSpace::Local;
  EmitShape shape = EmitShape::Cone;
  float coneAngle = 25.0f;
  float radius = 0.0f;
  int maxParticles = 1000;  // no emission while this many are alive
  // Tint of every particle over the pale default (fire is orange, smoke grey).
  Color color = Color::white();

  // Starts emitting (and bursts) unless already playing.
  void play();
  // Ends emission; live particles run out their lifetime.
  void stop();
  void clear() { live_.clear(); }
  bool isPlaying() const { return playing_; }
  // Playing or with particles left.
  bool isAlive() const { return playing_ || !live_.empty(); }
  int particleCount() const { return static_cast<int>(live_.size()); }
  // The live particles, newest first (so the last one is the oldest, the head of a jet), into a buffer the
  // caller keeps between frames.
  void getParticles(std::vector<Particle>& out) const;
  std::vector<Particle> particles() const {
    std::vector<Particle> out;
    getParticles(out);
    return out;
  }

 private:
  friend class engine::Access;
  void simulate(float dt);
  void emit(int count);
  std::vector<Particle> live_;  // in simulation space
  double emissionCarry_ = 0.0;  // fractional particles owed by the emission rate
  int pendingBurst_ = 0;
  bool playing_ = false;
};

}  // namespace rm
