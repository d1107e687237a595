// Pickups and the refuel animation's hooks in a loaded scene.
#include <gtest/gtest.h>

#include "helicopter/CombatScene.h"
#include "helicopter/GasolinRefil.h"
#include "helicopter/Gasoline.h"
#include "helicopter/GunController.h"

using namespace rm;

// The pickups sit at the height the helicopter is moved through, 10 units apart with a trigger
// radius of 3. Rounds spans z 7 to 13 and Fuel 17 to 23, so each stop of the loop below has its
// centre in just one of them.
TEST(Pickups, AddAmmunitionAndFuelOnlyForTheHelicopter) {
  auto pickup = [](const std::string& name, const std::string& type, int amount, float z) {
    return R"({"name": ")" + name + R"(", "position": [0, 20, )" + std::to_string(z) +
           R"(], "components": [{"type": "SphereCollider", "radius": 3, "isTrigger": true},
           {"type": "CollactableScript", "collactableType": ")" +
           type + R"(", "Amount": )" + std::to_string(amount) + R"(, "audioClip": "pickup"}]})";
  };
  // The gun starts with no rounds, so the "50" read at the end comes wholly from the pickup. The
  // crate has a body and a collider, which lets it touch a trigger, and being kinematic it stays
  // where the test puts it.
  test::CombatScene game(
      pickup("Rounds", "AmmoMachinegun", 50, 10) + ", " + pickup("Fuel", "Gasoline", 40, 20) + ", " +
          pickup("Rockets", "AmmoMissile", 4, 30) + R"(, {"name": "Crate", "position": [0, 20, 40],
        "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider"}]})",
      R"("Ammo_Machinegun": 0)");
  ASSERT_TRUE(game.start()) << game.all();
  game.frames(2);
  Transform& heli = game.find("Heli")->transform();
  // Something else touching a pickup leaves it where it is.
  game.find("Crate")->transform().setPosition({0, 20, 10});
  // Setting the position only moves the object; the contact is noticed while the following frames
  // run.
  game.frames(3);
  EXPECT_NE(game.find("Rounds"), nullptr);
  // The crate is taken away before the helicopter arrives, so from here on only the helicopter can
  // set off a pickup.
  game.find("Crate")->transform().setPosition({0, -50, 0});
  for (float z : {10.0f, 20.0f, 30.0f}) {
    heli.setPosition({0, 20, z});
    game.frames(3);
  }
  EXPECT_EQ(game.find("Rounds"), nullptr);
  EXPECT_EQ(game.find("Fuel"), nullptr);
  EXPECT_EQ(game.find("Rockets"), nullptr);
  const Text& rounds = game.component<Text>("HUD/GunAmmo");
  EXPECT_EQ(rounds.text, "50");
  EXPECT_EQ(rounds.color, (Color{0, 1, 0, 1}));
  // Four of the 24 come from the pickup, on top of the 20 the helicopter had.
  EXPECT_EQ(GunController::Instance->Ammo_Missile, 24);
  EXPECT_EQ(game.component<Gasoline>("Heli").CurrentFuel, 100.0f) << "80 + 40, capped at the tank";
  EXPECT_EQ(game.errors(), "");
}

// The animation's two hooks are called directly, in the order a refuel uses them: ScriptOff first,
// then GasRefil. No animation has to play for the test.
TEST(Pickups, TheRefuelAnimationStopsTheGaugeAndFillsTheTankAtItsEnd) {
  test::CombatScene game(R"({"name": "Refuel", "components": [{"type": "GasolinRefil", "GS": "Heli",
      "ReFuleAnimation": "Refuel/Animation", "HaliCopter": "Heli"}], "children": [{"name": "Animation"}]})");
  ASSERT_TRUE(game.start()) << game.all();
  Gasoline& tank = game.component<Gasoline>("Heli");
  // The tank runs for two frames first so that the gauge shows 80, the value that must still be
  // there once the tank is stopped.
  tank.setEnabled(true);
  game.frames(2);
  GasolinRefil& hooks = game.component<GasolinRefil>("Refuel");
  hooks.ScriptOff();
  EXPECT_FALSE(tank.enabled());
  // A level that differs from the gauge's 80 shows whether anything still refreshes the text.
  tank.CurrentFuel = 12.0f;
  game.frames(2);
  EXPECT_EQ(game.component<Text>("HUD/Fuel").text, "80") << "the gauge waits while the animation plays";
  hooks.GasRefil();
  EXPECT_TRUE(tank.enabled());
  EXPECT_FALSE(game.find("Refuel/Animation")->activeSelf());
  EXPECT_EQ(tank.CurrentFuel, tank.FuelCapacity);
  // No frame runs between GasRefil and this check, so the refill itself has to write the gauge.
  EXPECT_EQ(game.component<Text>("HUD/Fuel").text, "100");
  EXPECT_EQ(game.errors(), "");
}
