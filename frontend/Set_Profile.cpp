/*
 * The store is the link between input and display: the pick methods only write an index, and
 * onFrame redraws the avatar and flag rows from it. The name goes the other way, from the input
 * field to the label and the store on each frame. Page changes are separate and touch only the
 * `Pannel` entries.
 */
#include "frontend/Set_Profile.h"

#include "ads/CallAds.h"
#include "frontend/Pages.h"
#include "frontend/Pictures.h"
#include "mission/Show.h"

using namespace rm;

Ref<Set_Profile> Set_Profile::inst;

RM_COMPONENT(Set_Profile) {
  t.field("MainCharacter_IMG", &Set_Profile::MainCharacter_IMG);
  t.field("Character_Image", &Set_Profile::Character_Image);
  t.field("Pannel", &Set_Profile::Pannel);
  t.field("Flag_Image", &Set_Profile::Flag_Image);
  t.field("Character_Flare", &Set_Profile::Character_Flare);
  t.field("Flag_Flare", &Set_Profile::Flag_Flare);
  t.field("Name", &Set_Profile::Name);
  t.field("NameinputField", &Set_Profile::NameinputField);
  t.op("Set_Profile_IMG", &Set_Profile::Set_Profile_IMG);
  t.op("Set_Flag_IMG", &Set_Profile::Set_Flag_IMG);
  t.op("save", &Set_Profile::save);
  t.op("save1", &Set_Profile::save1);
  t.op("save3", &Set_Profile::save3);
  t.op("BASICBACK", &Set_Profile::BASICBACK);
  t.op("AVATRBACK", &Set_Profile::AVATRBACK);
  t.op("FALGBACK", &Set_Profile::FALGBACK);
  t.op("redeme", &Set_Profile::redeme);
}

// A stored name longer than the field allows is cut by the field itself.
void Set_Profile::onStart() {
  device().setSleepTimeout(-1);
  // Loads the saved name before onFrame starts copying the field back into the store, which would
  // otherwise overwrite it.
  NameinputField->setText(store().getString("Name", ""));
}

void Set_Profile::onFrame() {
  using frontend::pictureFor;
  // The avatar has its own key, apart from the "Character" key of the profile editor and menu,
  // whereas "Flag" below is shared with them.
  const int avatar = store().getInt("Profile", 0);
  frontend::activateAll(MainCharacter_IMG, false);
  pictureFor(*this, MainCharacter_IMG, avatar, "Profile", warned_[0])->setActive(true);
  frontend::activateAll(Character_Image, false);
  frontend::enableAll(Character_Flare, false);
  pictureFor(*this, Character_Image, avatar, "Profile", warned_[1])->setActive(true);
  // Picture and flare share one warning slot because they use the same index, so a bad value is
  // logged once for the pair.
  pictureFor(*this, Character_Flare, avatar, "Profile", warned_[1])->setEnabled(true);

  const int flag = store().getInt("Flag", 0);
  frontend::activateAll(Flag_Image, false);
  frontend::enableAll(Flag_Flare, false);
  pictureFor(*this, Flag_Image, flag, "Flag", warned_[2])->setActive(true);
  pictureFor(*this, Flag_Flare, flag, "Flag", warned_[2])->setEnabled(true);

  Name->text = NameinputField->text();
  store().setString("Name", NameinputField->text());
}

// Changes no picture itself; the next onFrame shows the choice. An index outside a row is stored
// as given and displayed as the first entry.
void Set_Profile::Set_Profile_IMG(int i) { store().setInt("Profile", i); }
void Set_Profile::Set_Flag_IMG(int i) { store().setInt("Flag", i); }

// Does not check which page is open, so `from` must be the page that holds the pressed button;
// otherwise the open page stays up beside the new one.
void Set_Profile::page(int from, int to) {
  hide(Pannel[from]);
  show(Pannel[to]);
}
void Set_Profile::save() { page(0, 1); }
void Set_Profile::save1() {
  CallAds::instance->Int_twleve();
  page(1, 2);
}
void Set_Profile::save3() { page(2, 3); }
void Set_Profile::BASICBACK() { page(0, 3); }
void Set_Profile::AVATRBACK() { page(1, 0); }
void Set_Profile::FALGBACK() { page(2, 1); }
void Set_Profile::redeme() { frontend::openPage(*this, "policy"); }
