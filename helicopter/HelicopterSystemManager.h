// The helicopter mission's set-up: which input scheme and which camera the flight starts with,
// and whether the HUD shows the cockpit overlay and the radar.
#pragma once

#include "helicopter/HelicopterTypes.h"
#include "platform/Game.h"

class HelicopterSystemManager : public rm::Behaviour {
 public:
  static rm::Ref<HelicopterSystemManager> Instance;

  ControllerType controllerType = ControllerType::KeyboardMouse;
  CameraType cameraType = CameraType::Interior_FPS;
  HelicopterGameType gameType = HelicopterGameType::Arcade;
  bool ShowCockpit = true;
  bool ShowRadar = true;
  rm::Ref<rm::GameObject> cameraFPS;
  rm::Ref<rm::GameObject> cameraTPS;

  void onCreate() override;
  void onStart() override;

  // The camera the player looks through now (the radar turns its view cone with it).
  rm::Transform& GetCamera();
};
