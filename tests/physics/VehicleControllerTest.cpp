// Vehicle controllers in a scene: top speed, reverse permission, drag, the player's controls, the
// chase camera and the boat.
#include <gtest/gtest.h>

#include <string>

#include "platform/Game.h"
#include "support/TestGame.h"

using namespace rm;

namespace {

// The car's limit of 40 is the number the speed tests measure against. The boat starts 0.2 above
// its water line of 10 and 100 to the side of the car, with a limit of 30 of its own.
const char* kScene = R"({"objects": [
  {"name": "Ground", "components": [{"type": "PlaneCollider"}]},
  {"name": "Car", "position": [0, 1, 0], "components": [
    {"type": "Rigidbody", "mass": 1500, "drag": 0.01},
    {"type": "BoxCollider", "size": [1.8, 0.7, 4.2], "center": [0, 0.3, 0]},
    {"type": "VehicleController", "engineTorque": 80, "maxSpeed": 40}]},
  {"name": "Camera", "position": [0, 5, -20], "components": [{"type": "ChaseCamera", "target": "Car", "distance": 6, "height": 2}]},
  {"name": "Boat", "position": [100, 10.2, 0], "components": [
    {"type": "Rigidbody", "mass": 800, "drag": 0.3, "angularDrag": 3},
    {"type": "BoxCollider", "size": [2, 1, 5]},
    {"type": "VehicleController", "boat": true, "waterHeight": 10, "maxSpeed": 30}]}]})";

// Starts the scene and makes the car the player's vehicle, so the input axes reach it. The scene
// has to be started before the car is looked up in it, and 60 frames of 0.02 s give it 1.2 s to
// come to rest before a test drives.
struct Drive {
  test::TestGame game{"S", kScene};
  VehicleController* car = nullptr;
  Drive() {
    game.start("S");
    car = &game.component<VehicleController>("Car");
    game.engine().vehicles().registerPlayerVehicle(car);
    game.frames(60, 0.02f);  // settle on the suspension
  }
  // Holds the throttle axis while stepping the game, and returns the highest speed seen, or the
  // lowest when the throttle is negative. The axis keeps its value afterwards and the scene is not
  // reset, so a second call carries on from the speed and place the first one left.
  float run(float seconds, float throttle) {
    game.engine().input().setAxis("Vertical", throttle);
    // Both start beyond reachable speeds, so the first frame replaces them; a run shorter than one
    // frame would return the start value itself.
    float top = -1e9f, low = 1e9f;
    for (int i = 0; i < static_cast<int>(seconds / 0.02f); ++i) {
      game.frames(1, 0.02f);
      top = std::max(top, car->speed());
      low = std::min(low, car->speed());
    }
    return throttle >= 0 ? top : low;
  }
};

}  // namespace

TEST(VehicleController, ReachesAndHoldsItsTopSpeedWithoutPassingIt) {
  Drive d;
  float top = d.run(15.0f, 1.0f);
  // The highest speed of the whole run may reach 40.8, while the check below reads the speed after
  // the last frame: one catches overshoot, the other a car that fails to hold its limit.
  EXPECT_LE(top, 40.0f * 1.02f);
  EXPECT_NEAR(d.car->speed(), 40.0f, 1.5f);
  // A later speed level takes effect at once.
  d.car->maxSpeed = 55.0f;
  d.run(8.0f, 1.0f);
  EXPECT_NEAR(d.car->speed(), 55.0f, 2.0f);
}

// With a negative throttle, run returns the lowest speed, so a single frame of rolling backwards
// faster than 0.5 fails the first half. The same car then gets permission and must pass 5 in
// reverse.
TEST(VehicleController, ReversesOnlyWhenAllowed) {
  Drive d;
  d.car->canReverse = false;
  EXPECT_GE(d.run(4.0f, -1.0f), -0.5f) << "negative throttle only brakes";
  d.car->canReverse = true;
  EXPECT_LT(d.run(4.0f, -1.0f), -5.0f);
}

TEST(VehicleController, HighDragStopsIt) {
  Drive d;
  d.run(6.0f, 1.0f);
  // Replaces the scene's drag of 0.01 while the car is moving, so the new value has to act on a
  // body already in motion.
  d.game.component<Rigidbody>("Car").setDrag(100.0f);
  d.run(2.0f, 0.0f);
  EXPECT_LT(std::fabs(d.car->speed()), 1.0f);
}

TEST(VehicleController, ChaseCameraFollowsAndOnlyThePlayerIsSteered) {
  Drive d;
  d.run(5.0f, 1.0f);
  Vec3 carAt = d.game.find("Car")->transform().position();
  Vec3 camAt = d.game.find("Camera")->transform().position();
  // Behind by the follow distance plus the lag of a camera easing after a moving car.
  float behind = Vec3::distance({carAt.x, 0, carAt.z}, {camAt.x, 0, camAt.z});
  EXPECT_GT(behind, 5.5f);
  EXPECT_LT(behind, 8.5f);
  // A positive dot product means the car lies on the side the camera looks towards.
  EXPECT_GT(Vec3::dot(d.game.find("Camera")->transform().forward(), carAt - camAt), 0.0f);
  d.game.engine().vehicles().registerPlayerVehicle(nullptr);
  // Clears what the earlier run may have left in the controller, so that only the axis could still
  // drive the car.
  d.car->throttle = 0.0f;
  d.run(6.0f, 1.0f);  // the axis no longer drives it
  // The bound lies just under 38.5, the least the top speed test accepts from a car under full
  // throttle.
  EXPECT_LT(std::fabs(d.car->speed()), 38.0f);
}

TEST(VehicleController, ChaseCameraKeepsItsDistanceFromTheModelsRearAndRoof) {
  // A truck whose model reaches 4 m behind its origin and 2 m above it, and a car that draws
  // nothing: the same distance and height frame each from its own rear and roof.
  test::TestGame game{"S", R"({"objects": [
    {"name": "Ground", "components": [{"type": "PlaneCollider"}]},
    {"name": "Truck", "position": [0, 0.5, 0], "components": [
      {"type": "Rigidbody", "mass": 1500}, {"type": "BoxCollider", "size": [1.8, 0.7, 4.2]},
      {"type": "VehicleController"}],
     "children": [{"name": "Model", "position": [0, 0.75, 0], "scale": [2, 2.5, 8],
                   "components": [{"type": "MeshRenderer", "mesh": "Box"}]},
                  {"name": "Spare", "active": false, "position": [0, 0, -9],
                   "components": [{"type": "MeshRenderer", "mesh": "Box"}]}]},
    {"name": "Car", "position": [30, 0.5, 0], "components": [
      {"type": "Rigidbody", "mass": 1500}, {"type": "BoxCollider", "size": [1.8, 0.7, 4.2]},
      {"type": "VehicleController"}]},
    {"name": "Camera", "components": [{"type": "ChaseCamera", "target": "Truck", "distance": 3, "height": 0.6}]}]})"};
  // The truck's box is scaled to 8 long and 2.5 high and raised by 0.75, so it reaches 8 / 2 = 4
  // back and 0.75 + 2.5 / 2 = 2 up. The inactive spare at z = -9 lies further back and must not
  // count.
  game.start("S");
  auto& chase = game.component<ChaseCamera>("Camera");
  for (const char* target : {"Truck", "Car"}) {
    chase.setTarget(&game.component<VehicleController>(target));
    // Four seconds for the camera to ease into place, also after the switch to the car 30 to the
    // side.
    game.frames(200, 0.02f);
    const Transform& v = game.find(target)->transform();
    const Vec3 cam = game.find("Camera")->transform().position();
    const bool truck = std::string(target) == "Truck";
    // The vehicles face +Z, so behind is the smaller z: 4 + 3 = 7 for the truck, plain 3 for the
    // car without a model.
    EXPECT_NEAR(v.position().z - cam.z, truck ? 4.0f + 3.0f : 3.0f, 0.05f) << target;
    EXPECT_NEAR(cam.y - v.position().y, truck ? 2.0f + 0.6f : 0.6f, 0.05f) << target;
    EXPECT_NEAR(cam.x, v.position().x, 0.05f) << target;
  }
}

TEST(VehicleController, BoatFloatsAndMoves) {
  Drive d;
  auto& boat = d.game.component<VehicleController>("Boat");
  // Set on the controller directly, because the car is the registered vehicle; the zero given to
  // run below is the car's throttle.
  boat.throttle = 1.0f;
  d.run(10.0f, 0.0f);
  Vec3 at = d.game.find("Boat")->transform().position();
  EXPECT_NEAR(at.y, 10.0f, 0.6f) << "floats at the water line";
  EXPECT_GT(boat.speed(), 10.0f);
  EXPECT_LE(boat.speed(), 30.0f * 1.02f);
}

TEST(VehicleController, EachControlSchemeSteersWithItsOwnInput) {
  struct Case {
    ControlType type;
    const char* axis;  // the on-screen input of that scheme; tilt uses the device's acceleration
  };
  for (Case c : {Case{ControlType::TouchButtons, "TouchSteer"},
                 Case{ControlType::SteeringWheel, "WheelSteer"}, Case{ControlType::Tilt, nullptr}}) {
    // A new scene for each scheme, so no steering input or turned car is left over from the one
    // before.
    Drive d;
    d.game.engine().vehicles().setControlType(c.type);
    if (c.axis)
      d.game.engine().input().setAxis(c.axis, 1.0f);
    else
      d.game.engine().input().setAcceleration({0.5f, 0, 0});
    d.run(3.0f, 1.0f);
    // The car starts at x = 0 facing +Z, so a right turn shows as growing x.
    EXPECT_GT(d.game.find("Car")->transform().position().x, 2.0f)
        << "turns right, scheme " << static_cast<int>(c.type);
  }
  // Another scheme's input does nothing.
  Drive d;
  d.game.engine().vehicles().setControlType(ControlType::TouchButtons);
  d.game.engine().input().setAxis("WheelSteer", 1.0f);
  d.run(3.0f, 1.0f);
  EXPECT_NEAR(d.game.find("Car")->transform().position().x, 0.0f, 0.2f);
}
