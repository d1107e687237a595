// The helicopter's flight model, on its root object. Every physics step it reads the stick, lifts
// the body toward the altitude the engine slider asks for (the lift fades out at EffectiveHeight),
// thrusts and yaws it, tilts it with the stick and burns fuel. An empty tank winds the engine down;
// the first contact after that destroys the helicopter and fails the mission.
#pragma once

#include "helicopter/Optional.h"
#include "platform/Game.h"

class HeliRotorController;

class HelicopterController : public rm::Behaviour {
 public:
  static rm::Ref<HelicopterController> Instance;

  float audioCooldown = 160.0f;
  float lastAudioTime = 0.0f;
  rm::Ref<rm::AudioSource> TakeOff;
  rm::Ref<rm::AudioSource> Hitground;
  bool isVirtualJoystick = false;
  float Health = 100.0f;
  float TotalHealth = 100.0f;
  rm::Ref<rm::AudioSource> audioSource;
  rm::Ref<rm::Rigidbody> HelicopterModel;
  rm::Ref<HeliRotorController> MainRotorController;
  rm::Ref<HeliRotorController> SubRotorController;
  uint32_t GroundMaskLayer = 1u;
  float TurnForce = 3.0f;
  float ForwardForce = 30.0f;
  float ForwardTiltForce = 20.0f;
  float TurnTiltForce = 30.0f;
  float EffectiveHeight = 100.0f;
  float Speed = 20.0f;
  float turnTiltForcePercent = 1.5f;
  float turnForcePercent = 1.3f;
  float _engineForce = 0.0f;
  float lastheight = 0.0f;
  rm::Ref<rm::ParticleSystem> Particle_Motor_Left;
  rm::Ref<rm::ParticleSystem> Particle_Motor_Right;
  float distanceToGround = 0.0f;
  rm::Vec3 pointToGround;
  rm::Vec2 hMove;
  rm::Vec2 hTilt;
  float hTurn = 0.0f;
  bool IsOnGround = false;
  rm::TemplateRef HelicopterExplosionParticle;

  float EngineForce() const { return _engineForce; }
  // Spins the rotors and pitches the engine hum with the force.
  void setEngineForce(float value);
  float DistanceToGround() const { return distanceToGround; }
  rm::Vec3 PointToGround() const { return pointToGround; }

  void onCreate() override;
  void onStart() override;
  void onFixedStep() override;
  void onCollisionEnter(const rm::Collision& collision) override;
  void onCollisionExit(const rm::Collision& collision) override;

  // The engine command from the HUD's slider: the altitude to climb to and, quartered, the force.
  void MotorUpdate(float power);
  void Speed1x();
  void Speed2x();
  void Speed3x();
  void GetDamage(int Damage);
  void ExplodeHelicopter();

 private:
  void InputProcess();
  void LiftProcess();
  void MoveProcess();
  void TiltProcess();
  void ConsumeFuel();
  void speedMode(float forward, float consumption);
  rm::Slider* engineSlider();
  // A force, torque or position that is not finite never reaches the physics world.
  bool finite(rm::Vec3 v, const char* what);
  bool reportedNonFinite_ = false;
  bool exploded_ = false;
  OnceReport have_;
};
