/*
 * Picks a target once a frame and fires in the physics step, with nearestTarget as the link
 * between the two. onFrame keeps the closest tagged object that the main camera sees and that lies
 * within the gun's cone, or null. onFixedStep reads the HUD's firing mode and calls one weapon,
 * which checks its own interval and ammunition before it spawns anything. A missile fired with a
 * target is steered by the FireMissile sequence, one move a frame; without a target it gets a
 * single push, as bullets do.
 */
#include "helicopter/GunController.h"

#include <optional>

#include "helicopter/CameraProjection.h"
#include "helicopter/GameCanvas.h"
#include "helicopter/MissileScript.h"

using namespace rm;

Ref<GunController> GunController::Instance;

namespace {

constexpr Color kEmpty{1, 0, 0, 1};
constexpr Color kRefilled{0, 1, 0, 1};
constexpr float kBulletImpulse = 100.0f;
constexpr float kMissileImpulse = 90.0f;
constexpr float kHomingSpeed = 100.0f;  // units per second
constexpr float kHitDistance = 0.3f;

// The first physics body on the object or its children.
Rigidbody& bodyOf(GameObject& object) {
  Rigidbody* body = object.getComponentInChildren<Rigidbody>();
  if (!body) detail::missingComponent(object, typeid(Rigidbody), __FILE__, __LINE__);
  return *body;
}

// A vector this short has no usable direction, and normalizing a zero one would divide by zero.
// Callers get a zero vector, which they can test for or add without moving.
Vec3 directionOrZero(Vec3 v) { return v.length() < 0.00001f ? Vec3{} : v.normalized(); }

}  // namespace

RM_COMPONENT(GunController) {
  t.field("Bullet_Machinegun", &GunController::Bullet_Machinegun);
  t.field("FiringPoint_Machinegun", &GunController::FiringPoint_Machinegun);
  t.field("LastTime_Machinegun_Fire", &GunController::LastTime_Machinegun_Fire);
  t.field("Machinegun_Firing_Interval", &GunController::Machinegun_Firing_Interval);
  t.field("AudioClip_Machinegun_Fire", &GunController::AudioClip_Machinegun_Fire);
  t.field("Bullet_Missile", &GunController::Bullet_Missile);
  t.field("FiringPoints_Missiles", &GunController::FiringPoints_Missiles);
  t.field("LastTime_Missile_Fire", &GunController::LastTime_Missile_Fire);
  t.field("Missile_Firing_Interval", &GunController::Missile_Firing_Interval);
  t.field("Missile_Firing_Point_Index", &GunController::Missile_Firing_Point_Index);
  t.field("AudioClip_Missile_Fire", &GunController::AudioClip_Missile_Fire);
  t.field("Particle_Missile_Firing_Explosion", &GunController::Particle_Missile_Firing_Explosion);
  t.field("Ammo_Machinegun", &GunController::Ammo_Machinegun);
  t.field("Ammo_Missile", &GunController::Ammo_Missile);
  t.field("AudioSource_Gun", &GunController::AudioSource_Gun);
  t.field("targetTag", &GunController::targetTag);
  t.field("launchedFire", &GunController::launchedFire);
  t.field("forwardAngle", &GunController::forwardAngle);
  t.op("Fire_MachineGun", &GunController::Fire_MachineGun);
  t.op("Fire_Missile", &GunController::Fire_Missile);
}

void GunController::onCreate() { Instance = this; }

void GunController::onStart() {
  // The HUD is used here without a null check, so GameCanvas::Instance must be set before this
  // start runs.
  GameCanvas& hud = *GameCanvas::Instance;
  hud.Text_Ammo_Missile->text = std::to_string(Ammo_Missile);
  hud.Text_Ammo_Machinegun->text = std::to_string(Ammo_Machinegun);
}

void GunController::onFrame() {
  GameObject* cameraObject = scenes().findWithTag("MainCamera");
  Camera* camera = cameraObject ? cameraObject->getComponent<Camera>() : nullptr;
  if (!camera) {
    // Between cameras (a cutscene ends, the views switch) there may be none for a frame: the
    // last target stays until one is found again.
    if (!warnedNoCamera_) log().warning("GunController: no camera tagged \"MainCamera\"; the target stays");
    warnedNoCamera_ = true;
    return;
  }
  mainCamera = camera;
  targets = scenes().findAllWithTag("Enemy");
  // Null when nothing qualifies, which makes the next missile fly unguided.
  nearestTarget = GetNearestObject(transform().position(), targets);
}

// Where the camera and the gun stand while a search runs: the same for every object looked at.
struct GunController::Sight {
  Vec3 eye;
  Quat turn;
  Vec2 screen;
  Vec3 gun;
  Vec3 forward;
};

GunController::Sight GunController::sight() const {
  // mainCamera must be set by now; onFrame does that before it searches.
  const Transform& eye = mainCamera->transform();
  return {eye.position(), eye.rotation(), services().screenSize(), transform().position(),
          transform().forward()};
}

bool GunController::visible(const Sight& s, Vec3 at) const {
  const Vec3 p = heli::viewportPoint(*mainCamera, s.eye, s.turn, s.screen, at);
  // The position must fall strictly inside the view, and z > 0 rejects points behind the camera,
  // whose x and y can also land between 0 and 1. Only the object's position is tested, not its
  // size or what stands in between.
  return p.x > 0 && p.x < 1 && p.y > 0 && p.y < 1 && p.z > 0;
}

bool GunController::inFront(Vec3 gun, Vec3 forward, Vec3 at) const {
  const Vec3 direction = directionOrZero(at - gun);
  // An object right at the gun has no direction and counts as straight ahead. Angles between
  // vectors end at 180, so the default forwardAngle of 200 lets every direction through, while 45
  // would keep a cone of 45 degrees around forward.
  const float angle = direction == Vec3{} ? 0.0f : Vec3::angle(forward, direction);
  return angle <= forwardAngle;
}

GameObject* GunController::GetNearestObject(Vec3 referencePosition, const std::vector<GameObject*>& objects) {
  GameObject* nearest = nullptr;
  float best = 0.0f;
  std::optional<Sight> s;
  for (GameObject* obj : objects) {
    if (!obj || obj->destroying()) continue;
    // Taken at the first live object and then reused, so an empty list doesn't touch the camera.
    if (!s) s = sight();
    const Vec3 at = obj->transform().position();
    if (!visible(*s, at) || !inFront(s->gun, s->forward, at)) continue;
    // Squared lengths sort the same way as lengths and save the square root; on a tie the earlier
    // object stays.
    const float d = (at - referencePosition).sqrLength();
    if (!nearest || d < best) {
      nearest = obj;
      best = d;
    }
  }
  return nearest;
}

bool GunController::IsVisibleInCamera(const GameObject& obj) {
  return visible(sight(), obj.transform().position());
}

bool GunController::IsInFront(const GameObject& obj) {
  return inFront(transform().position(), transform().forward(), obj.transform().position());
}

void GunController::onFixedStep() {
  const int mode = GameCanvas::Instance->isFiringUpdate;
  if (mode == -1)
    Fire_Missile();
  else if (mode == 1)
    Fire_MachineGun();
}

void GunController::Fire_MachineGun() {
  const float now = static_cast<float>(time().time());
  // Called every step while the mode is set, so this test makes the rate of fire: with an interval
  // of 0.1, a shot at 2.0 s blocks the next until after 2.1 s.
  if (!(now > LastTime_Machinegun_Fire + Machinegun_Firing_Interval) || Ammo_Machinegun < 1) return;
  LastTime_Machinegun_Fire = now;
  Ammo_Machinegun -= 1;
  Text& text = *GameCanvas::Instance->Text_Ammo_Machinegun;
  text.text = std::to_string(Ammo_Machinegun);
  if (Ammo_Machinegun == 0) text.color = kEmpty;
  AudioSource_Gun->playOneShot(AudioClip_Machinegun_Fire);
  Transform& muzzle = *FiringPoint_Machinegun;
  GameObject& bullet = scenes().instantiate(Bullet_Machinegun, muzzle.position(), Quat::identity());
  bullet.transform().setEulerAngles(muzzle.eulerAngles());
  bodyOf(bullet).addForce(muzzle.forward() * kBulletImpulse, ForceMode::Impulse);
}

void GunController::Fire_Missile() {
  const float now = static_cast<float>(time().time());
  if (!(now > LastTime_Missile_Fire + Missile_Firing_Interval) || Ammo_Missile < 1) return;
  LastTime_Missile_Fire = now;
  // Advanced before use, so from 0 the first missile leaves launcher 1 and the second launcher 0.
  Missile_Firing_Point_Index += 1;
  Ammo_Missile -= 1;
  AudioSource_Gun->playOneShot(AudioClip_Missile_Fire);
  Text& text = *GameCanvas::Instance->Text_Ammo_Missile;
  text.text = std::to_string(Ammo_Missile);
  if (Ammo_Missile == 0) text.color = kEmpty;
  const int p = Missile_Firing_Point_Index % 2;
  Transform& launcher = *FiringPoints_Missiles[p];
  GameObject& rocket = scenes().instantiate(Bullet_Missile, launcher.position(), Quat::identity());
  missile = &rocket;
  if (!nearestTarget) {
    rocket.transform().setEulerAngles(launcher.eulerAngles());
    bodyOf(rocket).addForce(launcher.forward() * kMissileImpulse, ForceMode::Impulse);
    Particle_Missile_Firing_Explosion[p]->play();
    return;
  }
  // Cleared before the chase begins, because FireMissile destroys the rocket once it reads true.
  rocket.require<MissileScript>().hited = false;
  // The target is fixed at launch; a later change of nearestTarget doesn't redirect a missile in
  // flight.
  startSequence(FireMissile(&rocket, &nearestTarget->transform()));
}

// Both handles are tested again after each wait, since either object can be gone by the next
// frame.
Sequence GunController::FireMissile(Ref<GameObject> rocket, Ref<Transform> target) {
  for (;;) {
    if (!rocket) co_return;
    Transform& r = rocket->transform();
    MissileScript& script = rocket->require<MissileScript>();
    // A target knocked out or destroyed is not followed: a missile that struck it goes, one that
    // did not flies on along its last heading under its own physics.
    if (!target || !target->gameObject().activeInHierarchy()) {
      if (script.hited) {
        script.hited = false;
        scenes().destroy(*rocket);
      } else if (Rigidbody* body = rocket->getComponentInChildren<Rigidbody>()) {
        body->setVelocity(r.forward() * kHomingSpeed);
      }
      co_return;
    }
    const Vec3 goal = target->position();
    if (Vec3::distance(goal, r.position()) <= kHitDistance) co_return;
    // Moves the transform directly: 100 units per second over a 0.02 s frame is 2 units. The turn
    // that follows leaves the heading on which the missile flies on if its target is lost.
    r.setPosition(r.position() + directionOrZero(goal - r.position()) * kHomingSpeed * time().deltaTime());
    r.lookAt(goal);
    if (script.hited) {
      script.hited = false;
      scenes().destroy(*rocket);
      co_return;
    }
    co_await nextFrame();
  }
}

// There is no upper limit: 20 plus 10 gives 30. The text stays green until a shot brings the count
// to zero and turns it red.
void GunController::Add_Ammo_MachineGun(int Amount, const std::string& clip) {
  Ammo_Machinegun += Amount;
  Text& text = *GameCanvas::Instance->Text_Ammo_Machinegun;
  text.text = std::to_string(Ammo_Machinegun);
  AudioSource_Gun->playOneShot(clip);
  text.color = kRefilled;
}

void GunController::Add_Ammo_Missile(int Amount, const std::string& clip) {
  Ammo_Missile += Amount;
  Text& text = *GameCanvas::Instance->Text_Ammo_Missile;
  text.text = std::to_string(Ammo_Missile);
  AudioSource_Gun->playOneShot(clip);
  text.color = kRefilled;
}
