/*
 * Keeps one running angle and writes it each frame over the chosen component of the starting
 * rotation, so the other two angles stay as onStart found them.
 */
#include "helicopter/HeliRotorController.h"

#include <cmath>

using namespace rm;

RM_COMPONENT(HeliRotorController) {
  t.field("InverceRotate", &HeliRotorController::InverceRotate);
  t.field("RotateAxis", &HeliRotorController::RotateAxis);
  // Read through the setter, so a speed from scene data is held to the same range.
  t.fieldWith("RotarSpeed", [](HeliRotorController& r, FieldReader& f) { r.setRotarSpeed(f.asFloat()); });
}

void HeliRotorController::onStart() { OriginalRotate = transform().localEulerAngles(); }

void HeliRotorController::onFrame() {
  const float step = RotarSpeed() * time().deltaTime();
  // fmod keeps the dividend's sign: a reversed rotor counts down through negative angles.
  rotateDegree = std::fmod(InverceRotate ? rotateDegree - step : rotateDegree + step, 360.0f);
  Vec3 e = OriginalRotate;
  if (RotateAxis == Axis::X) e.x = rotateDegree;
  if (RotateAxis == Axis::Y) e.y = rotateDegree;
  if (RotateAxis == Axis::Z) e.z = rotateDegree;
  transform().setLocalEulerAngles(e);
}
