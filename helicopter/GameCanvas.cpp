/*
 * Links the helicopter HUD to the flight and camera systems. Slider and preset operations pass
 * engine power to the helicopter controller, while the fire buttons just record a state in a
 * field. The camera can be switched by button, by key or after a rewarded ad, all through one
 * method that swaps the cameras and the matching HUD parts. The system manager supplies the
 * cameras and start-up settings, so its instance must be set before onStart runs.
 */
#include "helicopter/GameCanvas.h"

#include "ads/CallAds.h"
#include "helicopter/HelicopterController.h"
#include "helicopter/HelicopterSystemManager.h"

using namespace rm;

Ref<GameCanvas> GameCanvas::Instance;

RM_COMPONENT(GameCanvas) {
  t.field("button_Missile", &GameCanvas::button_Missile);
  t.field("button_Machinegun", &GameCanvas::button_Machinegun);
  t.field("joystick", &GameCanvas::joystick);
  t.field("Camera1Img", &GameCanvas::Camera1Img);
  t.field("Camera2Img", &GameCanvas::Camera2Img);
  t.field("button_CameraChange", &GameCanvas::button_CameraChange);
  t.field("isFiringUpdate", &GameCanvas::isFiringUpdate);
  t.field("slider_Propeller", &GameCanvas::slider_Propeller);
  t.field("Slider_CurrentFuel", &GameCanvas::Slider_CurrentFuel);
  t.field("Text_CurrentFuel", &GameCanvas::Text_CurrentFuel);
  t.field("Text_Ammo_Machinegun", &GameCanvas::Text_Ammo_Machinegun);
  t.field("Text_Ammo_Missile", &GameCanvas::Text_Ammo_Missile);
  t.field("GameUI", &GameCanvas::GameUI);
  t.field("CockpitUI", &GameCanvas::CockpitUI);
  t.field("RadarUI", &GameCanvas::RadarUI);
  t.field("GasolineUI", &GameCanvas::GasolineUI);
  t.field("joystickBase", &GameCanvas::joystickBase);
  t.field("changejoystick", &GameCanvas::changejoystick);
  t.field("JoyBaseStick1", &GameCanvas::JoyBaseStick1);
  t.field("JoyBaseStick2", &GameCanvas::JoyBaseStick2);
  t.field("joystick1", &GameCanvas::joystick1);
  t.field("joystick2", &GameCanvas::joystick2);
  t.field("isJoystick1Active", &GameCanvas::isJoystick1Active);
  t.op("Propeller_Height_Update", &GameCanvas::Propeller_Height_Update);
  t.op("Propeller_Height_Update0", &GameCanvas::Propeller_Height_Update0);
  t.op("Propeller_Height_Update1", &GameCanvas::Propeller_Height_Update1);
  t.op("Propeller_Height_Update2", &GameCanvas::Propeller_Height_Update2);
  t.op("Click_Button_MachineGun_Down", &GameCanvas::Click_Button_MachineGun_Down);
  t.op("Click_Button_Missle_Down", &GameCanvas::Click_Button_Missle_Down);
  t.op("Click_Button_Guns_Up", &GameCanvas::Click_Button_Guns_Up);
  t.op("CONTROLREWARD", &GameCanvas::CONTROLREWARD);
  t.op("Click_Button_CameraSwitch", &GameCanvas::Click_Button_CameraSwitch);
  t.op("SwitchJoystick", &GameCanvas::SwitchJoystick);
  t.op("Hide_GameUI", &GameCanvas::Hide_GameUI);
  t.op("Configure_For_Mobile", &GameCanvas::Configure_For_Mobile);
  t.op("Configure_For_PCConsole", &GameCanvas::Configure_For_PCConsole);
  t.op("UpdateMotorSlider", &GameCanvas::UpdateMotorSlider);
}

void GameCanvas::onCreate() {
  Instance = this;
  // This toggles, so the flag from scene data is flipped once here: false shows the first
  // joystick's sprites and becomes true.
  SwitchJoystick();
}

void GameCanvas::onStart() {
  HelicopterSystemManager& setup = *HelicopterSystemManager::Instance;
  CockpitUI->setActive(setup.ShowCockpit);
  RadarUI->setActive(setup.ShowRadar);
  joystick->setActive(setup.controllerType == ControllerType::Mobile);
}

void GameCanvas::onFrame() {
  // Acts on release, so holding the key down switches the view once.
  if (input().keyUp("C") &&
      HelicopterSystemManager::Instance->controllerType == ControllerType::KeyboardMouse)
    Click_Button_CameraSwitch();
}

void GameCanvas::Propeller_Height_Update() {
  HelicopterController::Instance->MotorUpdate(slider_Propeller->value());
}

void GameCanvas::presetEngine(float value) {
  // Setting the slider quietly: the preset calls the engine itself, once.
  slider_Propeller->setValueWithoutNotify(value);
  HelicopterController::Instance->MotorUpdate(value);
}

// The digits in these names are not the values sent: 0 sends 1, 1 sends 0 and 2 sends 130.
void GameCanvas::Propeller_Height_Update0() { presetEngine(1.0f); }
void GameCanvas::Propeller_Height_Update1() { presetEngine(0.0f); }
void GameCanvas::Propeller_Height_Update2() { presetEngine(130.0f); }

// One field holds the whole firing state: 1 machine gun, -1 missile, 0 none. The latest press
// wins, and releasing either button stops both: machine gun then missile goes 1, -1, and the first
// release gives 0.
void GameCanvas::Click_Button_MachineGun_Down() { isFiringUpdate = 1; }
void GameCanvas::Click_Button_Missle_Down() { isFiringUpdate = -1; }
void GameCanvas::Click_Button_Guns_Up() { isFiringUpdate = 0; }

void GameCanvas::CONTROLREWARD() {
  // The reward arrives through a callback, by which time the canvas may be gone, so the callback
  // tests the reference before using it.
  Ref<GameCanvas> self = this;
  CallAds::instance->ShowAdmobRewardedVideoAd([self] {
    if (self) self->Click_Button_CameraSwitch();
  });
}

void GameCanvas::Click_Button_CameraSwitch() {
  // The button's state gates every route here, so while it is not interactable the C key and a
  // finished ad switch nothing either.
  if (!button_CameraChange->interactable) return;
  HelicopterSystemManager& setup = *HelicopterSystemManager::Instance;
  RectTransform& cockpit = CockpitUI->require<RectTransform>();
  // The current view is read from the first-person camera object itself, not from a separate flag,
  // so a change made to it elsewhere is respected.
  if (setup.cameraFPS && setup.cameraFPS->activeSelf()) {
    setup.cameraFPS->setActive(false);
    setup.cameraTPS->setActive(true);
    Camera1Img->setActive(true);
    Camera2Img->setActive(false);
    // The cockpit is moved, not hidden, so its visibility stays as onStart set it from
    // ShowCockpit.
    cockpit.anchoredPosition = kCockpitOutside;
  } else if (setup.cameraTPS) {
    setup.cameraFPS->setActive(true);
    setup.cameraTPS->setActive(false);
    Camera1Img->setActive(false);
    Camera2Img->setActive(true);
    cockpit.anchoredPosition = kCockpitInside;
  }
}

void GameCanvas::SwitchJoystick() {
  // The flag names the set on display: true means the first. Each call swaps both sprites and the
  // flag together, so they cannot drift apart.
  if (!isJoystick1Active) {
    isJoystick1Active = true;
    changejoystick->sprite = joystick1;
    joystickBase->sprite = JoyBaseStick1;
  } else {
    changejoystick->sprite = joystick2;
    joystickBase->sprite = JoyBaseStick2;
    isJoystick1Active = false;
  }
  // Must follow the sprite change, since the native size comes from the sprite. The joystick base
  // keeps its own size.
  changejoystick->setNativeSize();
}

void GameCanvas::Hide_GameUI() { GameUI->setActive(false); }

void GameCanvas::Configure_For_Mobile() { joystick->setActive(true); }

void GameCanvas::Configure_For_PCConsole() {
  joystick->setActive(false);
  Text* label = button_CameraChange->gameObject().getComponentInChildren<Text>(true);
  // A button without a text child is allowed and just gets no key hint.
  if (label) label->text = "Camera (C)";
}

// Uses the notifying setter, unlike presetEngine, so whatever listens to the slider runs as if the
// player had moved it.
void GameCanvas::UpdateMotorSlider(float EnginePower) { slider_Propeller->setValue(EnginePower); }
