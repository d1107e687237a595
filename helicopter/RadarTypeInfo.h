// What the radar tracks and the icon each kind of target gets.
#pragma once

#include <string>

#include "platform/Registry.h"

enum class RadarTargetType { Rock = 0, Building = 1, Collactable_Ammo = 2, Collactable_Gas = 3, Enemy = 4 };

template <>
struct rm::EnumNames<RadarTargetType> {
  static constexpr const char* const names[] = {"Rock", "Building", "Collactable_Ammo", "Collactable_Gas",
                                                "Enemy"};
  static constexpr int count = 5;
};

// One icon kind of the radar: scene data lists them; element 0 is the fallback.
struct RadarTypeInfo {
  RadarTargetType Type = RadarTargetType::Rock;
  std::string Icon;  // a sprite name

  static void describe(rm::RecordTable<RadarTypeInfo>& t) {
    t.field("Type", &RadarTypeInfo::Type);
    t.field("Icon", &RadarTypeInfo::Icon);
  }
};
