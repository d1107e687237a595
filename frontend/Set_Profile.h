// The first-run profile pages (name, avatar, flag, final page). The avatar and flag pages always
// show the stored choice; the name is stored as it is typed.
#pragma once

#include "platform/Game.h"

class Set_Profile : public rm::Behaviour {
 public:
  static rm::Ref<Set_Profile> inst;

  rm::Array<rm::Ref<rm::GameObject>> MainCharacter_IMG;
  rm::Array<rm::Ref<rm::GameObject>> Character_Image;
  // The pages: [0] name, [1] avatar, [2] flag, [3] final page.
  rm::Array<rm::Ref<rm::GameObject>> Pannel;
  rm::Array<rm::Ref<rm::GameObject>> Flag_Image;
  rm::Array<rm::Ref<rm::Image>> Character_Flare;
  rm::Array<rm::Ref<rm::Image>> Flag_Flare;
  rm::Ref<rm::Text> Name;
  rm::Ref<rm::InputField> NameinputField;

  void onCreate() override { inst = this; }
  void onStart() override;
  void onFrame() override;

  void Set_Profile_IMG(int i);
  void Set_Flag_IMG(int i);
  void save();
  void save1();
  void save3();
  void BASICBACK();
  void AVATRBACK();
  void FALGBACK();
  void redeme();

 private:
  void page(int from, int to);
  bool warned_[3] = {false, false, false};
};
