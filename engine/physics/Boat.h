// Boat: a dynamic hull floating on a flat water plane, pushed by a propeller and turned by a rudder.
// Same lifetime rule as Vehicle: destroy it before the world.
#pragma once

#include <memory>
#include <vector>

#include "engine/physics/PhysicsWorld.h"

namespace rm::physics {

struct BoatDesc {
  // Used when `body` is not valid; the boat then owns and destroys that body.
  BodyDesc hull = defaultHull();
  BodyId body;
  float waterHeight = 0.0f;
  // Buoyancy springs, hull frame; each pushes up in proportion to how deep it is under water.
  std::vector<Vec3> floatPoints = {
      {-0.9f, -0.4f, 2.0f}, {0.9f, -0.4f, 2.0f}, {-0.9f, -0.4f, -2.0f}, {0.9f, -0.4f, -2.0f}};
  float restDraft = 0.3f;        // depth of the float points when floating still (sets the spring rate)
  float dampingRatio = 0.6f;     // of the bobbing, 1 = critically damped
  float maxDepth = 1.5f;         // deeper than this pushes no harder
  float thrust = 12000.0f;       // N at full throttle
  float rudderTorque = 2500.0f;  // N*m at full steer and full rudder speed
  float rudderFullSpeed = 4.0f;  // m/s from which the rudder has full effect
  float keelGrip = 3.0f;         // 1/s: how fast sideways sliding dies out
  float maxSpeedKmh = 40.0f;     // forwards and backwards
  bool reverseAllowed = true;

  static BodyDesc defaultHull();
};

class Boat {
 public:
  Boat(PhysicsWorld& world, const BoatDesc& desc);
  ~Boat();
  Boat(const Boat&) = delete;
  Boat& operator=(const Boat&) = delete;

  // throttle -1..1, steer -1..1 (positive turns right); held until changed.
  void setInput(float throttle, float steer);
  BodyId body() const;
  float signedSpeedKmh() const;
  bool inWater() const;  // any float point under the surface
  // Tuning read at every step: thrust, top speed, reverse permission.
  BoatDesc& settings();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace rm::physics
