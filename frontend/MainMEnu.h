// The menu hub beside `mainmeu`: the settings the missions read (quality, steering scheme), the
// menu music switch, the profile on show, the ad badges, and the way into the mode panel.
#pragma once

#include <string>

#include "platform/Game.h"

class MainMEnu : public rm::Behaviour {
 public:
  static rm::Ref<MainMEnu> instance;

  rm::Array<rm::Ref<rm::Image>> ShowCharacter;
  rm::Array<rm::Ref<rm::Image>> showflage;
  rm::Array<rm::Ref<rm::Image>> showGender;
  // [0] steering wheel, [1] touch buttons, [2] tilt.
  rm::Array<rm::Ref<rm::GameObject>> MobileController;
  // [0] low, [1] medium, [2] high.
  rm::Array<rm::Ref<rm::GameObject>> quality;
  // Badges by flag: profile1stimage, profile2ndimage, watchaddimge, cliamaddimge, setingaddimage.
  rm::Array<rm::Ref<rm::GameObject>> addimages;
  rm::Ref<rm::GameObject> Menu;
  rm::Ref<rm::GameObject> awatar;
  rm::Ref<rm::GameObject> loadingPannel;
  rm::Ref<rm::GameObject> ModeSelection;
  rm::Ref<rm::GameObject> coinpanel;
  rm::Ref<rm::GameObject> canves;
  rm::Ref<rm::GameObject> SondOn;
  rm::Ref<rm::GameObject> SOundOff;
  rm::Ref<rm::AudioSource> Music;
  rm::Ref<rm::Text> name;

  void onStart() override;
  void onFrame() override;

  void LowQuilty();
  void MediumQuilty();
  void HighQuilty();
  void soundOf();
  void soundOn();
  void Steering();
  void Touch();
  void jaro();
  void BUTTONF();
  void ProfileSave();
  void PlayGame();
  void ExitGame();
  void OpenURL(const std::string& Link);
  void RateUs();
  void LevelSelect(int No);
  void spin();
  void back();
  void exitadd();
  void exitoffadd();
  void modeadd();
  void seting1dd();
  void modeint();
  void adwatchad();
  void coins();

 private:
  rm::Sequence play();
  void setQuality(int level);
  void setScheme(int scheme, rm::ControlType type);
  bool warned_[3] = {false, false, false};
};
