// A small combat scene for the helicopter's weapons, enemies, radar and pickups: a stand-in
// helicopter (its flight model switched off and no gravity, so it holds still; its hull is the
// collider tagged "Helicopter" that pickups look for), the HUD's texts, a camera and the
// set-up object, plus whatever a test adds. Projectiles are simple templates of their own.
#pragma once

#include <fstream>
#include <memory>
#include <string>

#include "support/TestGame.h"

namespace rm::test {

// Writes a whole scene as JSON text and passes it to TestGame, so that a test describes only what
// it adds. setup() registers the projectile, hit and icon templates, then builds the fixed objects
// and splices the test's gun fields and extra objects into them. After start() loads the scene, a
// test steps it with frames() and looks at the live objects through named() and at the log through
// count(), errors() and all(). Added objects can refer to the fixed ones by path, for example
// "Heli" or "Cam".
class CombatScene : public TestGame {
 public:
  // `objects` are more scene objects (JSON, comma-separated); `weapons` fields of the GunController.
  explicit CombatScene(const std::string& objects = "", const std::string& weapons = "",
                       Vec2 screen = {1280, 720})
      : TestGame(setup(objects, weapons, screen)) {}

  // Hides the base version to fix the scene name, which must match the key that setup() fills in
  // s.scenes.
  bool start() { return TestGame::start("Combat"); }

  // Joins log lines of every level, for printing when a start fails.
  std::string all() const {
    std::string out;
    for (auto& l : host->log.history()) out += l.text + "\n";
    return out;
  }
  // Frames of one physics step each, so that "per step" can be counted.
  void frames(int n, float dt = 0.02f) { TestGame::frames(n, dt); }
  // Live (not yet removed) objects of that name anywhere in the scene.
  std::vector<GameObject*> named(const std::string& name) {
    // Objects already marked for removal are skipped even while the scene still lists them. The
    // pointers are for use at once: a later frame may destroy what they point to.
    std::vector<GameObject*> out;
    for (GameObject* g : host->engine.sceneManager().allObjects())
      if (g->name() == name && !g->destroying()) out.push_back(g);
    return out;
  }
  // Counts lines equal to the whole text; a line that merely contains it does not count.
  int count(const std::string& line) const {
    int n = 0;
    for (auto& l : host->log.history()) n += l.text == line;
    return n;
  }
  // Returns the text and not a number, so that a comparison with "" prints the offending lines
  // when it fails.
  std::string errors() const {
    std::string out;
    for (auto& l : host->log.history())
      if (l.level == LogLevel::Error) out += l.text + "\n";
    return out;
  }

 private:
  // Static because it runs to produce the base class's argument, before any part of this object
  // exists.
  static Setup setup(const std::string& objects, const std::string& weapons, Vec2 screen) {
    Setup s;
    s.tags = R"(["Enemy", "Missile", "Helicopter", "Ground", "Collapsable"])";
    s.layers = R"({"8": "Player", "9": "Vehicle"})";
    s.screen = screen;
    // Without gravity a shot keeps the line it was fired along, which lets a test work out where
    // it is heading. The same holds for both missiles.
    s.templates["t/Bullet"] = R"({"object": {"name": "Bullet", "components": [
      {"type": "Rigidbody", "mass": 1, "useGravity": false}, {"type": "SphereCollider", "radius": 0.2},
      {"type": "BulletScript", "explosionPrefab": "t/Hit"}]}})";
    s.templates["t/Missile"] =
        R"({"object": {"name": "Missile", "tag": "Missile", "components": [
      {"type": "Rigidbody", "mass": 1.5, "useGravity": false}, {"type": "BoxCollider", "size": [0.4, 0.4, 1.5]},
      {"type": "MissileScript", "explosionPrefab": "t/Hit"}]}})";
    // Shares the "Missile" tag with the player's missile, so isEnemyMissile tells the two apart.
    // The object name differs as well, which lets named() count one side's shots alone.
    s.templates["t/EnemyMissile"] = R"({"object": {"name": "EnemyMissile", "tag": "Missile",
      "components": [{"type": "Rigidbody", "mass": 2, "useGravity": false},
      {"type": "BoxCollider", "size": [0.4, 0.4, 1.5]},
      {"type": "MissileScript", "explosionPrefab": "t/Hit", "isEnemyMissile": true}]}})";
    // Removes itself after a second, so hits do not pile up in a long test.
    s.templates["t/Hit"] = R"({"object": {"name": "Hit", "components": [{"type": "Expire", "seconds": 1}]}})";
    s.templates["t/Icon"] = R"({"object": {"name": "Icon", "components": [
      {"type": "RectTransform", "sizeDelta": [8, 8]}, {"type": "Image"}]}})";
    // References are paths from the scene's root, so renaming or moving an object means changing
    // each path that names it. `weapons` lands after the last GunController field and `objects`
    // after the helicopter; the joining comma is added only when there is text, so neither may
    // begin or end with one. The muzzle works out at (0, 20.5, 2.8) in the world, while the hull,
    // 4.2 long, ends at z = 2.1. The pods, 1.4 to each side, lie outside its half width of 0.9, so
    // shots start clear of the helicopter's own collider.
    s.scenes["Combat"] = R"({"objects": [
      {"name": "Cam", "tag": "MainCamera", "position": [0, 22, -10], "components": [{"type": "Camera"},
        {"type": "Animator", "enabled": false}, {"type": "FrameOverlay", "enabled": false}]},
      {"name": "Setup", "components": [{"type": "HelicopterSystemManager", "cameraType": "Outdoor_TPS",
        "cameraFPS": "CamFps", "cameraTPS": "Cam"}]},
      {"name": "CamFps", "active": false},
      {"name": "HUD", "components": [{"type": "Canvas"}, {"type": "RectTransform"},
        {"type": "GameCanvas", "joystick": "HUD/Joy", "joystickBase": "HUD/Joy", "changejoystick": "HUD/Skin",
         "button_CameraChange": "HUD/CamButton", "Text_Ammo_Machinegun": "HUD/GunAmmo", "Text_Ammo_Missile": "HUD/MissileAmmo",
         "CockpitUI": "HUD/Cockpit", "RadarUI": "HUD/RadarUI", "Text_CurrentFuel": "HUD/Fuel",
         "Slider_CurrentFuel": "HUD/FuelGauge"}],
       "children": [
        {"name": "Joy", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
        {"name": "Skin", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
        {"name": "CamButton", "components": [{"type": "RectTransform"}, {"type": "Button"}]},
        {"name": "GunAmmo", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
        {"name": "MissileAmmo", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
        {"name": "Cockpit", "components": [{"type": "RectTransform"}]},
        {"name": "RadarUI", "components": [{"type": "RectTransform"}]},
        {"name": "Fuel", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
        {"name": "FuelGauge", "components": [{"type": "RectTransform"}, {"type": "Slider", "maxValue": 100}]},
        {"name": "FuelWarning", "components": [{"type": "RectTransform"}]}]},
      {"name": "Heli", "tag": "Player", "layer": "Player", "position": [0, 20, 0], "components": [
        {"type": "Rigidbody", "mass": 1500, "useGravity": false},
        {"type": "HelicopterController", "enabled": false},
        {"type": "Gasoline", "enabled": false, "CurrentFuel": 80, "audioSource_Gasoline": "Heli",
         "FuleWarningImg": "HUD/FuelWarning", "TpsCamera": "Cam"},
        {"type": "AudioSource", "playOnEnable": false}],
       "children": [{"name": "Hull", "tag": "Helicopter", "components": [{"type": "BoxCollider", "size": [1.8, 0.8, 4.2]}]},
        {"name": "Weapons", "components": [
        {"type": "GunController", "Bullet_Machinegun": "t/Bullet", "FiringPoint_Machinegun": "Heli/Weapons/Muzzle",
         "Bullet_Missile": "t/Missile", "FiringPoints_Missiles": ["Heli/Weapons/PodL", "Heli/Weapons/PodR"],
         "Particle_Missile_Firing_Explosion": ["Heli/Weapons/PodL", "Heli/Weapons/PodR"],
         "AudioSource_Gun": "Heli/Weapons", "AudioClip_Machinegun_Fire": "gunshot",
         "AudioClip_Missile_Fire": "missile")" +
                         (weapons.empty() ? "" : ", " + weapons) + R"(},
        {"type": "AudioSource", "playOnEnable": false}],
        "children": [{"name": "Muzzle", "position": [0, 0.5, 2.8]},

          {"name": "PodL", "position": [-1.4, 0.8, 1.3], "components": [{"type": "ParticleSystem", "playOnEnable": false, "burst": 5, "emissionRate": 0}]},
          {"name": "PodR", "position": [1.4, 0.8, 1.3], "components": [{"type": "ParticleSystem", "playOnEnable": false, "burst": 5, "emissionRate": 0}]}]}]})" +
                         (objects.empty() ? "" : ", " + objects) + "]}";
    return s;
  }
};

}  // namespace rm::test
