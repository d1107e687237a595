// Drives vehicle controllers with the raycast car or the boat of the physics world, reads the
// player's controls for the registered player vehicle, and moves the chase cameras.
#pragma once

#include <memory>
#include <vector>

#include "engine/physics/Boat.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Vehicle.h"
#include "platform/Vehicles.h"

namespace rm::engine {

class VehicleSystem final : public System, public Vehicles {
 public:
  VehicleSystem(Engine& engine, PhysicsSystem& physics);
  ~VehicleSystem() override;

  // ---- System ----
  void fixedStep(float dt) override;
  void frame(float dt) override;
  void lateFrame(float dt) override;
  void activationChanged(Component& c, bool active) override;
  void componentRemoved(Component& c) override;

  // ---- Vehicles ----
  void registerPlayerVehicle(VehicleController* vehicle) override { player_ = vehicle; }
  VehicleController* playerVehicle() const override { return player_.get(); }
  void setControlType(ControlType type) override { controlType_ = type; }
  ControlType controlType() const override { return controlType_; }

  struct Drive {
    Ref<VehicleController> controller;
    physics::BodyId body;
    std::unique_ptr<physics::Vehicle> car;
    std::unique_ptr<physics::Boat> boat;
    float speedKmh() const;
  };

 private:
  void build(Drive& d, VehicleController& vc, physics::BodyId body);
  void readPlayerInput(VehicleController& vc, float& throttle, float& steer, bool& handbrake) const;

  Engine& engine_;
  PhysicsSystem& physics_;
  std::vector<std::unique_ptr<Drive>> drives_;
  // A chase camera and the vehicle whose model it measured: how far that reaches behind the
  // vehicle's origin and above it.
  struct Chase {
    Ref<ChaseCamera> camera;
    Ref<VehicleController> measured;
    float rear = 0.0f, roof = 0.0f;
  };
  std::vector<Chase> cameras_;
  Ref<VehicleController> player_;
  ControlType controlType_ = ControlType::SteeringWheel;
};

}  // namespace rm::engine
