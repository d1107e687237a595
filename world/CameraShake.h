// Shakes a transform (the chase camera's lens) round its rest position while shake time is left.
// The time is set from outside: scene data, an animation, or `Shake` bound to a hit. A hit shows
// one of the `hitSignals` (the hit sounds and emojis), which starts a shake of `hitShake` seconds.
#pragma once

#include "platform/Game.h"

class CameraShake : public rm::Behaviour {
 public:
  rm::Ref<rm::Transform> camTransform;  // own transform when not set
  float shakeDuration = 0.0f;           // seconds
  float shakeAmount = 0.7f;
  float decreaseFactor = 1.0f;
  rm::Vec3 originalPos;
  rm::Array<rm::Ref<rm::GameObject>> hitSignals;
  float hitShake = 0.4f;

  void onCreate() override;
  void onEnable() override;
  void onFrame() override;
  void Shake(float seconds) { shakeDuration = seconds; }

 private:
  std::vector<bool> signalled_;
};
