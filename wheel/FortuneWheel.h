// The prize wheel on the main menu. A free spin once a day (TimerForSpin) or a paid one from the
// wheel's own balance ("Cash") turns the disc to a random angle; the segment whose trigger area the
// fixed pointer entered last is the prize. Claiming it plays an interstitial placement, shows the
// celebration, counts the balance up and credits the prize to the menu's coins ("ONE").
#pragma once

#include <string>

#include "platform/Game.h"

class TimerForSpin;
class WheelPart;
class DotLight;

class FortuneWheel : public rm::Behaviour {
 public:
  static rm::Ref<FortuneWheel> ins;
  rm::Ref<rm::GameObject> AfterSpin;
  rm::Ref<rm::GameObject> Not_Get;
  rm::Ref<rm::Button> spinButton;
  rm::Ref<rm::Text> coinsText, selectedText;
  rm::Ref<TimerForSpin> timer4Spin;
  static constexpr const char* COINS_COUNT = "Cash";
  rm::Ref<rm::Transform> wheelToRotate;
  rm::Ref<rm::Transform> wheelPartsParent, lightsParent;
  rm::Ref<rm::GameObject> winParticles;
  int _selectReward = 0;
  int _coins = 0;
  int count = 0;
  int cost = 300;
  rm::Array<rm::Ref<rm::AudioSource>> audSource;
  rm::Array<rm::Ref<WheelPart>> wheelParts;
  rm::Array<rm::Ref<DotLight>> lightObjs;
  rm::Array<std::string> dots;
  bool spinning = false;
  float anglePerReward = 0.0f, anglePerLight = 0.0f;
  int i = 0;
  static rm::Ref<FortuneWheel> _instance;
  static FortuneWheel* Instance(rm::Scenes& scenes);

  int Coins() const { return _coins; }
  void setCoins(int value);
  int SelectedReward() const { return _selectReward; }
  void setSelectedReward(int value);
  int rewardCount() const;

  void onCreate() override;
  void onPause(bool paused) override;

  void onClickSpinNow();
  void Claim();
  void StartSpin();
  void AnimateWheel(bool playAnim);
  void PlayHitClip();

 private:
  const class FortuneWheelConfig& config() const;
  rm::Sequence rotate(float time, float target);
  rm::Sequence particles(int prize);
  rm::Sequence countUp(int from, int to);
  rm::Sequence standStill();
  rm::Sequence runningLight();
  rm::Sequence chase(int start);
  void givePrize(int prize);
  void light(int index, bool on);
  void allLightsOff();
  bool claimed_ = false;  // the after-spin panel's claim was taken; one per spin
};
