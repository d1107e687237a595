// The wheel's daily free spin: the first spin is free, then one every 24 hours from the last free
// one. The time of the last free spin is kept as text in the device locale's date-and-time format
// ("TIMER_KEY"); a text that does not read back (another locale, damage) makes the spin free.
#pragma once

#include <string>

#include "platform/Game.h"

class TimerForSpin : public rm::Behaviour {
 public:
  rm::Array<rm::Ref<rm::Text>> timerText;
  static constexpr double nextFreeTurn = 24.0 * 3600.0;  // seconds
  double remainingTime = 0.0;                            // seconds
  static constexpr const char* TIMER_KEY = "TIMER_KEY";
  rm::DateTime timeStamp;
  static constexpr const char* FIRST_SPIN_KEY = "FIRST_SPIN_KEY";
  bool isFirstSpin = true;
  bool IsFreeSpinAvailable = false;

  void onEnable() override;
  void onFrame() override;
  void onPause(bool paused) override;
  void ResetTimer();

  // "{0:D1}:{1:D2}:{2:D2}" from the hours (below a full day), minutes and seconds of a span.
  static std::string countdown(double seconds);

 private:
  void showAll(const std::string& text);
  void overlay(bool shown);
  void saveStamp();
};
