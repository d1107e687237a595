// The helicopter's weapons: a machine gun and two missile launchers fired alternately. The HUD's
// fire buttons set the firing mode; each physics step the chosen weapon fires when its interval
// has passed and ammunition is left. Missiles home on the nearest enemy in view, if there is one.
#pragma once

#include <string>
#include <vector>

#include "platform/Game.h"

class GunController : public rm::Behaviour {
 public:
  static rm::Ref<GunController> Instance;

  rm::TemplateRef Bullet_Machinegun;
  rm::Ref<rm::Transform> FiringPoint_Machinegun;
  float LastTime_Machinegun_Fire = 0.0f;
  float Machinegun_Firing_Interval = 0.0f;
  std::string AudioClip_Machinegun_Fire;
  rm::TemplateRef Bullet_Missile;
  rm::Array<rm::Ref<rm::Transform>> FiringPoints_Missiles;
  float LastTime_Missile_Fire = 0.0f;
  float Missile_Firing_Interval = 0.0f;
  int Missile_Firing_Point_Index = 0;
  std::string AudioClip_Missile_Fire;
  rm::Array<rm::Ref<rm::ParticleSystem>> Particle_Missile_Firing_Explosion;
  int Ammo_Machinegun = 240;
  int Ammo_Missile = 20;
  rm::Ref<rm::AudioSource> AudioSource_Gun;
  rm::Ref<rm::GameObject> missile;
  std::string targetTag;  // kept for scene data; targets are the objects tagged "Enemy"
  rm::Ref<rm::GameObject> nearestTarget;
  std::vector<rm::GameObject*> targets;  // this frame's, refreshed before use
  bool launchedFire = false;
  float forwardAngle = 200.0f;
  rm::Ref<rm::Camera> mainCamera;

  void onCreate() override;
  void onStart() override;
  void onFrame() override;
  void onFixedStep() override;

  void Add_Ammo_MachineGun(int Amount, const std::string& clip);
  void Add_Ammo_Missile(int Amount, const std::string& clip);
  rm::GameObject* GetNearestObject(rm::Vec3 referencePosition, const std::vector<rm::GameObject*>& objects);
  bool IsVisibleInCamera(const rm::GameObject& obj);
  bool IsInFront(const rm::GameObject& obj);
  void Fire_MachineGun();
  void Fire_Missile();
  rm::Sequence FireMissile(rm::Ref<rm::GameObject> rocket, rm::Ref<rm::Transform> target);

 private:
  struct Sight;
  Sight sight() const;
  bool visible(const Sight& s, rm::Vec3 at) const;
  bool inFront(rm::Vec3 gun, rm::Vec3 forward, rm::Vec3 at) const;
  bool warnedNoCamera_ = false;
};
