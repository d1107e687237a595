/*
 * Keeps one Drive per active vehicle controller and one Chase per active chase camera, both added
 * and dropped by activationChanged. Each fixed step matches a Drive to its controller's current
 * rigid body, builds a car or boat when that is out of date, then copies tuning and inputs into
 * it. Each frame poses the wheel models from the simulated wheels, and the late frame then moves
 * the cameras. The controller holds a raw pointer back to its Drive, so it has to be cleared
 * before the Drive goes.
 */
#include "engine/physics/VehicleSystem.h"

#include <algorithm>

#include "engine/core/Access.h"
#include "engine/core/KindOf.h"
#include "engine/render/ModelBounds.h"
#include "platform/Registry.h"

namespace rm {

using engine::Access;

// The link is null while the controller has no Drive, and the speed then reads 0.
float VehicleController::speed() const {
  auto* d = static_cast<engine::VehicleSystem::Drive*>(link_);
  return d ? d->speedKmh() : 0.0f;
}

// The flag is set before the event fires, so a handler that calls this again returns at once.
void VehicleController::startEngine() {
  if (engineRunning || !isActiveAndEnabled()) return;
  engineRunning = true;
  onEngineStarted.invoke();
}

}  // namespace rm

using namespace rm;

RM_COMPONENT(VehicleController) {
  t.field("engineTorque", &VehicleController::engineTorque);
  t.field("brakeTorque", &VehicleController::brakeTorque);
  t.field("maxSpeed", &VehicleController::maxSpeed);
  t.field("canReverse", &VehicleController::canReverse);
  t.field("torqueScale", &VehicleController::torqueScale);
  t.field("maxSteerAngle", &VehicleController::maxSteerAngle);
  t.field("wheelRadius", &VehicleController::wheelRadius);
  t.field("wheelPositions", &VehicleController::wheelPositions);
  t.field("wheelModels", &VehicleController::wheelModels);
  t.field("boat", &VehicleController::boat);
  t.field("waterHeight", &VehicleController::waterHeight);
  t.field("engineRunning", &VehicleController::engineRunning);
  t.field("onEngineStarted", &VehicleController::onEngineStarted);
  t.op("StartEngine", &VehicleController::startEngine);
}

RM_COMPONENT(ChaseCamera) {
  t.field("target", &ChaseCamera::target);
  t.field("distance", &ChaseCamera::distance);
  t.field("height", &ChaseCamera::height);
  t.field("followSpeed", &ChaseCamera::followSpeed);
}

namespace rm::engine {

// Build leaves at most one of the two set; before the first build both are null.
float VehicleSystem::Drive::speedKmh() const {
  if (car) return car->signedSpeedKmh();
  if (boat) return boat->signedSpeedKmh();
  return 0.0f;
}

VehicleSystem::VehicleSystem(Engine& engine, PhysicsSystem& physics) : engine_(engine), physics_(physics) {
  engine.addSystem(this);
  engine.setVehicles(this);
}

// Controllers can outlive the system, so their links are cleared to keep speed() from reading a
// destroyed Drive.
VehicleSystem::~VehicleSystem() {
  engine_.removeSystem(this);
  engine_.setVehicles(nullptr);
  for (auto& d : drives_)
    if (auto* vc = d->controller.get()) Access::link(*vc) = nullptr;
}

void VehicleSystem::activationChanged(Component& c, bool active) {
  if (auto* cam = kindOf<ChaseCamera>(c)) {
    auto it =
        std::find_if(cameras_.begin(), cameras_.end(), [&](const Chase& ch) { return ch.camera == cam; });
    // The null measured vehicle makes lateFrame measure the model the first time this camera has a
    // target.
    if (active && it == cameras_.end()) cameras_.push_back(Chase{cam, nullptr});
    if (!active && it != cameras_.end()) cameras_.erase(it);
    return;
  }
  auto* vc = kindOf<VehicleController>(c);
  if (!vc) return;
  auto it = std::find_if(drives_.begin(), drives_.end(), [&](auto& d) { return d->controller.get() == vc; });
  if (active && it == drives_.end()) {
    auto d = std::make_unique<Drive>();
    d->controller = vc;
    // The link stays good when drives_ grows, because the vector moves the owning pointers and not
    // the Drive itself.
    Access::link(*vc) = d.get();
    drives_.push_back(std::move(d));
  } else if (!active && it != drives_.end()) {
    Access::link(*vc) = nullptr;
    drives_.erase(it);
  }
}

void VehicleSystem::componentRemoved(Component& c) { activationChanged(c, false); }

// Wheel layout, wheel radius, steering angle and water height are read only here, so a later
// change to them waits for the next build. Torque, top speed and reversing are refreshed every
// step instead.
void VehicleSystem::build(Drive& d, VehicleController& vc, physics::BodyId body) {
  d.car.reset();
  d.boat.reset();
  d.body = body;
  if (vc.boat) {
    physics::BoatDesc desc;
    desc.body = body;
    desc.waterHeight = vc.waterHeight;
    d.boat = std::make_unique<physics::Boat>(physics_.world(), desc);
  } else {
    physics::VehicleDesc desc;
    desc.body = body;
    desc.wheels.clear();
    // The first two positions are the steered wheels and all are driven. The handbrake acts on
    // unsteered wheels, so it holds those from index 2 on.
    for (size_t i = 0; i < vc.wheelPositions.size(); ++i)
      desc.wheels.push_back({vc.wheelPositions[i], i < 2, true});
    desc.wheelRadius = vc.wheelRadius;
    desc.maxSteerAngle = vc.maxSteerAngle;
    d.car = std::make_unique<physics::Vehicle>(physics_.world(), desc);
  }
}

void VehicleSystem::readPlayerInput(VehicleController&, float& throttle, float& steer,
                                    bool& handbrake) const {
  const Input& in = engine_.input();
  float onScreen = 0.0f;
  switch (controlType_) {
    case ControlType::TouchButtons:
      onScreen = in.axis("TouchSteer");
      break;
    case ControlType::Tilt:
      // Doubled, so an x reading of 0.5 already gives full steer.
      onScreen = in.acceleration().x * 2.0f;
      break;
    case ControlType::SteeringWheel:
      onScreen = in.axis("WheelSteer");
      break;
  }
  // The sources add up before the clamp: 0.8 from the axis and 0.5 on screen give 1, while
  // opposite inputs cancel.
  steer = clamp(in.axis("Horizontal") + onScreen, -1.0f, 1.0f);
  throttle = clamp(in.axis("Vertical") + in.axis("Pedal"), -1.0f, 1.0f);
  handbrake = in.key("Space");
}

void VehicleSystem::fixedStep(float) {
  // Runs after the physics system's step, so a body built this step gets its vehicle now and
  // the inputs set here act in the next step.
  for (auto& dp : drives_) {
    Drive& d = *dp;
    VehicleController* vc = d.controller.get();
    if (!vc) continue;
    Rigidbody* rb = vc->gameObject().getComponent<Rigidbody>();
    physics::BodyId body = rb ? physics_.bodyOf(*rb) : physics::BodyId{};
    if (!body) continue;
    // Rebuilds when the rigid body has a new physics body or when the boat flag was switched,
    // since the kind now wanted is then null.
    if (body != d.body || (vc->boat ? !d.boat : !d.car)) build(d, *vc, body);
    float throttle = vc->throttle, steer = vc->steer;
    bool handbrake = vc->handbrake;
    // Replaces the controller's own throttle, steer and handbrake; its brake value still applies.
    if (vc == player_.get()) readPlayerInput(*vc, throttle, steer, handbrake);
    if (!vc->engineRunning) throttle = 0.0f;  // a stopped engine still steers and brakes
    if (d.car) {
      auto& s = d.car->settings();
      s.engineTorque = vc->engineTorque * vc->torqueScale;
      s.brakeTorque = vc->brakeTorque;
      s.maxSpeedKmh = vc->maxSpeed;
      s.reverseAllowed = vc->canReverse;
      // Safe to repeat each step: unchanged input does not wake the chassis, so a parked car can
      // still fall asleep.
      d.car->setInput({throttle, steer, vc->brake, handbrake});
    } else if (d.boat) {
      auto& s = d.boat->settings();
      s.thrust = vc->engineTorque * VehicleController::kBoatThrustPerUnit;
      s.maxSpeedKmh = vc->maxSpeed;
      s.reverseAllowed = vc->canReverse;
      d.boat->setInput(throttle, steer);
    }
  }
}

void VehicleSystem::frame(float) {
  // The engine key and pad button, once a frame so that a press is seen however many physics
  // steps the frame holds.
  if (VehicleController* p = player_.get(); p && !p->engineRunning) {
    const Input& in = engine_.input();
    if (in.keyDown("E") || in.keyDown("GamepadY")) p->startEngine();
  }
  for (auto& dp : drives_) {
    VehicleController* vc = dp->controller.get();
    if (!vc || !dp->car) continue;
    // Stops at the shorter of the two counts, so surplus models stay where they are.
    for (int i = 0; i < std::min<int>(vc->wheelModels.length(), dp->car->wheelCount()); ++i)
      if (Transform* w = vc->wheelModels[i].get()) {
        physics::Pose p = dp->car->wheelPose(i);
        w->setPositionAndRotation(p.position, p.rotation);
      }
  }
}

void VehicleSystem::lateFrame(float dt) {
  for (Chase& chase : cameras_) {
    ChaseCamera* cam = chase.camera.get();
    if (!cam || !cam->isActiveAndEnabled()) continue;
    VehicleController* target = cam->target.get();
    if (!target) continue;
    // Measured once per target, not every frame; switching to another vehicle measures again.
    if (chase.measured != target) {
      // Distance and height count from the model's rear and roof, so a long fire truck and a
      // small car are framed alike; a vehicle that draws nothing is measured from its origin.
      gfx::Bounds model{};
      localModelBounds(target->gameObject(), model);
      // The rear lies at negative z: a minimum of -4 with a distance of 6 puts the camera 10
      // behind the origin.
      chase.rear = std::max(0.0f, -model.min.z);
      chase.roof = std::max(0.0f, model.max.y);
      chase.measured = target;
    }
    Transform& t = target->transform();
    Vec3 flatForward = t.forward();
    flatForward.y = 0.0f;
    // Height is dropped so that pitching does not swing the camera up or down. A vehicle pointing
    // almost straight up leaves no usable direction, so world forward stands in.
    flatForward = flatForward.sqrLength() > 1e-6f ? flatForward.normalized() : Vec3::forward();
    const float eye = chase.roof + cam->height;
    const Vec3 wanted = t.position() - flatForward * (chase.rear + cam->distance) + Vec3::up() * eye;
    Transform& own = cam->transform();
    // The clamp prevents overshoot on a long frame: a follow speed of 5 covers a tenth of the gap
    // at 0.02 s, and exactly all of it from 0.2 s up.
    own.setPosition(Vec3::lerp(own.position(), wanted, clamp01(cam->followSpeed * dt)));
    own.lookAt(t.position() + Vec3::up() * (eye * 0.5f));
  }
}

}  // namespace rm::engine
