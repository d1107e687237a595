// The helicopter mission's shared enumerations: input scheme, starting camera and lift model.
#pragma once

#include "platform/Registry.h"

// The numbers are fixed by hand because the name tables below are laid out in the same order.
enum class ControllerType { KeyboardMouse = 0, Mobile = 1 };
enum class CameraType { Interior_FPS = 0, Outdoor_TPS = 1 };
enum class HelicopterGameType { Arcade = 0, Simulator = 1 };

template <>
struct rm::EnumNames<ControllerType> {
  // A name's position is its enumerator's number: Mobile = 1 sits at index 1. Reorder or extend
  // both together, and keep count equal to the array's length.
  static constexpr const char* const names[] = {"KeyboardMouse", "Mobile"};
  static constexpr int count = 2;
};
template <>
struct rm::EnumNames<CameraType> {
  static constexpr const char* const names[] = {"Interior_FPS", "Outdoor_TPS"};
  static constexpr int count = 2;
};
template <>
struct rm::EnumNames<HelicopterGameType> {
  static constexpr const char* const names[] = {"Arcade", "Simulator"};
  static constexpr int count = 2;
};
