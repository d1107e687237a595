/*
 * Flies the helicopter in five stages per physics step: read the controls, lift, push and turn,
 * tilt, burn fuel. The stick goes into hMove, which the move and tilt stages read, so input comes
 * first. Engine power takes a longer way: the slider's change event reaches MotorUpdate through
 * the HUD, and that sets the EffectiveHeight and engine force used by the lift and fuel stages. An
 * empty tank also stands for a lost helicopter: GetDamage empties it, ConsumeFuel lets the engine
 * run down, and the next contact leads to ExplodeHelicopter.
 */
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
  // GetDamage lowers Health itself, so the full value is kept here.
  TotalHealth = Health;
}

void HelicopterController::onStart() {
  // Overrides a ForwardForce given by the scene; Speed1x to Speed3x replace it later.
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
  // One flag serves all the quantities checked, so a value that stays bad is logged once and not
  // at every step.
  if (!reportedNonFinite_) {
    reportedNonFinite_ = true;
    log().warning(gameObject().path() + ": HelicopterController: a " + what +
                  " that is not a finite number was held back from the physics");
  }
  return false;
}

Slider* HelicopterController::engineSlider() {
  GameCanvas* hud = have_(GameCanvas::Instance, "GameCanvas.Instance", *this);
  return hud ? have_(hud->slider_Propeller, "GameCanvas.slider_Propeller", *this) : nullptr;
}

void HelicopterController::InputProcess() {
  HelicopterSystemManager* setup =
      have_(HelicopterSystemManager::Instance, "HelicopterSystemManager.Instance", *this);
  if (!setup) return;
  if (setup->controllerType == ControllerType::KeyboardMouse) {
    if (!IsOnGround) hMove = {input().axis("Horizontal"), input().axis("Vertical")};
    // The engine climbs by 1 a step and drops by 2. Space is tested first, so with both keys held
    // it climbs.
    Slider* engine = engineSlider();
    if (!engine) return;
    // The slider's change event carries the new value to MotorUpdate (through the HUD).
    // A gamepad's A presses Space; its B lowers the engine as Left Shift does.
    if (input().key("Space"))
      engine->setValue(engine->value() + 1.0f);
    else if (input().key("LeftShift") || input().key("GamepadB"))
      engine->setValue(engine->value() - 2.0f);
  } else if (setup->controllerType == ControllerType::Mobile) {
    SimpleJoystick* stick = have_(SimpleJoystick::Instance, "SimpleJoystick.Instance", *this);
    if (IsOnGround || !stick)
      hMove = {0, 0};
    else
      hMove = {stick->HorizontalValue, stick->VerticalValue};
  }
}

void HelicopterController::LiftProcess() {
  Rigidbody* body = have_(HelicopterModel, "HelicopterModel", *this);
  if (!body) return;
  Transform& root = transform();
  Vec3 down = root.transformDirection(Vec3::down());
  down = down.length() < 0.00001f ? Vec3::zero() : down.normalized();
  // The ray follows the helicopter's own down, so in a bank the distance is longer than the height
  // over flat ground. A miss within 300 units keeps the last distance and point.
  if (auto hit = services().physics().raycast(root.position(), down, 300.0f, GroundMaskLayer)) {
    distanceToGround = hit->distance;
    pointToGround = hit->point;
  }
  const Vec3 at = body->transform().position();
  // Lift fades out toward EffectiveHeight; with EffectiveHeight 0 it is all or nothing at y = 0.
  const float t = clamp01(1.0f - clamp01(at.y / EffectiveHeight));
  // For example, a slider at 40 gives EffectiveHeight 40 and engine force 10. A body of mass 100
  // at y = 10 then has t = 0.75 and gets 750; at y = 40 it gets nothing.
  const float upForce = lerpUnclamped(0.0f, body->mass() * EngineForce(), t);
  const HelicopterSystemManager* setup = HelicopterSystemManager::Instance.get();
  if (setup && setup->gameType == HelicopterGameType::Simulator) {
    // The force is relative to the body, so a tilted helicopter is also drawn the way its top
    // leans.
    const Vec3 lift{0, upForce, 0};
    if (finite(lift, "lift force")) body->addRelativeForce(lift);
    return;
  }
  // Arcade: the body is drawn toward a height that the lift sets, without gravity while it lifts.
  float targetHeight = 0.0f;
  // Too little lift to fly: gravity comes back on and the target height stays 0.
  if (upForce < 6.0f) {
    body->setUseGravity(true);
  } else {
    body->setUseGravity(false);
    targetHeight = 3.0f * upForce;
  }
  // Covers 0.5 % of the gap each step: with a lift of 20 the target is 60, and a body at y = 40
  // rises by 0.1. The lift shrinks with height and pulls the target down with it, so the climb
  // levels out.
  const Vec3 next = Vec3::lerpUnclamped(at, {at.x, targetHeight, at.z}, 0.005f);
  if (finite(next, "position")) body->transform().setPosition(next);
}

void HelicopterController::MoveProcess() {
  Rigidbody* body = have_(HelicopterModel, "HelicopterModel", *this);
  if (!body) return;
  // With turnTiltForcePercent 1 and the stick fully sideways, half forward leaves 0.75 of
  // TurnForce and full forward none. A y of 0 or less leaves the turn whole.
  const float x = hMove.x, y = hMove.y;
  // Forward stick takes away from the turn.
  const float turn =
      TurnForce * lerp(x, x * (turnTiltForcePercent - std::fabs(y)), clamp01(std::max(y, 0.0f)));
  // TurnForce sets the pace of the turn as well as its size: at 3, a 0.02 s step closes 6 % of the
  // gap. The clamp keeps a large value from overshooting.
  hTurn = lerp(hTurn, turn, clamp01(time().fixedDeltaTime() * TurnForce));
  const Vec3 torque{0, hTurn * body->mass(), 0};
  if (finite(torque, "torque")) body->addRelativeTorque(torque);
  // Pulling the stick back tilts the nose up but gives no thrust.
  const Vec3 thrust{0, 0, std::max(0.0f, ForwardForce * y * body->mass())};
  // The mass cancels out, so the acceleration doesn't depend on it: a ForwardForce of 20 at half
  // stick gives 10.
  if (finite(thrust, "thrust")) body->addRelativeForce(thrust);
}

void HelicopterController::TiltProcess() {
  Rigidbody* body = have_(HelicopterModel, "HelicopterModel", *this);
  if (!body) return;
  const float dt = time().deltaTime();
  // The tilt eases toward the stick's angle and, with the stick released, back to level by the
  // same share of the gap.
  hTilt.x = lerp(hTilt.x, hMove.x * TurnTiltForce, clamp01(dt));
  hTilt.y = lerp(hTilt.y, hMove.y * ForwardTiltForce, clamp01(dt));
  // Pitch and roll come from the stick alone; the yaw is what the torque made of it.
  Transform& t = body->transform();
  // These are absolute angles, so pitch or roll that a collision gave the body is overwritten
  // here.
  const Vec3 angles{hTilt.y, t.localEulerAngles().y, -hTilt.x};
  if (finite(angles, "tilt")) t.setLocalEulerAngles(angles);
}

void HelicopterController::ConsumeFuel() {
  Gasoline* tank = have_(Gasoline::Instance, "Gasoline.Instance", *this);
  Rigidbody* body = have_(HelicopterModel, "HelicopterModel", *this);
  if (!tank || !body) return;
  // A force above 5 means a slider above 20; at or below that the engine burns nothing and the
  // drag is halved.
  if (tank->CurrentFuel > 0.0f && EngineForce() > 5.0f) {
    // At force 10 and a rate of 0.09 this burns 0.9 units a second, so 100 units last about 111 s.
    // The last step can take the level below zero; Gasoline's own step brings it back to 0.
    tank->CurrentFuel -= EngineForce() * time().fixedDeltaTime() * tank->FuelConsumptionRate;
    body->setDrag(1.0f);
  } else if (tank->CurrentFuel > 0.0f) {
    body->setDrag(0.5f);
  } else {
    // Dry: the engine winds down by 2.5 % a step and the slider follows it down.
    setEngineForce(EngineForce() + (0.0f - EngineForce()) * 0.025f);
    // Set without notice, because a change event would lead to MotorUpdate, which plays TakeOff
    // even on an empty tank. After 100 such steps about 8 % of the force is left.
    if (Slider* engine = engineSlider()) engine->setValueWithoutNotify(EngineForce());
    body->setDrag(0.0f);
  }
}

// Rotor speeds and engine pitch are derived here, so the force should change only through this
// method. Force 10 gives 800 and 400 degrees per second and a pitch of 0.25; the main rotor
// reaches its limit at 37.5. A missing part is skipped and the force is stored all the same.
void HelicopterController::setEngineForce(float value) {
  if (auto* rotor = have_(MainRotorController, "MainRotorController", *this))
    rotor->setRotarSpeed(clamp(value * 80.0f, 0.0f, 3000.0f));
  if (auto* rotor = have_(SubRotorController, "SubRotorController", *this))
    rotor->setRotarSpeed(clamp(value * 40.0f, 0.0f, 3000.0f));
  if (auto* hum = have_(audioSource, "audioSource", *this)) hum->pitch = clamp(value / 40.0f, 0.0f, 1.2f);
  _engineForce = value;
}

void HelicopterController::MotorUpdate(float power) {
  Gasoline* tank = have_(Gasoline::Instance, "Gasoline.Instance", *this);
  if (tank && tank->CurrentFuel > 0.0f) {
    lastheight = 0.0f;
    // At 200 or more the ceiling is out of the slider's reach: the next command always flies.
    const float v = EffectiveHeight < 200.0f ? power : 200.0f;
    AudioSource* rotor = have_(TakeOff, "TakeOff", *this);
    AudioSource* idle = have_(Hitground, "Hitground", *this);
    if (v > 10.0f) {
      if (GameManger* mission = have_(GameManger::instance, "GameManger.instance", *this))
        if (GameObject* hint = have_(mission->thumb, "GameManger.thumb", *this)) hint->setActive(false);
      EffectiveHeight = power;
      if (rotor) {
        rotor->stop();
        rotor->play();
      }
      if (idle) idle->stop();
    } else {
      // No ceiling means no lift above y = 0, yet the engine still turns: power 8 gives force 2
      // and a main rotor at 160 degrees per second.
      EffectiveHeight = 0.0f;
      if (rotor) rotor->stop();
      if (idle) idle->play();
    }
    setEngineForce(power * 0.25f);
    if (auto* exhaust = have_(Particle_Motor_Left, "Particle_Motor_Left", *this)) exhaust->play();
    if (auto* exhaust = have_(Particle_Motor_Right, "Particle_Motor_Right", *this)) exhaust->play();
  }
  // Runs with an empty tank too, at most once per audioCooldown seconds.
  const float now = static_cast<float>(time().time());
  if (now - lastAudioTime >= audioCooldown) {
    if (auto* rotor = have_(TakeOff, "TakeOff", *this)) rotor->play();
    lastAudioTime = now;
  }
}

// Thrust and consumption rise together, so 3x has three times the push of 1x and burns three times
// as much. The tank must exist, as it is used without a check.
void HelicopterController::speedMode(float forward, float consumption) {
  ForwardForce = forward;
  Gasoline::Instance->FuelConsumptionRate = consumption;
}

void HelicopterController::Speed1x() { speedMode(10.0f, 0.09f); }
void HelicopterController::Speed2x() { speedMode(20.0f, 0.18f); }
void HelicopterController::Speed3x() { speedMode(30.0f, 0.27f); }

void HelicopterController::GetDamage(int Damage) {
  Health -= static_cast<float>(Damage);
  // Health may go below zero, and each further hit then empties the tank again, even after a
  // refill.
  if (Health > 0.0f) return;
  // Out of hit points: the tank is emptied, the engine winds down and the next contact is the end.
  Gasoline::Instance->CurrentFuel = 0.0f;
  if (GameCanvas* hud = have_(GameCanvas::Instance, "GameCanvas.Instance", *this))
    if (GameObject* gauge = have_(hud->GasolineUI, "GameCanvas.GasolineUI", *this)) gauge->setActive(false);
}

void HelicopterController::onCollisionEnter(const Collision& collision) {
  // While this is set, InputProcess takes no new stick input.
  if (collision.collider && collision.collider->compareTag("Ground")) IsOnGround = true;
  Gasoline* tank = have_(Gasoline::Instance, "Gasoline.Instance", *this);
  // Contact with anything counts, not just the ground. The exact comparison works because
  // GetDamage writes 0 and Gasoline raises a negative level to 0.
  if (tank && tank->CurrentFuel == 0.0f) ExplodeHelicopter();
}

void HelicopterController::onCollisionExit(const Collision&) { IsOnGround = false; }

void HelicopterController::ExplodeHelicopter() {
  // One wreck, one failure: contacts go on arriving in the 0.1 s before the body is gone.
  if (exploded_) return;
  exploded_ = true;
  // The cockpit camera goes off only if there is an outside camera to take over; otherwise the
  // view stays as it is.
  if (HelicopterSystemManager* setup = HelicopterSystemManager::Instance.get())
    if (setup->cameraFPS && setup->cameraFPS->activeSelf() && setup->cameraTPS) {
      setup->cameraFPS->setActive(false);
      setup->cameraTPS->setActive(true);
    }
  // Spawned as an object of its own, so it outlasts the helicopter destroyed below.
  if (HelicopterExplosionParticle)
    scenes().instantiate(HelicopterExplosionParticle, transform().position(), Quat::identity());
  log().info("Helicopter Destroyed");
  // The mission must exist, whereas its canvas and the HUD may be missing without stopping Fail.
  GameManger& mission = *GameManger::instance;
  if (GameObject* canvas = have_(mission.RCCCANVES, "GameManger.RCCCANVES", *this)) {
    canvas->setActive(true);
    if (auto* c = canvas->getComponent<Canvas>()) c->setEnabled(true);
  }
  mission.Fail();
  if (GameCanvas* hud = have_(GameCanvas::Instance, "GameCanvas.Instance", *this)) {
    if (hud->GameUI) hud->Hide_GameUI();
  }
  scenes().destroy(gameObject(), 0.1f);
}
