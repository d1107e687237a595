// The countdown of a timed mission. Near the end it stops the vehicle and offers extra time for
// a rewarded ad; declining fails the level through the timer's own panel.
#pragma once

#include "mission/Show.h"
#include "platform/Game.h"

class LevelTimer : public rm::Behaviour {
 public:
  float totalTime = 60.0f;
  float currentTime = 0.0f;
  bool isTimerRunning = true;
  bool adOfferShown = false;
  rm::Ref<rm::Text> timerText;
  rm::Ref<rm::GameObject> failPanel;
  rm::Ref<rm::GameObject> player;
  rm::Ref<rm::GameObject> adOfferPanel;
  rm::Ref<rm::GameObject> ui;

  void onStart() override;
  void onFrame() override;

  void wataddtime();
  void WatchAdForExtraTime();
  void SkipAdOffer();
  void StopTimer();

  // "M:SS" for a number of seconds left, as the HUD shows it.
  static std::string format(float seconds);

 private:
  void LevelFail();
  void setPlayerDrag(float drag);
};

// Result panels: each time the panel is shown it asks for the bottom-left rectangle banner.
class completint : public rm::Behaviour {
 public:
  void onEnable() override;
};

class failint : public rm::Behaviour {
 public:
  void onEnable() override;
};
