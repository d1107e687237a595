// Raycast car: a dynamic chassis held up by suspension rays, driven by throttle, steer and brakes.
// Create it after the world and destroy it before the world (a vehicle outliving its world just
// stops doing anything).
#pragma once

#include <memory>
#include <vector>

#include "engine/physics/PhysicsWorld.h"

namespace rm::physics {

struct WheelDesc {
  Vec3 position;  // suspension top in the chassis frame; the wheel hangs below it
  bool steered = false;
  bool driven = true;
};

struct VehicleDesc {
  // Used when `body` is not valid; the vehicle then owns and destroys that body.
  BodyDesc chassis = defaultChassis();
  BodyId body;
  std::vector<WheelDesc> wheels = {{{-0.8f, 0.0f, 1.3f}, true, true},
                                   {{0.8f, 0.0f, 1.3f}, true, true},
                                   {{-0.8f, 0.0f, -1.3f}, false, true},
                                   {{0.8f, 0.0f, -1.3f}, false, true}};
  float wheelRadius = 0.35f;
  float suspensionRestLength = 0.3f;
  float suspensionStiffness = 35000.0f;  // N/m per wheel
  float suspensionDamping = 4000.0f;     // N*s/m per wheel
  float frictionSlip = 1.5f;             // tyre grip: friction force over load
  float rollInfluence = 0.1f;            // < 1 keeps hard turns from rolling the car over
  float maxSteerAngle = 30.0f;           // degrees at steer = +-1
  float engineTorque = 2000.0f;          // N*m at each driven wheel at full throttle
  float brakeTorque = 3000.0f;           // N*m at each wheel at full brake
  float handbrakeTorque = 6000.0f;       // N*m at each unsteered wheel
  float maxSpeedKmh = 120.0f;            // forwards and backwards
  bool reverseAllowed = true;

  static BodyDesc defaultChassis();
};

struct VehicleInput {
  float throttle = 0.0f;  // -1..1
  float steer = 0.0f;     // -1..1, positive turns right
  float brake = 0.0f;     // 0..1
  bool handbrake = false;
};

class Vehicle {
 public:
  Vehicle(PhysicsWorld& world, const VehicleDesc& desc);
  ~Vehicle();
  Vehicle(const Vehicle&) = delete;
  Vehicle& operator=(const Vehicle&) = delete;

  // Held until changed; read at the start of every step.
  void setInput(const VehicleInput& input);
  const VehicleInput& input() const;

  BodyId body() const;
  // Speed along the chassis forward axis; negative when reversing.
  float signedSpeedKmh() const;
  int wheelCount() const;
  // Wheel centre and orientation (steering and spin) for drawing.
  Pose wheelPose(int wheel) const;
  bool wheelInContact(int wheel) const;
  // Tuning read at every step: engine and brake torque, top speed, reverse permission.
  VehicleDesc& settings();
  // Places the car with no motion and relaxed suspension.
  void teleport(const Pose& pose);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace rm::physics
