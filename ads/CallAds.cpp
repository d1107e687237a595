/*
 * Decides, from remotely configured flags, whether each ad placement in the game may show an ad,
 * and passes permitted requests on to AdmobAdManager. At creation the router starts a chain in
 * which each step begins in the callback of the one before: dependency check, defaults, fetch,
 * activation and the copying of the flags. A step that fails ends the chain and leaves the flags
 * as they were. The flags are static and start false, so placements show no ads until a first copy
 * has succeeded.
 */
#include "ads/CallAds.h"

#include "ads/AdmobAdManager.h"

using namespace rm;

rm::Ref<CallAds> CallAds::instance;
// Set once the defaults are in place, before any values have been fetched; dataFetched is the one
// that tells whether server values have arrived.
bool CallAds::isRemoteConfig = false;
bool CallAds::dataFetched = false;
// AllAds is the master switch: a placement needs both it and its own flag. Being static, the
// values outlive a single router and stay in force when a later fetch fails.
bool CallAds::AllAds = false, CallAds::TopBannerrRIGHT = false, CallAds::TopBannerrLEFT = false,
     CallAds::Rectangle = false, CallAds::SplashInt = false, CallAds::modeback = false,
     CallAds::Profile2ndInt = false, CallAds::modeselect = false, CallAds::cliaminter = false,
     CallAds::Profile1Int = false, CallAds::pauseint = false, CallAds::restartint = false,
     CallAds::homeint = false, CallAds::nextint = false, CallAds::complteint = false,
     CallAds::faillint = false, CallAds::setingint = false, CallAds::rewards = false;
// These are filled from the server like the group above, but no placement in this file tests them.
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

// Pairs each remote key with the variable it sets, and copyFlags walks this table. A new flag
// needs a row here or it stays false. The key is the exact text asked of the server, so correcting
// a spelling on one side only makes the flag read false.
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
  // Comes last, so that instance is already set when the chain's callbacks run.
  checkDependencies();
}

template <class... Args, class F>
std::function<void(Args...)> CallAds::continuation(const char* what, F f) {
  // Holds a Ref, so a callback that arrives after the router is destroyed does nothing and the
  // chain stops there. A live router runs the step inside its error boundary.
  Ref<CallAds> self(this);
  return [self, what, f](Args... args) {
    if (CallAds* router = self.get()) router->services().guarded(router, what, [&] { f(*router, args...); });
  };
}

// ---- remote configuration: dependencies, defaults, fetch, activation ----

void CallAds::checkDependencies() {
  services().remoteConfig().checkAndFixDependencies(
      continuation<DependencyStatus>("checkDependencies", [](CallAds& r, DependencyStatus status) {
        // Any status but Available ends the chain here: nothing is fetched and the flags keep
        // their values.
        if (status != DependencyStatus::Available) {
          r.log().error(std::string("Could not resolve all remote configuration dependencies: ") +
                        dependencyStatusName(status));
          return;
        }
        r.log().info("Remote configuration dependencies are available.");
        r.services().remoteConfig().setAnalyticsCollectionEnabled(true);
        r.log().info("Analytics collection enabled.");
        // Started from inside the callback because the configuration calls need the dependencies
        // resolved first.
        r.InitializeFirebaseRemoteConfig();
      }));
}

void CallAds::InitializeFirebaseRemoteConfig() {
  // No in-app defaults: a parameter the server lacks reads false.
  services().remoteConfig().setDefaults({}, continuation<>("InitializeFirebaseRemoteConfig", [](CallAds& r) {
                                          r.log().info("RemoteConfig configured and ready!");
                                          isRemoteConfig = true;
                                          // The fetch waits for the defaults callback, so values
                                          // are not requested before the configuration is set up.
                                          r.FetchDataAsync();
                                        }));
}

void CallAds::FetchDataAsync() {
  log().info("Fetching data...");
  services().remoteConfig().fetch(
      0.0, continuation<const FetchTask&>("FetchComplete",
                                          [](CallAds& r, const FetchTask& t) { r.FetchComplete(t); }));
}

void CallAds::FetchComplete(const FetchTask& fetchTask) {
  // Two separate tests follow: whether the task has finished at all, and whether the finished
  // fetch succeeded. A task can be completed and still have failed.
  if (!fetchTask.isCompleted) {
    log().info("Retrieval hasn't finished.");
    return;
  }
  RemoteConfig& remote = services().remoteConfig();
  const FetchInfo info = remote.info();
  if (info.lastFetchStatus != LastFetchStatus::Success) {
    log().info(std::string("FetchComplete failed. Status: ") + lastFetchStatusName(info.lastFetchStatus));
    return;
  }
  // Fetched values can be read only after activation, so the copy waits for this callback. Its
  // bool is ignored and the flags are copied either way.
  remote.activate(continuation<bool>("activate", [](CallAds& r, bool) { r.copyFlags(); }));
}

void CallAds::copyFlags() {
  RemoteConfig& remote = services().remoteConfig();
  // The fetch time is converted to the device's local time for the log line only.
  const DateTime local = device().clock().toLocal(remote.info().fetchTime);
  log().info("Remote data loaded. Last fetch time " + device().locale().formatDateTime(local) + ".");
  dataFetched = true;
  // Overwrites every flag in the table, including ones that were true: a parameter removed from
  // the server switches its placement off at the next copy.
  for (const Flag& f : flags()) *f.value = remote.getBoolean(f.key);
}

// ---- placements ----

void CallAds::interstitial(bool flag) {
  // Both flags are needed: with AllAds true and SplashInt false, Int_one shows nothing. A missing
  // manager is skipped quietly.
  if (AllAds && flag)
    if (AdmobAdManager* manager = AdmobAdManager::instance.get()) manager->ShowAdmobInterstitialAd();
  // Runs whether or not an ad was requested, so a caller that had stopped the game gets normal
  // speed even when the placement is switched off.
  time().setTimeScale(1.0f);
}

// Each of these ties one operation to one flag, read at the moment of the call, so newly copied
// values apply at once. The numbers do not follow the flag names: Int_two uses Profile2ndInt,
// while Profile1Int belongs to Int_twleve. There is no nine or eleven.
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

void CallAds::ShowAdmobRewardedVideoAd(std::function<void()> onReward) {
  if (!(AllAds && rewards)) return;  // no ad, no reward, no change of time scale
  // With no manager the callback is discarded unrun. With one, it is moved on and runs only if the
  // player earns the reward, so callers must not count on it being called.
  if (AdmobAdManager* manager = AdmobAdManager::instance.get())
    manager->ShowRewardedVideoAd(std::move(onReward));
  time().setTimeScale(1.0f);
}

void CallAds::showAdMobBannerTopLeft() {
  // Needs the master switch and the left banner's own flag; the right and rectangle banners below
  // have separate flags, so each can be switched alone.
  if (AllAds && TopBannerrLEFT)
    if (AdmobAdManager* manager = AdmobAdManager::instance.get()) manager->ShowAdMobBannerTopLeft();
}
void CallAds::showAdMobBannerTopRight() {
  if (AllAds && TopBannerrRIGHT)
    if (AdmobAdManager* manager = AdmobAdManager::instance.get()) manager->ShowAdMobBannerTopRight();
}
// The only banner here that also has a hide operation in this router.
void CallAds::showAdMobRectangleBannerBottomLeft() {
  if (AllAds && Rectangle)
    if (AdmobAdManager* manager = AdmobAdManager::instance.get())
      manager->ShowAdMobRectangleBannerBottomLeft();
}
void CallAds::hideAdmobBottomLeftBanner() {
  // Not tied to the flags, so a banner already on screen can be taken down even if a later copy
  // has switched its placement off.
  if (AdmobAdManager* manager = AdmobAdManager::instance.get()) manager->HideAdmobBottomLeftBanner();
}
