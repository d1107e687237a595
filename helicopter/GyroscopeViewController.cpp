#include "helicopter/GyroscopeViewController.h"

#include <string>

using namespace rm;

RM_COMPONENT(GyroscopeViewController) {
  t.field("TargetPlayer", &GyroscopeViewController::TargetPlayer);
  t.field("VerticalAngle", &GyroscopeViewController::VerticalAngle);
  t.field("HorisontalAngle", &GyroscopeViewController::HorisontalAngle);
  t.field("Vertical", &GyroscopeViewController::Vertical);
  t.field("Horisontal", &GyroscopeViewController::Horisontal);
}

float GyroscopeViewController::angleFromLevel(Vec3 axis) {
  const float lengths = axis.length() * Vec3::up().length();
  const float angle = lengths < 1e-15f ? 0.0f : Vec3::angle(Vec3::up(), axis);
  return angle - 90.0f;
}

void GyroscopeViewController::onFrame() {
  Transform* target = TargetPlayer.get();
  if (!target) return;
  const float pitch = angleFromLevel(target->forward());
  const float roll = angleFromLevel(target->right());
  RectTransform* bar = have_(Horisontal, "Horisontal", *this);
  // The ladder keeps the horizon bar's place across and moves up and down with the pitch (UI
  // objects are placed by their rectangles).
  if (RectTransform* ladder = have_(Vertical, "Vertical", *this))
    ladder->anchoredPosition = {bar ? bar->anchoredPosition.x : 0.0f, pitch * 1.5f};
  // The UI draws rectangles upright; the bar's turn is kept on its transform for what reads it.
  if (bar) bar->transform().setLocalRotation(Quat::angleAxis(-roll, {0, 0, 1}));
  if (Text* t = have_(VerticalAngle, "VerticalAngle", *this))
    t->text = std::to_string(static_cast<int>(pitch)) + "*";
  if (Text* t = have_(HorisontalAngle, "HorisontalAngle", *this))
    t->text = std::to_string(static_cast<int>(roll)) + "*";
}
