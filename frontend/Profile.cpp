/*
 * Choices go straight to the store when a button is pressed, and the name is stored every frame,
 * so there is no separate commit step. Highlights in the selection rows change only on a button
 * press or at start-up, while the display rows are refreshed from the store each frame.
 */
#include "frontend/Profile.h"

#include "ads/CallAds.h"
#include "frontend/Pictures.h"

using namespace rm;
using frontend::enableAll;
using frontend::pictureFor;

Ref<Profile> Profile::Instance;

RM_COMPONENT(Profile) {
  t.field("SelCharacter", &Profile::SelCharacter);
  t.field("ShowCharacter", &Profile::ShowCharacter);
  t.field("SelFlag", &Profile::SelFlag);
  t.field("showflage", &Profile::showflage);
  t.field("showGender", &Profile::showGender);
  t.field("GenderSel", &Profile::GenderSel);
  t.field("Name", &Profile::Name);
  t.op("Character", &Profile::Character);
  t.op("flage", &Profile::flage);
  t.op("Flag", &Profile::Flag);
  t.op("Gender", &Profile::Gender);
  t.op("Myseleced", &Profile::Myseleced);
  t.op("Selected", &Profile::Selected);
  t.op("save1", &Profile::save1);
  t.op("save2", &Profile::save2);
  t.op("ImageFalse", &Profile::ImageFalse);
  t.op("FlagFalse", &Profile::FlagFalse);
  t.op("GenderFalse", &Profile::GenderFalse);
}

void Profile::onStart() {
  // The field must be filled before the first onFrame, which writes its text back and would
  // otherwise replace the saved name with the field's initial text.
  Name->setText(store().getString("Name", ""));
  ImageFalse();
}

// Only ever switches pictures on: the hub beside it switches the rest off each frame.
void Profile::onFrame() {
  store().setString("Name", Name->text());
  pictureFor(*this, ShowCharacter, store().getInt("Character", 0), "Character", warned_[0])->setEnabled(true);
  pictureFor(*this, showflage, store().getInt("Flag", 0), "Flag", warned_[1])->setEnabled(true);
}

// Clears the highlights of all three selection rows, not just its own, then marks the pick. `i`
// must be a valid index in both character rows.
void Profile::Character(int i) {
  ImageFalse();
  store().setInt("Character", i);
  SelCharacter[i]->setEnabled(true);
  ShowCharacter[i]->setEnabled(true);
}

void Profile::flage(int i) {
  ImageFalse();
  store().setInt("Flag", i);
  SelFlag[i]->setEnabled(true);
  showflage[i]->setEnabled(true);
}

// Unlike flage, this clears only the flag highlights and leaves the display picture to the next
// onFrame.
void Profile::Flag(int i) {
  FlagFalse();
  store().setInt("Flag", i);
  SelFlag[i]->setEnabled(true);
}

void Profile::Gender(int i) {
  GenderFalse();
  store().setInt("Gender", i);
  GenderSel[i]->setEnabled(true);
}

// Puts back the highlights of the stored choices, which onStart clears. It clears nothing itself,
// so a highlight already on stays on. Stored indexes outside a row mark the first entry.
void Profile::Myseleced() {
  store().setString("Name", Name->text());
  pictureFor(*this, SelCharacter, store().getInt("Character", 0), "Character", warned_[0])->setEnabled(true);
  pictureFor(*this, SelFlag, store().getInt("Flag", 0), "Flag", warned_[1])->setEnabled(true);
  pictureFor(*this, GenderSel, store().getInt("Gender", 0), "Gender", warned_[2])->setEnabled(true);
}

void Profile::Selected(int) {}
void Profile::save1() { CallAds::instance->Int_twleve(); }
void Profile::save2() { CallAds::instance->Int_two(); }

// Only the selection rows are cleared; the pictures on display keep their state.
void Profile::ImageFalse() {
  enableAll(SelCharacter, false);
  enableAll(SelFlag, false);
  enableAll(GenderSel, false);
}
void Profile::FlagFalse() { enableAll(SelFlag, false); }
void Profile::GenderFalse() { enableAll(GenderSel, false); }
