#include "helicopter/HelicopterController.h"

#include <cmath>

#include "helicopter/GameCanvas.h"
#include "helicopter/Gasoline.h"
#include "helicopter/HeliRotorController.h"
#include "helicopter/HelicopterSystemManager.h"
#include "helicopter/SimpleJoystick.h"
#include "mission/GameManger.h"

using namespace rm;

Ref<HelicopterController> HelicopterController::Instance;

RM_COMPONENT(HelicopterController) {
  t.field("audioCooldown", &HelicopterController::audioCooldown);
  t.field("lastAudioTime", &HelicopterController::lastAudioTime);
  t.field("TakeOff", &HelicopterController::TakeOff);
  t.field("Hitground", &HelicopterController::Hitground);
  t.field("isVirtualJoystick", &HelicopterController::isVirtualJoystick);
  t.field("Health", &HelicopterController::Health);
  t.field("TotalHealth", &HelicopterController::TotalHealth);
  t.field("audioSource", &HelicopterController::audioSource);
  t.field("HelicopterModel", &HelicopterController::HelicopterModel);
  t.field("MainRotorController", &HelicopterController::MainRotorController);
  t.field("SubRotorController", &HelicopterController::SubRotorController);
  t.field("GroundMaskLayer", &HelicopterController::GroundMaskLayer);
  t.field("TurnForce", &HelicopterController::TurnForce);
  t.field("ForwardForce", &HelicopterController::ForwardForce);
  t.field("ForwardTiltForce", &HelicopterController::ForwardTiltForce);
  t.field("TurnTiltForce", &HelicopterController::TurnTiltForce);
  t.field("EffectiveHeight", &HelicopterController::EffectiveHeight);
  t.field("Speed", &HelicopterController::Speed);
  t.field("turnTiltForcePercent", &HelicopterController::turnTiltForcePercent);
  t.field("turnForcePercent", &HelicopterController::turnForcePercent);
  t.field("Particle_Motor_Left", &HelicopterController::Particle_Motor_Left);
  t.field("Particle_Motor_Right", &HelicopterController::Particle_Motor_Right);
  t.field("HelicopterExplosionParticle", &HelicopterController::HelicopterExplosionParticle);
  t.op("Speed1x", &HelicopterController::Speed1x);
  t.op("Speed2x", &HelicopterController::Speed2x);
  t.op("Speed3x", &HelicopterController::Speed3x);
  t.op("GetDamage", &HelicopterController::GetDamage);
  t.op("ExplodeHelicopter", &HelicopterController::ExplodeHelicopter);
  t.op("MotorUpdate", &HelicopterController::MotorUpdate);
}

void HelicopterController::onCreate() {
  Instance = this;
  TotalHealth = Health;
}

void HelicopterController::onStart() {
  ForwardForce = Speed;
  // The rotor nearest the root in the helicopter's own hierarchy is the main one, whatever the
  // scene named.
  if (auto* rotor = gameObject().getComponentInChildren<HeliRotorController>(true))
    MainRotorController = rotor;
}

void HelicopterController::onFixedStep() {
  InputProcess();
  LiftProcess();
  MoveProcess();
  TiltProcess();
  ConsumeFuel();
}

bool HelicopterController::finite(Vec3 v, const char* what) {
  if (std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) return true;
  if (!reportedNonFinite_) {
    reportedNonFinite_ = true;
    log().warning(gameObject().path() + ": HelicopterController: a " + what +
                  " that is not a finite number was held back from the physics");
  }
  return false;
}

void HelicopterController::InputProcess() {
  const ControllerType scheme = HelicopterSystemManager::Instance->controllerType;
  if (scheme == ControllerType::KeyboardMouse) {
    if (!IsOnGround) hMove = {input().axis("Horizontal"), input().axis("Vertical")};
    Slider& engine = *GameCanvas::Instance->slider_Propeller;
    if (input().key("Space"))
      engine.setValue(engine.value() + 1.0f);
    else if (input().key("LeftShift"))
      engine.setValue(engine.value() - 2.0f);
  } else if (scheme == ControllerType::Mobile) {
    if (IsOnGround)
      hMove = {0, 0};
    else
      hMove = {SimpleJoystick::Instance->HorizontalValue, SimpleJoystick::Instance->VerticalValue};
  }
}

void HelicopterController::LiftProcess() {
  Transform& root = transform();
  Vec3 down = root.transformDirection(Vec3::down());
  down = down.length() < 0.00001f ? Vec3::zero() : down.normalized();
  if (auto hit = services().physics().raycast(root.position(), down, 300.0f, GroundMaskLayer)) {
    distanceToGround = hit->distance;
    pointToGround = hit->point;
  }
  Rigidbody& body = *HelicopterModel;
  const Vec3 at = body.transform().position();
  // Lift fades out toward EffectiveHeight; with EffectiveHeight 0 it is all or nothing at y = 0.
  const float t = clamp01(1.0f - clamp01(at.y / EffectiveHeight));
  const float upForce = lerpUnclamped(0.0f, body.mass() * EngineForce(), t);
  if (HelicopterSystemManager::Instance->gameType == HelicopterGameType::Simulator) {
    const Vec3 lift{0, upForce, 0};
    if (finite(lift, "lift force")) body.addRelativeForce(lift);
    return;
  }
  float targetHeight = 0.0f;
  if (upForce < 6.0f) {
    body.setUseGravity(true);
  } else {
    body.setUseGravity(false);
    targetHeight = 3.0f * upForce;
  }
  const Vec3 next = Vec3::lerpUnclamped(at, {at.x, targetHeight, at.z}, 0.005f);
  if (finite(next, "position")) body.transform().setPosition(next);
}

void HelicopterController::MoveProcess() {
  const float x = hMove.x, y = hMove.y;
  const float turn =
      TurnForce * lerp(x, x * (turnTiltForcePercent - std::fabs(y)), clamp01(std::max(y, 0.0f)));
  hTurn = lerp(hTurn, turn, clamp01(time().fixedDeltaTime() * TurnForce));
  Rigidbody& body = *HelicopterModel;
  const Vec3 torque{0, hTurn * body.mass(), 0};
  if (finite(torque, "torque")) body.addRelativeTorque(torque);
  const Vec3 thrust{0, 0, std::max(0.0f, ForwardForce * y * body.mass())};
  if (finite(thrust, "thrust")) body.addRelativeForce(thrust);
}

void HelicopterController::TiltProcess() {
  const float dt = time().deltaTime();
  hTilt.x = lerp(hTilt.x, hMove.x * TurnTiltForce, clamp01(dt));
  hTilt.y = lerp(hTilt.y, hMove.y * ForwardTiltForce, clamp01(dt));
  Transform& body = HelicopterModel->transform();
  const Vec3 angles{hTilt.y, body.localEulerAngles().y, -hTilt.x};
  if (finite(angles, "tilt")) body.setLocalEulerAngles(angles);
}

void HelicopterController::ConsumeFuel() {
  Gasoline& tank = *Gasoline::Instance;
  Rigidbody& body = *HelicopterModel;
  if (tank.CurrentFuel > 0.0f && EngineForce() > 5.0f) {
    tank.CurrentFuel -= EngineForce() * time().fixedDeltaTime() * tank.FuelConsumptionRate;
    body.setDrag(1.0f);
  } else if (tank.CurrentFuel > 0.0f) {
    body.setDrag(0.5f);
  } else {
    // Dry: the engine winds down by 2.5 % a step and the slider follows it down.
    setEngineForce(EngineForce() + (0.0f - EngineForce()) * 0.025f);
    GameCanvas::Instance->slider_Propeller->setValueWithoutNotify(EngineForce());
    body.setDrag(0.0f);
  }
}

void HelicopterController::setEngineForce(float value) {
  MainRotorController->setRotarSpeed(clamp(value * 80.0f, 0.0f, 3000.0f));
  SubRotorController->setRotarSpeed(clamp(value * 40.0f, 0.0f, 3000.0f));
  audioSource->pitch = clamp(value / 40.0f, 0.0f, 1.2f);
  _engineForce = value;
}

void HelicopterController::MotorUpdate(float power) {
  if (Gasoline::Instance->CurrentFuel > 0.0f) {
    lastheight = 0.0f;
    const float v = EffectiveHeight < 200.0f ? power : 200.0f;
    if (v > 10.0f) {
      GameManger::instance->thumb->setActive(false);
      EffectiveHeight = power;
      TakeOff->stop();
      TakeOff->play();
      Hitground->stop();
    } else {
      EffectiveHeight = 0.0f;
      TakeOff->stop();
      Hitground->play();
    }
    setEngineForce(power * 0.25f);
    Particle_Motor_Left->play();
    Particle_Motor_Right->play();
  }
  const float now = static_cast<float>(time().time());
  if (now - lastAudioTime >= audioCooldown) {
    TakeOff->play();
    lastAudioTime = now;
  }
}

void HelicopterController::speedMode(float forward, float consumption) {
  ForwardForce = forward;
  Gasoline::Instance->FuelConsumptionRate = consumption;
}

void HelicopterController::Speed1x() { speedMode(10.0f, 0.09f); }
void HelicopterController::Speed2x() { speedMode(20.0f, 0.18f); }
void HelicopterController::Speed3x() { speedMode(30.0f, 0.27f); }

void HelicopterController::GetDamage(int Damage) {
  Health -= static_cast<float>(Damage);
  if (Health <= 0.0f) {
    Gasoline::Instance->CurrentFuel = 0.0f;
    GameCanvas::Instance->GasolineUI->setActive(false);
  }
}

void HelicopterController::onCollisionEnter(const Collision& collision) {
  if (collision.collider && collision.collider->compareTag("Ground")) IsOnGround = true;
  if (Gasoline::Instance->CurrentFuel == 0.0f) ExplodeHelicopter();
}

void HelicopterController::onCollisionExit(const Collision&) { IsOnGround = false; }

void HelicopterController::ExplodeHelicopter() {
  // One wreck, one failure: contacts go on arriving in the 0.1 s before the body is gone.
  if (exploded_) return;
  exploded_ = true;
  HelicopterSystemManager& setup = *HelicopterSystemManager::Instance;
  if (setup.cameraFPS && setup.cameraFPS->activeSelf()) {
    setup.cameraFPS->setActive(false);
    setup.cameraTPS->setActive(true);
  }
  scenes().instantiate(HelicopterExplosionParticle, transform().position(), Quat::identity());
  log().info("Helicopter Destroyed");
  GameManger& mission = *GameManger::instance;
  mission.RCCCANVES->setActive(true);
  if (auto* canvas = mission.RCCCANVES->getComponent<Canvas>()) canvas->setEnabled(true);
  mission.Fail();
  GameCanvas::Instance->Hide_GameUI();
  scenes().destroy(gameObject(), 0.1f);
}
