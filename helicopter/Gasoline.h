// The helicopter's fuel tank: keeps the level, shows it on the HUD's gauge and text, sounds the
// low-fuel warning at 30 units or less and takes refills (pickups, the refuel panel, rewarded
// ads, the refuel animation). The flight model drains it.
#pragma once

#include <string>

#include "helicopter/Optional.h"
#include "platform/Game.h"

class Gasoline : public rm::Behaviour {
 public:
  static rm::Ref<Gasoline> Instance;
  // Kept for scene data that names it; nothing sets or reads it.
  static rm::Ref<Gasoline> instance;
  static constexpr float kWarningLevel = 30.0f;

  float FuelCapacity = 100.0f;
  float CurrentFuel = 100.0f;
  float FuelConsumptionRate = 0.05f;
  rm::Ref<rm::AudioSource> audioSource_Gasoline;
  rm::Ref<rm::GameObject> FuleWarningImg;
  rm::Ref<rm::GameObject> TpsCamera;
  rm::Ref<rm::Slider> fuel;

  void onCreate() override;
  void onStart() override;
  void onFixedStep() override;

  // A pickup: adds up to the tank's capacity and plays the pickup's sound.
  void Add_Gassoline(float Amount, const std::string& clip);
  void refiladd();
  void refule();
  void refulemony();
  void UpdateGasolineIndicators();
  void Warning_Gasoline_Empty();

 private:
  bool alarmPlaying();
  // The outside camera's warning animation and frame overlay on or off.
  void cameraWarning(bool animate);
  void clearWarning();
  void showLevel();
  OnceReport have_;
};
