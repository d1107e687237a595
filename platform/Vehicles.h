// Player vehicles: the driving controller over a rigid body, the registry of the player's vehicle,
// the on-screen control scheme, and the chase camera.
#pragma once

#include "platform/Handles.h"
#include "platform/Objects.h"
#include "platform/Registry.h"

namespace rm {

// The on-screen controls that drive the player's vehicle. Keyboard and gamepad always work too.
enum class ControlType { TouchButtons = 0, Tilt = 1, SteeringWheel = 2 };

// Drives the rigid body on its object as a car on four wheels, or as a boat on the water plane.
// Engine torque is in the designer's units: each unit is `torqueScale` N*m at every driven wheel;
// a boat's propeller pushes with kBoatThrustPerUnit newtons per unit.
class VehicleController final : public Component {
 public:
  static constexpr float kBoatThrustPerUnit = 150.0f;
  float engineTorque = 80.0f;
  float brakeTorque = 2000.0f;
  float maxSpeed = 60.0f;  // km/h, forwards and backwards
  bool canReverse = true;  // whether negative throttle may drive backwards now
  float torqueScale = 25.0f;
  float maxSteerAngle = 32.0f;  // degrees
  float wheelRadius = 0.38f;
  // Wheel mounting points in the body's frame; the first two steer.
  Array<Vec3> wheelPositions{
      {-0.85f, 0.1f, 1.35f}, {0.85f, 0.1f, 1.35f}, {-0.85f, 0.1f, -1.35f}, {0.85f, 0.1f, -1.35f}};
  // Optional wheel models, moved to the wheels' poses each frame (same order).
  Array<Ref<Transform>> wheelModels;
  bool boat = false;
  float waterHeight = 0.0f;  // boats: height of the water plane
  // A vehicle authored with its engine off gives no drive until the engine is started: by
  // StartEngine (the HUD's start button), or, for the player's vehicle, the "E" key or the
  // gamepad's Y button. onEngineStarted then runs once (the HUD swaps the button for the controls).
  bool engineRunning = true;
  Event onEngineStarted;
  // Starts the engine of an active vehicle; a vehicle that is not in play, or already running, is left alone.
  void startEngine();

  // Signed speed along the vehicle's forward axis in km/h; negative when reversing.
  float speed() const;
  // Driver input for vehicles that the player does not drive (traffic, scripts): -1..1.
  float throttle = 0.0f;
  float steer = 0.0f;
  float brake = 0.0f;
  bool handbrake = false;

 private:
  friend class engine::Access;
  void* link_ = nullptr;  // the vehicle system's drive
};

// Follows a vehicle from behind and above, looking at it.
class ChaseCamera final : public Component {
 public:
  Ref<VehicleController> target;
  // Behind the rear of the vehicle's model and above its roof (its origin, if it draws nothing).
  float distance = 6.0f;
  float height = 2.0f;
  float followSpeed = 6.0f;  // how fast it catches up, 1/s
  void setTarget(VehicleController* vehicle) { target = vehicle; }
  void setDistanceAndHeight(float d, float h) {
    distance = d;
    height = h;
  }
};

// On-screen steering that follows the chosen control scheme: each frame shows the objects of the
// current scheme and hides those of the others, so the driving screen holds one steering control.
class ControlSchemeView final : public Behaviour {
 public:
  Array<Ref<GameObject>> touchButtons;
  Array<Ref<GameObject>> tilt;
  Array<Ref<GameObject>> steeringWheel;
  void onEnable() override { apply(); }
  void onFrame() override { apply(); }

 private:
  void apply();
};

// The dashboard's engine-speed readout: each frame it writes the player vehicle's engine speed in
// revolutions a minute into the Text on its object (a gauge such as the HUD's tachometer needle
// reads it): 0 with the engine off or no vehicle, `idle` at a standstill up to `redline` at the
// vehicle's top speed.
class Tachometer final : public Behaviour {
 public:
  float idle = 1000.0f;
  float redline = 6500.0f;
  void onFrame() override;
};

class Vehicles {
 public:
  virtual ~Vehicles() = default;
  // The vehicle the player's controls drive; null switches the controls off.
  virtual void registerPlayerVehicle(VehicleController* vehicle) = 0;
  virtual VehicleController* playerVehicle() const = 0;
  virtual void setControlType(ControlType type) = 0;
  virtual ControlType controlType() const = 0;
};

template <>
struct EnumNames<ControlType> {
  static constexpr const char* const names[] = {"TouchButtons", "Tilt", "SteeringWheel"};
  static constexpr int count = 3;
};

}  // namespace rm
