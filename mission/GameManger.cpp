// Mission set-up and the in-mission settings: control scheme, music, quality, siren, horn and
// the three speed levels.
#include "mission/GameManger.h"

#include "ads/CallAds.h"
#include "frontend/LevelSelection.h"
#include "frontend/VehicleSelectionN.h"
#include "mission/PlayerSGame.h"
#include "mission/Rewards.h"

using namespace rm;

rm::Ref<GameManger> GameManger::instance;

// Members are registered under the quoted names, odd spellings included. Renaming a member in C++
// does not require changing its string, and changing the string breaks whatever refers to it by
// name.
RM_COMPONENT(GameManger) {
  t.field("Level", &GameManger::Level);
  t.field("vehical", &GameManger::vehical);
  t.field("LevelStartAnimation", &GameManger::LevelStartAnimation);
  t.field("VehicalStartPose", &GameManger::VehicalStartPose);
  t.field("VehicalEndPose", &GameManger::VehicalEndPose);
  t.field("LVLMidVehiclesAnimationPose", &GameManger::LVLMidVehiclesAnimationPose);
  t.field("addimages", &GameManger::addimages);
  t.field("DescriptionPannel", &GameManger::DescriptionPannel);
  t.field("CheckPoints", &GameManger::CheckPoints);
  t.field("DirectionalErroys", &GameManger::DirectionalErroys);
  t.field("WiningParticles", &GameManger::WiningParticles);
  t.field("traffic", &GameManger::traffic);
  t.field("RccCamera", &GameManger::RccCamera);
  t.field("RccCanvas", &GameManger::RccCanvas);
  t.field("RccForCrain", &GameManger::RccForCrain);
  t.field("RccUiCar", &GameManger::RccUiCar);
  t.field("CameraRCC", &GameManger::CameraRCC);
  t.field("RCCCANVES", &GameManger::RCCCANVES);
  t.field("UIBAR", &GameManger::UIBAR);
  t.field("Lvl1peoples", &GameManger::Lvl1peoples);
  t.field("DirectionalLight", &GameManger::DirectionalLight);
  t.field("CamerRain", &GameManger::CamerRain);
  t.field("DummyAmbulanceLvl1", &GameManger::DummyAmbulanceLvl1);
  t.field("StartEngieenButton", &GameManger::StartEngieenButton);
  t.field("water", &GameManger::water);
  t.field("BoatWaterParticles", &GameManger::BoatWaterParticles);
  t.field("BoatDiver", &GameManger::BoatDiver);
  t.field("RescueKidF", &GameManger::RescueKidF);
  t.field("StartANimationPeoples", &GameManger::StartANimationPeoples);
  t.field("AfterAnimationPeople", &GameManger::AfterAnimationPeople);
  t.field("Flam3rdLvl", &GameManger::Flam3rdLvl);
  t.field("WaterLvl3", &GameManger::WaterLvl3);
  t.field("lvl3canvas", &GameManger::lvl3canvas);
  t.field("AfterLastSeen", &GameManger::AfterLastSeen);
  t.field("AnimationThumb", &GameManger::AnimationThumb);
  t.field("thumb", &GameManger::thumb);
  t.field("CranPaw", &GameManger::CranPaw);
  t.field("stomSkybox", &GameManger::stomSkybox);
  t.field("NewSea", &GameManger::NewSea);
  t.field("HaliController", &GameManger::HaliController);
  t.field("RccCanvasFull", &GameManger::RccCanvasFull);
  t.field("HaliCanvas", &GameManger::HaliCanvas);
  t.field("HaliCamera", &GameManger::HaliCamera);
  t.field("StairsDownBTN", &GameManger::StairsDownBTN);
  t.field("CrainChainL", &GameManger::CrainChainL);
  t.field("CrainChainR", &GameManger::CrainChainR);
  t.field("CrainCamra", &GameManger::CrainCamra);
  t.field("SkipAnimationButton", &GameManger::SkipAnimationButton);
  t.field("Pannels", &GameManger::Pannels);
  t.field("TextPannels", &GameManger::TextPannels);
  t.field("RedPannel", &GameManger::RedPannel);
  t.field("mobilecontroler", &GameManger::mobilecontroler);
  t.field("Music", &GameManger::Music);
  t.field("MusicButton", &GameManger::MusicButton);
  t.field("Quilty", &GameManger::Quilty);
  t.field("LVL1PannelOffThings", &GameManger::LVL1PannelOffThings);
  t.field("LVL2PannelOffThings", &GameManger::LVL2PannelOffThings);
  t.field("LVL4PannelOffThings", &GameManger::LVL4PannelOffThings);
  t.field("LVL5PannelOffThings", &GameManger::LVL5PannelOffThings);
  t.field("BgMusic", &GameManger::BgMusic);
  t.field("winigSound", &GameManger::winigSound);
  // Here the two differ: the registered name has a capital P, the member does not.
  t.field("PlayerSGame", &GameManger::playerSGame);
  t.field("VictoryPannel", &GameManger::VictoryPannel);
  t.field("CompletePannel", &GameManger::CompletePannel);
  t.field("YouWinPannel", &GameManger::YouWinPannel);
  t.field("LoadingPannel", &GameManger::LoadingPannel);
  t.field("YouLossPannel", &GameManger::YouLossPannel);
  t.field("DefeatPannel", &GameManger::DefeatPannel);
  t.field("PausePannel", &GameManger::PausePannel);
  t.field("siranbutton", &GameManger::siranbutton);
  t.field("LoadingPannel1", &GameManger::LoadingPannel1);
  t.field("saftyreward", &GameManger::saftyreward);
  t.field("heroreward", &GameManger::heroreward);
  t.field("coinsreward", &GameManger::coinsreward);
  t.field("deslinepanel", &GameManger::deslinepanel);
  t.field("helipanel", &GameManger::helipanel);
  t.field("TotalCoins", &GameManger::TotalCoins);
  t.field("Device", &GameManger::Device);

  // Operations are registered by name as well, so one without a caller in C++ may still be bound
  // to a control.
  t.op("Steering", &GameManger::Steering);
  t.op("Touch", &GameManger::Touch);
  t.op("Titlt3", &GameManger::Titlt3);
  t.op("controladd", &GameManger::controladd);
  t.op("Controler", &GameManger::Controler);
  t.op("MusicOff", &GameManger::MusicOff);
  t.op("MusicON", &GameManger::MusicON);
  t.op("LowQuilty", &GameManger::LowQuilty);
  t.op("MediumQuilty", &GameManger::MediumQuilty);
  t.op("HighQuilty", &GameManger::HighQuilty);
  t.op("Siranon", &GameManger::Siranon);
  t.op("Siranoff", &GameManger::Siranoff);
  t.op("horn", &GameManger::horn);
  t.op("Btn1xfn", &GameManger::Btn1xfn);
  t.op("Btn2xfn", &GameManger::Btn2xfn);
  t.op("Btn3xfn", &GameManger::Btn3xfn);
  t.op("twox", &GameManger::twox);
  t.op("threex", &GameManger::threex);
  t.op("Complete", &GameManger::Complete);
  t.op("next", &GameManger::next);
  t.op("calimadd", &GameManger::calimadd);
  t.op("cliam", &GameManger::cliam);
  t.op("desline", &GameManger::desline);
  t.op("no", &GameManger::no);
  t.op("noadd", &GameManger::noadd);
  t.op("yes", &GameManger::yes);
  t.op("Fail", &GameManger::Fail);
  t.op("Pause", &GameManger::Pause);
  t.op("Resume", &GameManger::Resume);
  t.op("HAP", &GameManger::HAP);
  t.op("Restart", &GameManger::Restart);
  t.op("Home", &GameManger::Home);
  t.op("Next", &GameManger::Next);
  t.op("Quit", &GameManger::Quit);
  t.op("watcfuel", &GameManger::watcfuel);
  t.op("fuel", &GameManger::fuel);
  t.op("paycoins", &GameManger::paycoins);
  t.op("NEBARXT", &GameManger::NEBARXT);
  t.op("RESTBAR", &GameManger::RESTBAR);
  t.op("skip1ss", &GameManger::skip1ss);
  t.op("SkipButton", &GameManger::SkipButton);
  t.op("LvlStartAnimationSIgnals", &GameManger::LvlStartAnimationSIgnals);
  t.op("LvlMidAnimationSIgnals", &GameManger::LvlMidAnimationSIgnals);
  t.op("lvl4thExtraanimationsignals", &GameManger::lvl4thExtraanimationsignals);
  t.op("lvl5last", &GameManger::lvl5last);
  t.op("LVL3AfterLastSeenAnimation", &GameManger::LVL3AfterLastSeenAnimation);
}

// A GameManger created later takes over the shared reference.
void GameManger::onCreate() { instance = this; }

// The index is shared static state. onStart sets it before its first call here, and the slot it
// picks must be filled, because it is dereferenced without a test.
GameObject& GameManger::vehicle() { return *vehical[VehicleSelectionN::_index]; }

// Order matters here. The vehicle index must be set before the siren calls and the registration at
// the end, which go through vehicle(), and the level's traffic is shown first so that the device
// settings further down can hide it again.
void GameManger::onStart() {
  const int L = LevelSelection::LevelNo;
  for (auto& t : traffic) hide(t);
  show(traffic[L]);
  show(Level[L]);
  showBadges();
  UIBAR->setActive(L == 0);
  // Levels 1 to 4 use the vehicle with their own number; any other level, 0 and 5 included, uses
  // vehicle 0.
  VehicleSelectionN::_index = (L >= 1 && L <= 4) ? L : 0;
  Camera& cam = CameraRCC->require<Camera>();
  // Device sets how far the camera sees, and 0 also drops the level's traffic. Values outside 0 to
  // 2 leave the camera as it was. cameraFar, called later, can replace the distance.
  switch (Device) {
    case 0:
      cam.farClip = 40.0f;
      hide(traffic[L]);
      break;
    case 1:
      cam.farClip = 50.0f;
      break;
    case 2:
      cam.farClip = 70.0f;
      break;
    default:
      break;
  }
  // With nothing stored the steering wheel is chosen. Going through SetMobileController writes the
  // same number back and brings the on-screen controls and the vehicle input into line with it.
  switch (store().getInt("MobileController", 0)) {
    case 2:
      SetMobileController(2, ControlType::Tilt);
      break;
    case 1:
      SetMobileController(1, ControlType::TouchButtons);
      break;
    case 0:
      SetMobileController(0, ControlType::SteeringWheel);
      break;
    default:
      break;
  }
  // The stored value marks music as switched off, so a player with no saved choice hears it.
  if (store().getInt("Music", 0) == 1)
    MusicOff();
  else
    MusicON();
  // With no saved choice the lowest quality applies. A number outside 0 to 2 changes neither the
  // quality nor its markers.
  switch (store().getInt("Quality", 0)) {
    case 2:
      HighQuilty();
      break;
    case 1:
      MediumQuilty();
      break;
    case 0:
      LowQuilty();
      break;
    default:
      break;
  }
  // Unlike the music setting, 1 means on here, so the siren is silent until the player has chosen
  // it.
  if (store().getInt("Siran", 0) == 1)
    Siranon();
  else
    Siranoff();
  // Runs after the Device switch, so the kind of hardware wins: with Device at 2 on a handheld,
  // the far clip goes from 70 to 40 and the traffic is hidden.
  cameraFar();
  services().audio().setVolume(1.0f);
  // The mission begins at normal speed whatever time scale was in force before.
  time().setTimeScale(1.0f);
  startSequence(StartGame());
  services().vehicles().registerPlayerVehicle(vehicle().getComponent<VehicleController>());
}

// Shows or hides the markers in addimages from the CallAds flags. The flags are copied into the
// table on each call, so a later change to one shows only when this runs again.
void GameManger::showBadges() {
  // Each row lists the images that follow one flag. Together the rows cover 0 to 13 once each, so
  // addimages needs at least 14 filled entries; a new image needs a place in a row or it keeps its
  // scene state.
  const std::pair<std::vector<int>, bool> table[] = {
      {{0, 10, 12}, CallAds::controladdimage},
      {{1}, CallAds::skipaddimage},
      {{2}, CallAds::twoxaddimage},
      {{3}, CallAds::threxAddimage},
      {{4}, CallAds::claimaddimage1},
      {{5}, CallAds::cliamaddimag2},
      {{6}, CallAds::claimaddimag3},
      {{7}, CallAds::noaddimage},
      {{8}, CallAds::timeaddimage},
      {{9}, CallAds::heliaddfuleimge},
      {{11}, CallAds::RESTARTADDIMAGEHELI},
      {{13}, CallAds::compltenextadimge},
  };
  for (const auto& [entries, flag] : table)
    for (int k : entries) addimages[k]->setActive(flag);
}

// Sets the view distance by the hardware the game runs on. An unlisted device type keeps what the
// Device setting chose.
void GameManger::cameraFar() {
  Camera& cam = CameraRCC->require<Camera>();
  switch (device().deviceType()) {
    case DeviceType::Handheld:
      cam.farClip = 40.0f;
      // Handhelds go without the level's traffic, whatever Device says.
      hide(traffic[LevelSelection::LevelNo]);
      break;
    case DeviceType::Desktop:
      cam.farClip = 50.0f;
      break;
    case DeviceType::Console:
      cam.farClip = 70.0f;
      break;
    default:
      break;
  }
}

// Only levels 1 and 4 have work to do each frame. The controller is looked up every time and may
// be absent, in which case the effects are switched off.
void GameManger::onFrame() {
  const int L = LevelSelection::LevelNo;
  if (L == 1) {
    auto* vc = vehicle().getComponent<VehicleController>();
    // Speed is signed and only the forward side counts: at 2 the spray shows, at -2 it does not.
    BoatWaterParticles->setActive(vc && vc->speed() >= 2.0f);
  } else if (L == 4) {
    auto* vc = vehicle().getComponent<VehicleController>();
    // Both directions count here. At -1 or 1 the chains animate, while at 0.5 they are still, so
    // slight drift does not set them going.
    const bool moving = vc && (vc->speed() >= 1.0f || vc->speed() <= -1.0f);
    for (const Obj& chain : {CrainChainL, CrainChainR}) {
      // Switching the animator itself, not the object, leaves the chain visible when the vehicle
      // stops.
      chain->require<Animator>().setEnabled(moving);
    }
  }
}

// ---- control scheme ----

void GameManger::SetMobileController(int controllerIndex, ControlType controllerType) {
  // Saved so that onStart can restore the scheme in the next mission and Controler can tell which
  // one comes next.
  store().setInt("MobileController", controllerIndex);
  // Exactly the group at controllerIndex is left on. An index beyond the array would switch them
  // all off.
  for (int i = 0; i < mobilecontroler.length(); ++i) mobilecontroler[i]->setActive(i == controllerIndex);
  services().vehicles().setControlType(controllerType);
}

void GameManger::Steering() { SetMobileController(0, ControlType::SteeringWheel); }
void GameManger::Touch() { SetMobileController(1, ControlType::TouchButtons); }
void GameManger::Titlt3() { SetMobileController(2, ControlType::Tilt); }
// The same step as Controler, but routed through rewarded.
void GameManger::controladd() { rewarded(&GameManger::Controler); }

// Steps round the schemes: wheel, buttons, tilt and back to the wheel. The stored index is the
// only record of the current one, and each call saves the new one: from 1, Titlt3 stores 2, and
// the next call returns to 0.
void GameManger::Controler() {
  switch (store().getInt("MobileController", 0)) {
    case 0:
      Touch();
      break;
    case 1:
      Titlt3();
      break;
    case 2:
      Steering();
      break;
    default:
      break;
  }
}

// Common gate for the operations that may cost an advert. The reward is passed as a member pointer
// so that it can be run here at once or handed on for later.
void GameManger::rewarded(void (GameManger::*reward)()) {
  // With rewards switched off the player gets the effect straight away.
  if (!CallAds::rewards) {
    (this->*reward)();
    return;
  }
  afterRewardedAd(*this, reward);
}

// ---- music ----

void GameManger::SetMusicButtonInteractable(bool b0, bool b1, bool b2, bool b3) {
  const bool b[] = {b0, b1, b2, b3};
  // The four buttons are set by position, so MusicButton must hold at least four filled entries,
  // each with a Button.
  for (int k = 0; k < 4; ++k) {
    MusicButton[k]->require<Button>().interactable = b[k];
  }
}

void GameManger::SetMusicActive(bool m0, bool m1, bool m2, bool m3) {
  const bool m[] = {m0, m1, m2, m3};
  // Music runs parallel to MusicButton and needs four entries too.
  for (int k = 0; k < 4; ++k) Music[k]->setActive(m[k]);
}

// Entries 0 and 2 act as one pair and 1 and 3 as the other, and MusicON passes the exact opposite
// flags. The track is muted by volume alone; nothing here stops it, so MusicON only has to raise
// the volume again.
void GameManger::MusicOff() {
  store().setInt("Music", 1);
  SetMusicButtonInteractable(true, false, true, false);
  SetMusicActive(false, true, false, true);
  BgMusic->volume = 0.0f;
}

void GameManger::MusicON() {
  store().setInt("Music", 0);
  SetMusicButtonInteractable(false, true, false, true);
  SetMusicActive(true, false, true, false);
  BgMusic->volume = 1.0f;
}

// ---- quality ----

void GameManger::setQuality(int level) {
  store().setInt("Quality", level);
  // The six markers are two sets of three, and the remainder picks the same place in both: level 1
  // shows entries 1 and 4 and hides the rest. This holds only for levels 0 to 2.
  for (int i = 0; i < 6; ++i) Quilty[i]->setActive(i % 3 == level);
  services().renderSettings().qualityLevel = level;
}

void GameManger::LowQuilty() { setQuality(0); }
void GameManger::MediumQuilty() { setQuality(1); }
void GameManger::HighQuilty() { setQuality(2); }

// ---- siren and horn ----

void GameManger::Siranon() {
  // The siren is the AudioSource on the current vehicle, so the vehicle index must be set first.
  // Only that vehicle is affected; the saved choice is what carries over to another mission,
  // through onStart.
  vehicle().require<AudioSource>().setEnabled(true);
  store().setInt("Siran", 1);
}

void GameManger::Siranoff() {
  vehicle().require<AudioSource>().setEnabled(false);
  store().setInt("Siran", 0);
}

void GameManger::horn() { hide(traffic[0]); }

// ---- speed levels ----

void GameManger::SetVehicleParameters(float engineTorque, float brakeTorque,
                                      const std::vector<int>& maxSpeeds) {
  // Goes over every vehicle, not just the one being driven, so the level holds whichever is in
  // use. Empty slots and vehicles without a controller are passed over.
  for (size_t i = 0; i < vehical.size(); ++i) {
    GameObject* v = vehical[static_cast<long long>(i)].get();
    VehicleController* vc = v ? v->getComponent<VehicleController>() : nullptr;
    if (!vc) continue;
    vc->engineTorque = engineTorque;
    vc->brakeTorque = brakeTorque;
    // Top speeds are matched by position in vehical. A vehicle past the end of the list keeps its
    // own top speed but still gets the new torques: with five speeds, that means index 5 onward.
    if (i < maxSpeeds.size()) vc->maxSpeed = static_cast<float>(maxSpeeds[i]);
  }
}

// The lists follow the order of vehical. From the first level to the second the engine torque and
// the nonzero top speeds rise by 10; from the second to the third, the torque by 10 and the speeds
// by 15. Braking stays the same, and entry 3 is 0 throughout.
void GameManger::Btn1xfn() { SetVehicleParameters(50, 2000, {30, 30, 45, 0, 45}); }
void GameManger::Btn2xfn() { SetVehicleParameters(60, 2000, {40, 40, 55, 0, 55}); }
void GameManger::Btn3xfn() { SetVehicleParameters(70, 2000, {55, 55, 70, 0, 70}); }
// These two go through rewarded, while the Btn operations above apply their level directly. The
// first level has no such variant.
void GameManger::twox() { rewarded(&GameManger::Btn2xfn); }
void GameManger::threex() { rewarded(&GameManger::Btn3xfn); }
