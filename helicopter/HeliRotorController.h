// Spins a rotor mesh about one of its local axes at the speed the flight model gives it.
#pragma once

#include "platform/Game.h"

class HeliRotorController : public rm::Behaviour {
 public:
  enum class Axis { X = 0, Y = 1, Z = 2 };

  bool InverceRotate = false;
  Axis RotateAxis = Axis::X;
  float rotateDegree = 0.0f;
  rm::Vec3 OriginalRotate;

  float RotarSpeed() const { return _rotarSpeed; }
  // Degrees per second, held to [0, 3000].
  void setRotarSpeed(float value) { _rotarSpeed = rm::clamp(value, 0.0f, 3000.0f); }

  void onStart() override;
  void onFrame() override;

 private:
  float _rotarSpeed = 0.0f;
};

template <>
struct rm::EnumNames<HeliRotorController::Axis> {
  static constexpr const char* const names[] = {"X", "Y", "Z"};
  static constexpr int count = 3;
};
