#include "helicopter/HelicopterSystemManager.h"

#include "helicopter/GameCanvas.h"

using namespace rm;

Ref<HelicopterSystemManager> HelicopterSystemManager::Instance;

RM_COMPONENT(HelicopterSystemManager) {
  t.field("controllerType", &HelicopterSystemManager::controllerType);
  t.field("cameraType", &HelicopterSystemManager::cameraType);
  t.field("gameType", &HelicopterSystemManager::gameType);
  t.field("ShowCockpit", &HelicopterSystemManager::ShowCockpit);
  t.field("ShowRadar", &HelicopterSystemManager::ShowRadar);
  t.field("cameraFPS", &HelicopterSystemManager::cameraFPS);
  t.field("cameraTPS", &HelicopterSystemManager::cameraTPS);
}

void HelicopterSystemManager::onCreate() {
  Instance = this;
  // A phone has no keys: whatever the scene says, it flies with the on-screen stick.
  if (device().deviceType() == DeviceType::Handheld) controllerType = ControllerType::Mobile;
}

void HelicopterSystemManager::onStart() {
  // The cursor stays free on desktop builds: the engine slider and the buttons are worked with the
  // mouse as well as the keys.
  if (controllerType == ControllerType::Mobile)
    GameCanvas::Instance->Configure_For_Mobile();
  else
    GameCanvas::Instance->Configure_For_PCConsole();
  const bool outside = cameraType == CameraType::Outdoor_TPS;
  cameraFPS->setActive(!outside);
  cameraTPS->setActive(outside);
  GameCanvas::Instance->CockpitUI->require<RectTransform>().anchoredPosition =
      outside ? GameCanvas::kCockpitOutside : GameCanvas::kCockpitInside;
}

Transform& HelicopterSystemManager::GetCamera() {
  return cameraType != CameraType::Interior_FPS ? cameraTPS->transform() : cameraFPS->transform();
}
