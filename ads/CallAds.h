// The ad router: every screen asks for ads through it. A request goes on to the ad manager only
// when the master switch and the placement's own flag are both on; the badge flags only tell
// screens whether to mark their reward buttons. Every flag is off until remote configuration
// fills them, so until then no ad is shown anywhere.
#pragma once

#include <functional>

#include "platform/Game.h"
#include "platform/RemoteConfig.h"

class CallAds : public rm::Behaviour {
 public:
  static rm::Ref<CallAds> instance;
  static bool isRemoteConfig;
  static bool dataFetched;

  // Placement flags.
  static bool AllAds, TopBannerrRIGHT, TopBannerrLEFT, Rectangle, SplashInt, modeback, Profile2ndInt,
      modeselect, cliaminter, Profile1Int, pauseint, restartint, homeint, nextint, complteint, faillint,
      setingint, rewards;
  // Badge flags.
  static bool profile1stimage, profile2ndimage, controladdimage, skipaddimage, twoxaddimage, threxAddimage,
      claimaddimage1, cliamaddimag2, claimaddimag3, watchaddimge, noaddimage, compltenextadimge, timeaddimage,
      RESTARTADDIMAGEHELI, heliaddfuleimge, setingaddimage, cliamaddimge;

  struct Flag {
    const char* key;
    bool* value;
  };
  // All 35 flags in remote-configuration order; the key is the remote parameter's name.
  static const std::vector<Flag>& flags();

  void onCreate() override;

  // The remote-configuration start-up, in the order it runs.
  void InitializeFirebaseRemoteConfig();
  // Starts the fetch; its answer comes back to FetchComplete on the main thread.
  void FetchDataAsync();

  // Interstitial placements: an ad when allowed, then the time scale goes back to 1 either way.
  void Int_one();
  void Int_two();
  void Int_three();
  void Int_foure();
  void Int_five();
  void Int_six();
  void Int_seven();
  void Int_Eaght();
  void Int_Ten();
  void Int_twleve();
  void Int_therten();
  void Int_fourten();
  void Int_fiften();
  // The reward runs later, once, only after a rewarded ad was shown and earned.
  void ShowAdmobRewardedVideoAd(std::function<void()> onReward);
  void showAdMobBannerTopLeft();
  void showAdMobBannerTopRight();
  void showAdMobRectangleBannerBottomLeft();
  void hideAdmobBottomLeftBanner();

 private:
  void interstitial(bool flag);
  void checkDependencies();
  void FetchComplete(const rm::FetchTask& fetchTask);
  void copyFlags();
  // Runs a remote-configuration answer on this router if it is still there.
  template <class... Args, class F>
  std::function<void(Args...)> continuation(const char* what, F f);
};
