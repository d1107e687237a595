// The mouse viewer: "Fire1" held turns this object about its Y axis with the mouse, the right or
// middle button pans the camera, the wheel moves it in and out.
#pragma once

#include "platform/Game.h"

class Controller : public rm::Behaviour {
 public:
  rm::Ref<rm::Camera> _camera;

  void onFrame() override;
};
