/*
 * Prints what the vehicle and the physics report while level 0 or a small hand-written scene runs.
 * The tests hold no expectations, so their result is the printed text, to be read by a person.
 * Those on the real scene share one order: let the intro run 3.5 s, skip it, usually wait for the
 * vehicle to settle, then press the throttle or cast rays. The hand-written scenes rebuild the
 * same kind of vehicle with fewer parts around it, so their speeds can be set against the level's.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include "mission/GameManger.h"
#include "support/Mission.h"
using namespace rm;
TEST(Probe, Level0) {
  test::Mission m(0);
  m.seconds(3.5);
  m.click("HUD/SkipButton");
  m.seconds(1.2);
  // The axis stays at 1 until it is changed, so the throttle is down for all 30 samples, one per
  // simulated second.
  m.engine().input().setAxis("Vertical", 1);
  for (int i = 0; i < 30; ++i) {
    m.seconds(1);
    auto p = m.object("Vehicles/Ambulance").transform().position();
    auto* vc = m.object("Vehicles/Ambulance").getComponent<VehicleController>();
    std::printf("t=%d pos=%.1f %.1f %.1f speed=%.1f active=%d pannels=%d\n", i, p.x, p.y, p.z, vc->speed(),
                m.active("Vehicles/Ambulance"), m.active("HUD/Pannels"));
  }
  for (auto& l : m.log().history()) std::printf("LOG %s\n", l.text.c_str());
}
TEST(Probe, Level0Body) {
  test::Mission m(0);
  m.seconds(3.5);
  m.click("HUD/SkipButton");
  m.seconds(1.2);
  auto& car = m.object("Vehicles/Ambulance");
  auto* rb = car.getComponent<Rigidbody>();
  auto* vc = car.getComponent<VehicleController>();
  // Prints the registered player vehicle next to the component found in the scene. Input meant for
  // the player can be expected to move this vehicle only if the two pointers match.
  std::printf("rb link=%p vc link=%p player=%p vc=%p mass=%f kin=%d\n", rb->link, vc->link,
              (void*)m.engine().vehicles().playerVehicle(), (void*)vc, rb->mass(), rb->isKinematic());
  m.engine().input().setAxis("Vertical", 1);
  m.seconds(2);
  std::printf("vel=%f %f %f speed=%f\n", rb->velocity().x, rb->velocity().y, rb->velocity().z, vc->speed());
}
#include "engine/physics/VehicleSystem.h"
TEST(Probe, Level0Wheels) {
  test::Mission m(0);
  m.seconds(3.5);
  m.click("HUD/SkipButton");
  m.seconds(1.2);
  auto& car = m.object("Vehicles/Ambulance");
  auto* vc = car.getComponent<VehicleController>();
  // The link is an untyped pointer, so the cast checks nothing. It needs a controller that the
  // vehicle system has already attached to.
  auto* d = static_cast<engine::VehicleSystem::Drive*>(vc->link);
  std::printf("car=%p boat=%p\n", (void*)d->car.get(), (void*)d->boat.get());
  // A drive may hold a car or a boat. Wheels and settings are read only when the car is there.
  if (d->car) {
    for (int i = 0; i < d->car->wheelCount(); ++i) {
      auto p = d->car->wheelPose(i);
      std::printf("wheel %d contact=%d pos=%.2f %.2f %.2f\n", i, d->car->wheelInContact(i), p.position.x, p.position.y, p.position.z);
    }
    std::printf("torque=%f max=%f\n", d->car->settings().engineTorque, d->car->settings().maxSpeedKmh);
  }
}
TEST(Probe, Level0Fall) {
  test::Mission m(0);
  m.seconds(3.5);
  m.click("HUD/SkipButton");
  auto& car = m.object("Vehicles/Ambulance");
  for (int i = 0; i < 90; ++i) {
    m.frames(1);
    // The && binds tighter than the ||, so this prints each tenth frame and also frames 56 to 69
    // one by one.
    if (i % 10 == 0 || i > 55 && i < 70) {
      auto* rb = car.getComponent<Rigidbody>();
      std::printf("f=%d active=%d y=%.3f vy=%.3f link=%p\n", i, car.activeInHierarchy(), car.transform().position().y, rb->velocity().y, rb->link);
    }
  }
}
TEST(Probe, Level0Drive) {
  test::Mission m(0);
  m.seconds(3.5);
  m.click("HUD/SkipButton");
  m.seconds(1.5);
  auto& car = m.object("Vehicles/Ambulance");
  auto* vc = car.getComponent<VehicleController>();
  m.engine().input().setAxis("Vertical", 1);
  for (int i = 0; i < 20; ++i) {
    // Samples single frames, since a wheel can lose and regain contact within a few of them.
    m.frames(1);
    // Fetches the drive anew in each frame. If it were rebuilt in between, the printed car pointer
    // or the body's index and generation could show it.
    auto* d = static_cast<engine::VehicleSystem::Drive*>(vc->link);
    std::printf("f=%d car=%p body=%u/%u contact=%d%d%d%d y=%.3f\n", i, (void*)d->car.get(), d->body.index, d->body.generation,
                d->car->wheelInContact(0), d->car->wheelInContact(1), d->car->wheelInContact(2), d->car->wheelInContact(3),
                car.transform().position().y);
  }
}
TEST(Probe, Level0Below) {
  test::Mission m(0);
  m.seconds(3.5);
  m.click("HUD/SkipButton");
  m.seconds(1.5);
  auto& car = m.object("Vehicles/Ambulance");
  Vec3 p = car.transform().position();
  for (float x : {-0.85f, 0.0f, 0.85f}) {
    // Casts down from three points across the front. The offset is added in world axes, so it
    // matches the vehicle's own left and right only while the vehicle is not turned. The start
    // lies 0.5 above the vehicle's origin, so a distance of 0.5 means ground level with that
    // origin.
    auto hit = m.engine().physics().raycast(p + Vec3{x, 0.5f, 1.35f}, Vec3::down(), 5.0f, 0xFFFFFFFFu, true);
    std::printf("x=%.2f hit=%s d=%.3f pt.y=%.3f\n", x, hit ? hit->gameObject->path().c_str() : "none", hit ? hit->distance : -1, hit ? hit->point.y : 0);
  }
}
#include "support/TestGame.h"
TEST(Probe, BoxGround) {
  // Each variant changes one thing from the one before: the ground's collider, then the vehicle's
  // layer, then a parent object. A drop in speed between two lines points to that one change.
  for (const char* variant : {"plane", "box", "boxPlayer", "boxChild"}) {
    std::string v = variant;
    std::string ground = v == "plane" ? R"({"name": "Ground", "components": [{"type": "PlaneCollider"}]})"
                                      : R"({"name": "Ground", "position": [0, -0.6, 0], "scale": [400, 1, 400], "components": [{"type": "BoxCollider"}]})";
    std::string layer = v == "boxPlayer" || v == "boxChild" ? R"("layer": "Player",)" : "";
    std::string car = std::string(R"({"name": "Car", )") + layer + R"( "position": [0, 0.6, 0], "components": [
      {"type": "Rigidbody", "mass": 1500, "drag": 0.05},
      {"type": "BoxCollider", "size": [1.8, 0.8, 4.2], "center": [0, 0.5, 0]},
      {"type": "VehicleController", "engineTorque": 50, "maxSpeed": 60}]})";
    // The parent changes the object's path, which is why the lookup below needs two forms.
    if (v == "boxChild") car = R"({"name": "Vehicles", "children": [)" + car + "]}";
    test::TestGame game("S", R"({"objects": [)" + ground + "," + car + "]}");
    game.start("S");
    auto* vc = v == "boxChild" ? &game.component<VehicleController>("Vehicles/Car") : &game.component<VehicleController>("Car");
    game.engine().vehicles().registerPlayerVehicle(vc);
    // Sixty frames of 0.02 s let the vehicle settle for 1.2 s, and the next hundred give it 2 s of
    // throttle.
    game.frames(60, 0.02f);
    game.engine().input().setAxis("Vertical", 1);
    game.frames(100, 0.02f);
    std::printf("%s speed=%.1f\n", variant, vc->speed());
  }
}
TEST(Probe, Level0Ray) {
  test::Mission m(0);
  m.seconds(3.5);
  m.click("HUD/SkipButton");
  m.seconds(1.5);
  auto& car = m.object("Vehicles/Ambulance");
  auto& w = m.host->physics.world();
  // Goes through the vehicle's transform, so the start point turns and tilts with it, unlike the
  // world offset in the test above that casts three rays.
  Vec3 hp = car.transform().transformPoint({-0.85f, 0.1f, 1.35f});
  // Asks the physics world directly, below the engine's own raycast. The ray is only 0.68 long, so
  // ground further down prints as no hit with a distance of -1.
  auto hit = w.raycast(hp, Vec3::down(), 0.68f, 0xFFFFFFFFu, false);
  std::printf("hp=%.3f %.3f %.3f hit=%d d=%.3f bodies=%zu\n", hp.x, hp.y, hp.z, (bool)hit, hit ? hit->distance : -1.f, w.bodyCount());
  auto* rb = car.getComponent<Rigidbody>();
  auto id = m.host->physics.bodyOf(*rb);
  std::printf("mass=%f kin=%d layer=%d grav=%d drag=%f\n", w.mass(id), w.isKinematic(id), w.layer(id), w.usesGravity(id), w.linearDrag(id));
  for (int i = 0; i < 5; ++i) {
    // The pose is read before the frame is run, so the first line is the state at rest and the
    // five lines span four frames.
    auto p = w.pose(id);
    std::printf("pose y=%.4f vel=%.4f\n", p.position.y, w.velocity(id).y);
    m.frames(1);
  }
}
TEST(Probe, LateActivation) {
  test::TestGame game("S", R"({"objects": [
    {"name": "Level", "active": false, "children": [{"name": "Ground", "position": [0, -0.6, 0], "scale": [400, 1, 400], "components": [{"type": "BoxCollider"}]}]},
    {"name": "Car", "active": false, "position": [0, 0.6, 0], "components": [
      {"type": "Rigidbody", "mass": 1500, "drag": 0.05},
      {"type": "BoxCollider", "size": [1.8, 0.8, 4.2], "center": [0, 0.5, 0]},
      {"type": "VehicleController", "engineTorque": 50, "maxSpeed": 60}]}]})");
  game.start("S");
  auto* vc = &game.component<VehicleController>("Car");
  // Registers the vehicle while its object is still inactive, so the later activation has to work
  // for a player vehicle that is already known.
  game.engine().vehicles().registerPlayerVehicle(vc);
  game.frames(5, 1.0f/60);
  // The ground comes first and gets 100 frames before the vehicle appears. Activated the other way
  // round, the vehicle would have nothing beneath it to land on.
  game.find("Level")->setActive(true);
  game.frames(100, 1.0f/60);
  game.find("Car")->setActive(true);
  // One second to settle on the ground, then 200 frames, about 3.3 s, of throttle before the speed
  // is printed.
  game.frames(60, 1.0f/60);
  game.engine().input().setAxis("Vertical", 1);
  game.frames(200, 1.0f/60);
  std::printf("late speed=%.1f\n", vc->speed());
}
TEST(Probe, Level0Layers) {
  test::Mission m(0);
  m.seconds(3.5);
  m.click("HUD/SkipButton");
  m.seconds(1.5);
  auto& w = m.host->physics.world();
  std::printf("8-0 collide=%d\n", w.layersCollide(8, 0));
  auto& car = m.object("Vehicles/Ambulance");
  Vec3 hp = car.transform().transformPoint({-0.85f, 0.1f, 1.35f});
  auto hit = w.raycast(hp, Vec3::down(), 0.68f, 0xFFFFFFFFu, false);
  // The hit's user pointer is taken to be the link of the physics system, which leads back to the
  // game object. This needs a hit, as the result is dereferenced without a test; a link without an
  // owner prints as a question mark.
  auto* link = static_cast<engine::PhysicsSystem::Link*>(hit->user);
  std::printf("hit user=%p owner=%s kin=%d trig=%d layer=%d\n", hit->user, link && link->owner ? link->owner->gameObject().path().c_str() : "?", w.isKinematic(hit->body), w.isTrigger(hit->body), w.layer(hit->body));
}
