// The cockpit's attitude indicator: a pitch ladder and a horizon bar that follow the helicopter's
// pitch and roll, with the angles written beside them.
#pragma once

#include "helicopter/Optional.h"
#include "platform/Game.h"

class GyroscopeViewController : public rm::Behaviour {
 public:
  rm::Ref<rm::Transform> TargetPlayer;
  rm::Ref<rm::Text> VerticalAngle;
  rm::Ref<rm::Text> HorisontalAngle;
  rm::Ref<rm::RectTransform> Vertical;
  rm::Ref<rm::RectTransform> Horisontal;

  void onFrame() override;
  void SetPlayer(rm::Transform* player) { TargetPlayer = player; }
  void DeletePlayer(rm::Transform*) { TargetPlayer = nullptr; }

  // Degrees between world up and a direction, less 90: 0 for a level axis.
  static float angleFromLevel(rm::Vec3 axis);

 private:
  OnceReport have_;
};
