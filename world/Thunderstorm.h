// The storm's lightning and thunder: now and then the scene's light and the sky flicker white,
// and after a delay that grows with the strike's distance the thunder rolls. While active it also
// keeps its object above the main camera, so the rain under it falls around the player.
#pragma once

#include "platform/Game.h"

class Thunderstorm : public rm::Behaviour {
 public:
  rm::Ref<rm::AudioSource> thunder;  // plays "thunder"
  rm::Ref<rm::Material> sky;         // its "_Exposure" flashes with the light
  float minInterval = 6.0f;          // seconds between strikes
  float maxInterval = 14.0f;
  float flashAmbient = 3.0f;  // ambient light during a flash, times the usual
  float flashSky = 2.2f;      // sky exposure during a flash
  float height = 18.0f;       // above the camera
  // Followed while no object tagged "MainCamera" is active (the cutscenes fly their own camera).
  std::string cutsceneCamera = "CutCamera";
  int strikes = 0;  // so far

  void onEnable() override;
  void onDisable() override;
  void onLateFrame() override;

 private:
  rm::Sequence storm();
  void setFlash(bool on);

  static constexpr float kLookAgain = 0.25f;  // seconds between searches for the cameras
  rm::Ref<rm::GameObject> eye_;               // the camera followed
  bool following_ = false;
  bool onCutsceneCamera_ = false;
  float lookAgainIn_ = 0.0f;
  bool flashing_ = false;
  float ambientBefore_ = 1.0f, skyBefore_ = 1.0f;
};
