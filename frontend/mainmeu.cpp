/*
 * Each button operation hides the panel it leaves and shows the one it leads to, mostly through
 * move. Control and volume choices are saved and applied at once; onStart replays the saved
 * control scheme, and onFrame keeps the sliders and the audio service equal to the saved volumes.
 * The ad hub's and the profile screen's static instances are used without a check, so both must be
 * set before onStart runs.
 */
#include "frontend/mainmeu.h"

#include "ads/CallAds.h"
#include "frontend/Pages.h"
#include "frontend/Set_Profile.h"
#include "mission/Show.h"

using namespace rm;

Ref<mainmeu> mainmeu::inst;

RM_COMPONENT(mainmeu) {
  t.field("panels", &mainmeu::panels);
  t.field("buttons", &mainmeu::buttons);
  t.field("music", &mainmeu::music);
  t.field("musicslider", &mainmeu::musicslider);
  t.field("soundslider", &mainmeu::soundslider);
  t.field("ENV", &mainmeu::ENV);
  t.field("Camera", &mainmeu::Camera);
  t.op("play", &mainmeu::play);
  t.op("gargeselct", &mainmeu::gargeselct);
  t.op("skinselect", &mainmeu::skinselect);
  t.op("PASSENGRSMODE", &mainmeu::PASSENGRSMODE);
  t.op("textureselect", &mainmeu::textureselect);
  t.op("tyreeselect", &mainmeu::tyreeselect);
  t.op("rimselect", &mainmeu::rimselect);
  t.op("FBumberselect", &mainmeu::FBumberselect);
  t.op("Bbumberselect", &mainmeu::Bbumberselect);
  t.op("citymode", &mainmeu::citymode);
  t.op("offroadmode", &mainmeu::offroadmode);
  t.op("back1", &mainmeu::back1);
  t.op("back2", &mainmeu::back2);
  t.op("back3", &mainmeu::back3);
  t.op("back4", &mainmeu::back4);
  t.op("back5", &mainmeu::back5);
  t.op("back6", &mainmeu::back6);
  t.op("back7", &mainmeu::back7);
  t.op("back8", &mainmeu::back8);
  t.op("back9", &mainmeu::back9);
  t.op("back10", &mainmeu::back10);
  t.op("setting", &mainmeu::setting);
  t.op("save", &mainmeu::save);
  t.op("exit", &mainmeu::exit);
  t.op("no", &mainmeu::no);
  t.op("yes", &mainmeu::yes);
  t.op("dailyreward", &mainmeu::dailyreward);
  t.op("CLAIM", &mainmeu::CLAIM);
  t.op("spin", &mainmeu::spin);
  t.op("baackwheel", &mainmeu::baackwheel);
  t.op("accept", &mainmeu::accept);
  t.op("edit", &mainmeu::edit);
  t.op("Steering", &mainmeu::Steering);
  t.op("Touch", &mainmeu::Touch);
  t.op("Tilt3", &mainmeu::Tilt3);
  t.op("musicsliderr", &mainmeu::musicsliderr);
  t.op("soundsliderr", &mainmeu::soundsliderr);
  t.op("doofraodmode", &mainmeu::doofraodmode);
  t.op("rateus", &mainmeu::rateus);
  t.op("MOREGAME", &mainmeu::MOREGAME);
  t.op("PRIVECY", &mainmeu::PRIVECY);
}

void mainmeu::onCreate() { inst = this; }

void mainmeu::onStart() {
  // The menu runs at normal speed whatever time scale the previous scene left behind.
  time().setTimeScale(1.0f);
  CallAds::instance->showAdMobBannerTopLeft();
  CallAds::instance->showAdMobBannerTopRight();
  // The backdrop is optional; with no template set the menu goes on without it.
  if (ENV) scenes().instantiate(ENV, Vec3{}, Quat{});
  auto& pages = Set_Profile::inst->Pannel;
  // A missing key reads as 0, so a new player starts in profile set-up on its page 0. Once accept
  // has saved a 1, later starts open on home.
  if (store().getInt("accept", 0) == 1) {
    hide(panels[0]);
    hide(pages[3]);
    show(panels[1]);
  } else {
    show(panels[0]);
    show(pages[0]);
    hide(panels[1]);
  }
  // Entered from a mission: whichever of the two menu controllers starts first consumes this.
  if (store().getInt("panesl", 0) == 1) {
    show(Camera);
    show(panels[15]);
    hide(panels[14]);
    // Cleared and flushed at once, so the next start of the menu does not open this layer again.
    store().setInt("panesl", 0);
    store().flush();
  }
  // Goes through the button handlers, so the vehicle service, the highlight and the saved value
  // agree. A missing key means 0, the steering wheel; a value such as 3 matches no case and
  // applies nothing.
  switch (store().getInt("Control", 0)) {
    case 2:
      Tilt3();
      break;
    case 1:
      Touch();
      break;
    case 0:
      Steering();
      break;
    default:
      break;
  }
  // Seeds full volume on the first run only, so later starts keep the player's settings. Without
  // it the missing keys would read as 0 in onFrame and the sliders would sit at zero.
  if (store().getInt("Once1", 0) != 1) {
    store().setFloat("Volume", 1.0f);
    store().setFloat("musicVolume", 1.0f);
    store().setInt("Once1", 1);
  }
}

// The sliders follow the saved volumes without calling back: the music's own volume changes only
// when the player moves its slider (the hub's music switch may have silenced it).
void mainmeu::onFrame() {
  musicslider->setValueWithoutNotify(store().getFloat("musicVolume", 0.0f));
  soundslider->setValueWithoutNotify(store().getFloat("Volume", 0.0f));
  // A "Volume" saved anywhere takes effect on the next frame.
  services().audio().setVolume(store().getFloat("Volume", 0.0f));
}

// Nothing checks that the first panel is the one on screen; a wrong number would leave the old
// panel visible along with the new one.
void mainmeu::move(int from, int to) {
  hide(panels[from]);
  show(panels[to]);
}

// The forward path runs 1, 4, 5 and on by single steps to 11, where it forks to 12 or 13. Some
// steps make an ad call before they change the panel.
void mainmeu::play() { move(1, 4); }
void mainmeu::gargeselct() {
  CallAds::instance->Int_three();
  move(4, 5);
}
void mainmeu::skinselect() { move(5, 6); }
void mainmeu::PASSENGRSMODE() { move(5, 6); }
void mainmeu::textureselect() {
  CallAds::instance->Int_foure();
  move(6, 7);
}
void mainmeu::tyreeselect() { move(7, 8); }
void mainmeu::rimselect() {
  CallAds::instance->Int_five();
  move(8, 9);
}
void mainmeu::FBumberselect() { move(9, 10); }
void mainmeu::Bbumberselect() {
  CallAds::instance->Int_six();
  move(10, 11);
}
void mainmeu::citymode() { move(11, 13); }
void mainmeu::offroadmode() { move(11, 12); }
// The back operations retrace that path: both mode panels return to 11, then each step goes down
// by one to 4, and from there to 1.
void mainmeu::back1() { move(13, 11); }
void mainmeu::back2() { move(12, 11); }
void mainmeu::back3() { move(11, 10); }
void mainmeu::back4() { move(10, 9); }
void mainmeu::back5() { move(9, 8); }
void mainmeu::back6() { move(8, 7); }
void mainmeu::back7() { move(7, 6); }
void mainmeu::back8() { move(6, 5); }
void mainmeu::back9() { move(5, 4); }
void mainmeu::back10() { move(4, 1); }

void mainmeu::setting() {
  // The banner belongs to the settings panel; save takes it down again.
  CallAds::instance->showAdMobRectangleBannerBottomLeft();
  move(1, 2);
}
// Home goes up before settings come down, so the menu is never without a panel.
void mainmeu::save() {
  CallAds::instance->hideAdmobBottomLeftBanner();
  show(panels[1]);
  hide(panels[2]);
}
void mainmeu::exit() {
  CallAds::instance->showAdMobRectangleBannerBottomLeft();
  move(1, 3);
}
void mainmeu::no() {
  // Takes down the banner that exit put up.
  CallAds::instance->hideAdmobBottomLeftBanner();
  move(3, 1);
}
void mainmeu::yes() { device().quit(); }
void mainmeu::dailyreward() { move(0, 4); }
// Undoes dailyreward, which moved from panel 0 to panel 4.
void mainmeu::CLAIM() {
  show(panels[0]);
  hide(panels[4]);
}
// The wheel goes up before the layer behind it goes down; baackwheel reverses the pair.
void mainmeu::spin() {
  show(panels[14]);
  hide(panels[15]);
}
void mainmeu::baackwheel() { move(14, 15); }

void mainmeu::accept() {
  CallAds::instance->Int_two();
  // This is the value onStart tests to skip profile set-up next time.
  store().setInt("accept", 1);
  hide(Set_Profile::inst->Pannel[3]);
  hide(panels[0]);
  show(panels[1]);
}

// Reopens set-up on its page 1 instead of page 0. The saved "accept" stays 1, so a restart from
// here still opens on home.
void mainmeu::edit() {
  hide(panels[1]);
  show(panels[0]);
  show(Set_Profile::inst->Pannel[1]);
  hide(Set_Profile::inst->Pannel[0]);
}

void mainmeu::highlight(int scheme) {
  // Exactly one of the three is lit: scheme 1 turns on entry 1 and turns off 0 and 2.
  for (int i = 0; i < 3; ++i) buttons[i]->setActive(i == scheme);
}

// In each of the three handlers the same number is the saved value, the highlight index and the
// case in onStart, so all three places must change together.
void mainmeu::Steering() {
  store().setInt("Control", 0);
  services().vehicles().setControlType(ControlType::SteeringWheel);
  highlight(0);
}
void mainmeu::Touch() {
  store().setInt("Control", 1);
  services().vehicles().setControlType(ControlType::TouchButtons);
  highlight(1);
}
void mainmeu::Tilt3() {
  store().setInt("Control", 2);
  services().vehicles().setControlType(ControlType::Tilt);
  highlight(2);
}

void mainmeu::musicsliderr() {
  // Saved as well as applied, because onFrame sets the slider from the store and would otherwise
  // pull it back to the old value.
  store().setFloat("musicVolume", musicslider->value());
  music->volume = musicslider->value();
}
void mainmeu::soundsliderr() {
  store().setFloat("Volume", soundslider->value());
  services().audio().setVolume(soundslider->value());
}

void mainmeu::doofraodmode() { scenes().load("Off_Road"); }
void mainmeu::rateus() { frontend::openStorePage(*this); }
void mainmeu::MOREGAME() { frontend::openPage(*this, "developer"); }
void mainmeu::PRIVECY() { frontend::openPage(*this, "privacy"); }
