// The profile editor: name, character, flag and gender, each choice marked by its highlight.
#pragma once

#include "platform/Game.h"

class Profile : public rm::Behaviour {
 public:
  static rm::Ref<Profile> Instance;

  // For character and flag, the highlight row and the display row run in parallel: one stored
  // index picks from both, so their order must match.
  rm::Array<rm::Ref<rm::Image>> SelCharacter;
  rm::Array<rm::Ref<rm::Image>> ShowCharacter;
  rm::Array<rm::Ref<rm::Image>> SelFlag;
  rm::Array<rm::Ref<rm::Image>> showflage;
  rm::Array<rm::Ref<rm::Image>> showGender;
  rm::Array<rm::Ref<rm::Image>> GenderSel;
  rm::Ref<rm::InputField> Name;

  void onCreate() override { Instance = this; }
  void onStart() override;
  void onFrame() override;

  void Character(int i);
  void flage(int i);
  void Flag(int i);
  void Gender(int i);
  void Myseleced();
  void Selected(int i);
  void save1();
  void save2();
  void ImageFalse();
  void FlagFalse();
  void GenderFalse();

 private:
  // One slot per stored key: [0] character, [1] flag, [2] gender. onFrame and Myseleced share
  // them, so a bad index is logged once.
  bool warned_[3] = {false, false, false};
};
