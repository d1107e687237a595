// Keeps a camera's horizontal field of view whatever the screen's shape: the vertical field of
// view follows the aspect ratio, so a tall phone sees as far to the sides as a 16:9 screen.
#pragma once

#include "platform/Game.h"

class CameraPosition : public rm::Behaviour {
 public:
  float horizontalFoV = 60.0f;  // degrees
  rm::Ref<rm::Camera> _camera;  // the own object's camera, taken before the first frame

  void onStart() override;
  void onFrame() override;
  // The vertical field of view (degrees) that keeps `horizontalFoV` on a screen of this size.
  static float verticalFor(float horizontalFoV, rm::Vec2 screen);
};
