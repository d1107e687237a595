#include "ads/CallAds.h"

using namespace rm;

rm::Ref<CallAds> CallAds::instance;
bool CallAds::isRemoteConfig = false;
bool CallAds::dataFetched = false;
bool CallAds::AllAds = false, CallAds::TopBannerrRIGHT = false, CallAds::TopBannerrLEFT = false,
     CallAds::Rectangle = false, CallAds::SplashInt = false, CallAds::modeback = false, CallAds::Profile2ndInt = false,
     CallAds::modeselect = false, CallAds::cliaminter = false, CallAds::Profile1Int = false, CallAds::pauseint = false,
     CallAds::restartint = false, CallAds::homeint = false, CallAds::nextint = false, CallAds::complteint = false,
     CallAds::faillint = false, CallAds::setingint = false, CallAds::rewards = false;
bool CallAds::profile1stimage = false, CallAds::profile2ndimage = false, CallAds::controladdimage = false,
     CallAds::skipaddimage = false, CallAds::twoxaddimage = false, CallAds::threxAddimage = false,
     CallAds::claimaddimage1 = false, CallAds::cliamaddimag2 = false, CallAds::claimaddimag3 = false,
     CallAds::watchaddimge = false, CallAds::noaddimage = false, CallAds::compltenextadimge = false,
     CallAds::timeaddimage = false, CallAds::RESTARTADDIMAGEHELI = false, CallAds::heliaddfuleimge = false,
     CallAds::setingaddimage = false, CallAds::cliamaddimge = false;

RM_COMPONENT(CallAds) {
  t.op("Int_one", &CallAds::Int_one);
  t.op("Int_two", &CallAds::Int_two);
  t.op("Int_three", &CallAds::Int_three);
  t.op("Int_foure", &CallAds::Int_foure);
  t.op("Int_five", &CallAds::Int_five);
  t.op("Int_six", &CallAds::Int_six);
  t.op("Int_seven", &CallAds::Int_seven);
  t.op("Int_Eaght", &CallAds::Int_Eaght);
  t.op("Int_Ten", &CallAds::Int_Ten);
  t.op("Int_twleve", &CallAds::Int_twleve);
  t.op("Int_therten", &CallAds::Int_therten);
  t.op("Int_fourten", &CallAds::Int_fourten);
  t.op("Int_fiften", &CallAds::Int_fiften);
  t.op("showAdMobBannerTopLeft", &CallAds::showAdMobBannerTopLeft);
  t.op("showAdMobBannerTopRight", &CallAds::showAdMobBannerTopRight);
  t.op("showAdMobRectangleBannerBottomLeft", &CallAds::showAdMobRectangleBannerBottomLeft);
  t.op("hideAdmobBottomLeftBanner", &CallAds::hideAdmobBottomLeftBanner);
}

const std::vector<CallAds::Flag>& CallAds::flags() {
  static const std::vector<Flag> all{
      {"AllAds", &AllAds},
      {"TopBannerrRIGHT", &TopBannerrRIGHT},
      {"TopBannerrLEFT", &TopBannerrLEFT},
      {"Rectangle", &Rectangle},
      {"SplashInt", &SplashInt},
      {"modeback", &modeback},
      {"Profile2ndInt", &Profile2ndInt},
      {"modeselect", &modeselect},
      {"cliaminter", &cliaminter},
      {"Profile1Int", &Profile1Int},
      {"pauseint", &pauseint},
      {"restartint", &restartint},
      {"homeint", &homeint},
      {"nextint", &nextint},
      {"complteint", &complteint},
      {"faillint", &faillint},
      {"setingint", &setingint},
      {"rewards", &rewards},
      {"profile1stimage", &profile1stimage},
      {"profile2ndimage", &profile2ndimage},
      {"controladdimage", &controladdimage},
      {"skipaddimage", &skipaddimage},
      {"twoxaddimage", &twoxaddimage},
      {"threxAddimage", &threxAddimage},
      {"claimaddimage1", &claimaddimage1},
      {"cliamaddimag2", &cliamaddimag2},
      {"claimaddimag3", &claimaddimag3},
      {"watchaddimge", &watchaddimge},
      {"noaddimage", &noaddimage},
      {"compltenextadimge", &compltenextadimge},
      {"timeaddimage", &timeaddimage},
      {"RESTARTADDIMAGEHELI", &RESTARTADDIMAGEHELI},
      {"heliaddfuleimge", &heliaddfuleimge},
      {"setingaddimage", &setingaddimage},
      {"cliamaddimge", &cliamaddimge},
  };
  return all;
}

void CallAds::onCreate() {
  // The newest router takes over, before any screen's first frame; it lives for the whole process.
  instance = this;
  scenes().dontDestroyOnLoad(gameObject());
}

// There is no ad manager yet, so even an allowed request has nothing to forward to: every
// placement only restores the time scale, as it must whether or not an ad was shown.
void CallAds::interstitial(bool) { time().setTimeScale(1.0f); }

void CallAds::Int_one() { interstitial(SplashInt); }
void CallAds::Int_two() { interstitial(Profile2ndInt); }
void CallAds::Int_three() { interstitial(modeselect); }
void CallAds::Int_foure() { interstitial(pauseint); }
void CallAds::Int_five() { interstitial(restartint); }
void CallAds::Int_six() { interstitial(homeint); }
void CallAds::Int_seven() { interstitial(nextint); }
void CallAds::Int_Eaght() { interstitial(complteint); }
void CallAds::Int_Ten() { interstitial(faillint); }
void CallAds::Int_twleve() { interstitial(Profile1Int); }
void CallAds::Int_therten() { interstitial(cliaminter); }
void CallAds::Int_fourten() { interstitial(setingint); }
void CallAds::Int_fiften() { interstitial(modeback); }

void CallAds::ShowAdmobRewardedVideoAd(std::function<void()>) {
  if (!(AllAds && rewards)) return;  // no ad, no reward, no change of time scale
  // Without an ad manager no ad is shown, so the reward never comes.
  time().setTimeScale(1.0f);
}

void CallAds::showAdMobBannerTopLeft() {}
void CallAds::showAdMobBannerTopRight() {}
void CallAds::showAdMobRectangleBannerBottomLeft() {}
void CallAds::hideAdmobBottomLeftBanner() {}
