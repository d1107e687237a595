// The prize wheel's tuning: the prize of each segment, the tick of the pins, the length and extra
// turns of a spin and its easing, and the two lamp sprites of the rim lights.
#pragma once

#include <string>

#include "platform/Game.h"

class FortuneWheelConfig : public rm::Behaviour {
 public:
  rm::Array<int> prizes = rm::Array<int>(8, 0);
  std::string tingSound = "ting";
  int speedMultiplier = 5;
  int duration = 5;
  bool timedTurn = false;
  rm::Array<std::string> illuminatiDots = {"lamp_off", "lamp_on"};
  // Keys (progress, turn), both 0..1, in rising progress; between keys the curve is a monotone
  // cubic, so an eased spin never turns back. No keys: a straight line.
  rm::Array<rm::Vec2> animationCurve;

  static rm::Ref<FortuneWheelConfig> _instance;
  // The config of the active scene, looked up on first use and kept while it lives.
  static FortuneWheelConfig* Instance(rm::Scenes& scenes);

  // A coin amount with the device locale's thousands separators ("{0:n0}": 1500 -> "1,500").
  std::string GetValueFormated(int val) const;
  float curve(float progress) const;
};
