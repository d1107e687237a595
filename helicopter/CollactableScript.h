// A pickup on the helicopter mission's map: flying through it gives fuel, machine-gun bullets or
// missiles, and it disappears.
#pragma once

#include <string>

#include "platform/Game.h"

enum class CollactableType { Gasoline = 0, AmmoMachinegun = 1, AmmoMissile = 2 };

template <>
struct rm::EnumNames<CollactableType> {
  static constexpr const char* const names[] = {"Gasoline", "AmmoMachinegun", "AmmoMissile"};
  static constexpr int count = 3;
};

class CollactableScript : public rm::Behaviour {
 public:
  CollactableType collactableType = CollactableType::Gasoline;
  int Amount = 0;
  std::string audioClip;

  void onTriggerEnter(rm::Collider& other) override;
};
