// The main menu's controller: sixteen panels and one operation per button to move between them,
// the control scheme and volume settings, the menu's 3D backdrop and the pages outside the game.
#pragma once

#include "platform/Game.h"

class mainmeu : public rm::Behaviour {
 public:
  static rm::Ref<mainmeu> inst;

  // 0 profile set-up, 1 home, 2 settings, 3 exit confirmation, 4 behind play, 5 garage, 6..10 the
  // garage's shop pages, 11 the two modes, 12 off-road, 13 city, 14 fortune wheel, 15 the layer
  // behind the wheel.
  rm::Array<rm::Ref<rm::GameObject>> panels;
  // Highlights of the control scheme: [0] steering wheel, [1] touch buttons, [2] tilt.
  rm::Array<rm::Ref<rm::GameObject>> buttons;
  rm::Ref<rm::AudioSource> music;
  rm::Ref<rm::Slider> musicslider;
  rm::Ref<rm::Slider> soundslider;
  rm::TemplateRef ENV;
  rm::Ref<rm::GameObject> Camera;

  void onCreate() override;
  void onStart() override;
  void onFrame() override;

  void play();
  void gargeselct();
  void skinselect();
  void PASSENGRSMODE();
  void textureselect();
  void tyreeselect();
  void rimselect();
  void FBumberselect();
  void Bbumberselect();
  void citymode();
  void offroadmode();
  void back1();
  void back2();
  void back3();
  void back4();
  void back5();
  void back6();
  void back7();
  void back8();
  void back9();
  void back10();
  void setting();
  void save();
  void exit();
  void no();
  void yes();
  void dailyreward();
  void CLAIM();
  void spin();
  void baackwheel();

  void accept();
  void edit();
  void Steering();
  void Touch();
  void Tilt3();
  void musicsliderr();
  void soundsliderr();
  void doofraodmode();
  void rateus();
  void MOREGAME();
  void PRIVECY();

 private:
  void move(int from, int to);
  void highlight(int scheme);
};
