/*
 * Start-up restores the saved settings by calling the same methods the buttons call, so the stored
 * value, the highlight and the live setting change together. After that, each frame reads the
 * profile keys again and switches the pictures to match, so a choice written by another screen
 * appears without a call between the two. The remaining button methods switch panels, pass
 * requests to the ads object or the device, and start the mission through a timed sequence.
 */
#include "frontend/MainMEnu.h"

#include "ads/CallAds.h"
#include "frontend/COINSUPDATE.h"
#include "frontend/Pages.h"
#include "frontend/Pictures.h"
#include "mission/Show.h"

using namespace rm;

Ref<MainMEnu> MainMEnu::instance;

RM_COMPONENT(MainMEnu) {
  t.field("ShowCharacter", &MainMEnu::ShowCharacter);
  t.field("showflage", &MainMEnu::showflage);
  t.field("showGender", &MainMEnu::showGender);
  t.field("MobileController", &MainMEnu::MobileController);
  t.field("quality", &MainMEnu::quality);
  t.field("addimages", &MainMEnu::addimages);
  t.field("Menu", &MainMEnu::Menu);
  t.field("awatar", &MainMEnu::awatar);
  t.field("loadingPannel", &MainMEnu::loadingPannel);
  t.field("ModeSelection", &MainMEnu::ModeSelection);
  t.field("coinpanel", &MainMEnu::coinpanel);
  t.field("canves", &MainMEnu::canves);
  t.field("SondOn", &MainMEnu::SondOn);
  t.field("SOundOff", &MainMEnu::SOundOff);
  t.field("Music", &MainMEnu::Music);
  t.field("name", &MainMEnu::name);
  t.op("LowQuilty", &MainMEnu::LowQuilty);
  t.op("MediumQuilty", &MainMEnu::MediumQuilty);
  t.op("HighQuilty", &MainMEnu::HighQuilty);
  t.op("soundOf", &MainMEnu::soundOf);
  t.op("soundOn", &MainMEnu::soundOn);
  t.op("Steering", &MainMEnu::Steering);
  t.op("Touch", &MainMEnu::Touch);
  t.op("jaro", &MainMEnu::jaro);
  t.op("BUTTONF", &MainMEnu::BUTTONF);
  t.op("ProfileSave", &MainMEnu::ProfileSave);
  t.op("PlayGame", &MainMEnu::PlayGame);
  t.op("ExitGame", &MainMEnu::ExitGame);
  t.op("OpenURL", &MainMEnu::OpenURL);
  t.op("RateUs", &MainMEnu::RateUs);
  t.op("LevelSelect", &MainMEnu::LevelSelect);
  t.op("spin", &MainMEnu::spin);
  t.op("back", &MainMEnu::back);
  t.op("exitadd", &MainMEnu::exitadd);
  t.op("exitoffadd", &MainMEnu::exitoffadd);
  t.op("modeadd", &MainMEnu::modeadd);
  t.op("seting1dd", &MainMEnu::seting1dd);
  t.op("modeint", &MainMEnu::modeint);
  t.op("adwatchad", &MainMEnu::adwatchad);
  t.op("coins", &MainMEnu::coins);
}

void MainMEnu::onStart() {
  CallAds::instance->showAdMobBannerTopLeft();
  CallAds::instance->showAdMobBannerTopRight();
  // A one-shot request: 1 opens the menu on `canves` instead of `coinpanel`, and is then reset and
  // flushed so that the next start does not repeat it.
  if (store().getInt("panesl", 0) == 1) {
    hide(coinpanel);
    show(canves);
    store().setInt("panesl", 0);
    store().flush();
  }
  const bool badges[5] = {CallAds::profile1stimage, CallAds::profile2ndimage, CallAds::watchaddimge,
                          CallAds::cliamaddimge, CallAds::setingaddimage};
  // Badge k follows flag k, so the row needs at least five entries in the order of the list above.
  for (int k = 0; k < 5; ++k) addimages[k]->setActive(badges[k]);
  if (store().getInt("MenuPnl", 0) == 1) {
    hide(awatar);
    show(Menu);
  }
  // A missing key reads as 0, so a first run gets low quality and has it written back. A value
  // outside 0..2 changes neither the highlights nor the render settings.
  switch (store().getInt("Quality", 0)) {
    case 0:
      LowQuilty();
      break;
    case 1:
      MediumQuilty();
      break;
    case 2:
      HighQuilty();
      break;
    default:
      break;
  }
  // The stored value is a mute flag: 1 is silent and 0 is audible, so music plays when nothing has
  // been saved.
  switch (store().getInt("Sound", 0)) {
    case 1:
      soundOf();
      break;
    case 0:
      soundOn();
      break;
    default:
      break;
  }
  // Free roam reads this key too, with the same numbering. There an out-of-range value falls back
  // to the steering wheel; here it leaves the scheme as it is.
  switch (store().getInt("MobileController", 0)) {
    case 2:
      jaro();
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
  // LevelSelection reaches `Menu` through this pointer, so it has to be set before a level is
  // picked.
  instance = this;
  // This is the audio service's volume, separate from the `Music` source, so the saved mute set
  // above stays in force.
  services().audio().setVolume(1.0f);
  COINSUPDATE::Instance->Update_Coins();
}

void MainMEnu::onFrame() {
  name->text = store().getString("Name", "");
  // Each row has its own `warned_` slot: a bad stored index falls back to the first picture and
  // logs once, not on every frame.
  frontend::showOnly(ShowCharacter, frontend::pictureFor(*this, ShowCharacter, store().getInt("Character", 0),
                                                         "Character", warned_[0]));
  frontend::showOnly(showflage,
                     frontend::pictureFor(*this, showflage, store().getInt("Flag", 0), "Flag", warned_[1]));
  frontend::showOnly(
      showGender, frontend::pictureFor(*this, showGender, store().getInt("Gender", 0), "Gender", warned_[2]));
}

// `level` is at once the stored value, the index into `quality` and the render level. For example,
// 2 stores 2, shows quality[2] and hides entries 0 and 1.
void MainMEnu::setQuality(int level) {
  store().setInt("Quality", level);
  show(quality[level]);
  for (int i = 0; i < 3; ++i)
    if (i != level) hide(quality[i]);
  services().renderSettings().qualityLevel = level;
}
void MainMEnu::LowQuilty() { setQuality(0); }
void MainMEnu::MediumQuilty() { setQuality(1); }
void MainMEnu::HighQuilty() { setQuality(2); }

// Mutes through the source's volume and leaves playback itself alone; soundOn only has to raise
// the volume again.
void MainMEnu::soundOf() {
  Music->volume = 0.0f;
  store().setInt("Sound", 1);
  hide(SondOn);
  show(SOundOff);
}
void MainMEnu::soundOn() {
  Music->volume = 1.0f;
  store().setInt("Sound", 0);
  show(SondOn);
  hide(SOundOff);
}

void MainMEnu::BUTTONF() {
  for (auto& h : MobileController) hide(h);
}
// All highlights go off first, so one remains on whichever was chosen before. `scheme` is both the
// index and the saved number, so its pairing with `type` must agree with the table in
// FreeRoam::onStart: 0 wheel, 1 touch, 2 tilt.
void MainMEnu::setScheme(int scheme, ControlType type) {
  BUTTONF();
  show(MobileController[scheme]);
  store().setInt("MobileController", scheme);
  services().vehicles().setControlType(type);
}
void MainMEnu::Steering() { setScheme(0, ControlType::SteeringWheel); }
void MainMEnu::Touch() { setScheme(1, ControlType::TouchButtons); }
void MainMEnu::jaro() { setScheme(2, ControlType::Tilt); }

// From the next start on, onStart sees this flag and opens `Menu` in place of `awatar`.
void MainMEnu::ProfileSave() { store().setInt("MenuPnl", 1); }

void MainMEnu::PlayGame() { startSequence(play()); }

// The waits add up to 3 + 2 + 0.5 = 5.5 s behind the loading panel. LevelSelection::LevelNo is not
// touched, so the mission gets the level selected last.
Sequence MainMEnu::play() {
  show(loadingPannel);
  co_await waitSeconds(3.0f);
  co_await waitSeconds(2.0f);
  co_await waitSeconds(0.5f);
  scenes().load("SampleScene");
}

void MainMEnu::ExitGame() { device().quit(); }
void MainMEnu::OpenURL(const std::string& Link) { device().openUrl(Link); }
void MainMEnu::RateUs() { frontend::openStorePage(*this); }
void MainMEnu::LevelSelect(int) { show(ModeSelection); }
void MainMEnu::spin() {
  show(coinpanel);
  hide(canves);
}
void MainMEnu::back() {
  hide(coinpanel);
  show(canves);
}
void MainMEnu::exitadd() { CallAds::instance->showAdMobRectangleBannerBottomLeft(); }
void MainMEnu::exitoffadd() { CallAds::instance->hideAdmobBottomLeftBanner(); }
void MainMEnu::modeadd() { CallAds::instance->Int_three(); }
void MainMEnu::seting1dd() { CallAds::instance->Int_fourten(); }
void MainMEnu::modeint() { CallAds::instance->Int_fiften(); }

void MainMEnu::adwatchad() {
  // The callback may run after this menu has been unloaded, so it holds a Ref and tests it before
  // use; if the menu is gone, no coins are added.
  Ref<MainMEnu> self = this;
  CallAds::instance->ShowAdmobRewardedVideoAd([self] {
    if (self) self->coins();
  });
}
// A missing balance counts as 0, so the first reward stores 500; a balance of 1200 becomes 1700.
void MainMEnu::coins() { store().setInt("TotalCash", store().getInt("TotalCash", 0) + 500); }
