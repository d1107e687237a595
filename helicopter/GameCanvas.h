// The helicopter mission's HUD: the engine slider and its three presets, the fire buttons, the
// camera switch, the joystick skin, the fuel gauge and the ammunition texts. It routes the
// controls to the flight model and the weapons; the fuel store and the weapons write its texts.
#pragma once

#include "platform/Game.h"

class GameCanvas : public rm::Behaviour {
 public:
  static rm::Ref<GameCanvas> Instance;
  // Where the cockpit overlay sits for the outside and the cockpit camera.
  static constexpr rm::Vec2 kCockpitOutside{0, 150};
  static constexpr rm::Vec2 kCockpitInside{0, -50};

  rm::Ref<rm::Button> button_Missile;
  rm::Ref<rm::Button> button_Machinegun;
  rm::Ref<rm::GameObject> joystick;
  rm::Ref<rm::GameObject> Camera1Img;
  rm::Ref<rm::GameObject> Camera2Img;
  rm::Ref<rm::Button> button_CameraChange;
  int isFiringUpdate = 0;  // 1 machine gun, -1 missile, 0 none
  rm::Ref<rm::Slider> slider_Propeller;
  rm::Ref<rm::Slider> Slider_CurrentFuel;
  rm::Ref<rm::Text> Text_CurrentFuel;
  rm::Ref<rm::Text> Text_Ammo_Machinegun;
  rm::Ref<rm::Text> Text_Ammo_Missile;
  rm::Ref<rm::GameObject> GameUI;
  rm::Ref<rm::GameObject> CockpitUI;
  rm::Ref<rm::GameObject> RadarUI;
  rm::Ref<rm::GameObject> GasolineUI;
  rm::Ref<rm::Image> joystickBase;
  rm::Ref<rm::Image> changejoystick;
  std::string JoyBaseStick1, JoyBaseStick2;
  std::string joystick1, joystick2;
  bool isJoystick1Active = true;

  void onCreate() override;
  void onStart() override;
  void onFrame() override;

  void Propeller_Height_Update();
  void Propeller_Height_Update0();
  void Propeller_Height_Update1();
  void Propeller_Height_Update2();
  void Click_Button_MachineGun_Down();
  void Click_Button_Missle_Down();
  void Click_Button_Guns_Up();
  void CONTROLREWARD();
  void Click_Button_CameraSwitch();
  void SwitchJoystick();
  void Hide_GameUI();
  void Configure_For_Mobile();
  void Configure_For_PCConsole();
  void UpdateMotorSlider(float EnginePower);

 private:
  void presetEngine(float value);
};
