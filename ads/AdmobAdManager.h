// The ad manager: the one object that owns every ad of the game. It loads one ad of each
// full-screen format ahead of time, shows them when the router asks, loads the next after each
// use, puts the time scale back after every full-screen ad, shows an app-open ad when the player
// returns to the game, and keeps six banner slots. It lives for the whole process.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/Ads.h"
#include "platform/Game.h"

class AdmobAdManager : public rm::Behaviour {
 public:
  static constexpr const char* kTestInterstitialId = "ca-app-pub-3940256099942544/1033173712";
  static constexpr const char* kTestAppOpenId = "ca-app-pub-3940256099942544/9257395921";
  static constexpr const char* kTestRewardedId = "ca-app-pub-3940256099942544/5224354917";
  static constexpr const char* kTestRewardedInterstitialId = "ca-app-pub-3940256099942544/5354046379";
  static constexpr const char* kTestBannerId = "ca-app-pub-3940256099942544/6300978111";

  using View = std::shared_ptr<rm::BannerView>;
  using Ad = std::shared_ptr<rm::FullScreenAd>;

  bool ShowTestAds = false;
  bool showLoadingAdsPanel = false;
  bool stopShowingAds = false;
  std::string interstitialAdID;
  std::string RewardeInterstitialAdID;
  bool wantToShowRewardedInterstitialAd = false;
  Ad _rewardedInterstitialAd;
  Ad _rewardedAd;
  std::string rewardedVideoID;
  bool wantToShowVideoAd = true;
  std::string appOpenAdID;
  bool showAppOpenAd = true;
  Ad appOpenAd;
  static rm::Ref<AdmobAdManager> instance;

  // Banner slots, in slot order: the view, whether it has loaded, whether it is on screen.
  View bannerViewTopLeft, bannerViewTopRight, bannerViewRectangleBottomLeft, bannerViewFullAdaptiveTop,
      bannerViewCustomWidthAdaptiveTop, bannerViewSmartTop;
  bool bannerViewTopLeftLoaded = false, bannerViewTopRightLoaded = false,
       bannerViewRectangleBottomLeftLoaded = false, bannerViewFullAdaptiveTopLoaded = false,
       bannerViewCustomWidthAdaptiveTopLoaded = false, bannerViewSmartTopLoaded = false;
  bool bannerViewTopLeftShowing = false, bannerViewTopRightShowing = false,
       bannerViewRectangleBottomLeftShowing = false, bannerViewFullAdaptiveTopShowing = false,
       bannerViewCustomWidthAdaptiveTopShowing = false, bannerViewSmartTopShowing = false;
  rm::Array<std::string> admobBannerIds;
  int bannerInc = 0;

  Ad _interstitialAd;
  bool isLoadingIntersitialAd = false;
  float currentTimeScale = 1.0f;
  bool wentToBackground = false;
  bool isLoadingRewardedINtersitialAd = false;
  bool isLoadedRewardedIntersitialAd = false;
  int retryAttemptRewarded = 0;
  rm::Ref<rm::GameObject> CheckingInternetPnl;

  void onCreate() override;
  void onPause(bool paused) override;

  void InitAds();
  void LoadInterstitialAd();
  void ShowAdmobInterstitialAd();
  void LoadAppOpenAd();
  void showAdmobAppOpenAd();
  void LoadRewardedAd();
  void ShowRewardedVideoAd(std::function<void()> _action);
  void ShowRewardedVideoAdNoCallback() { ShowRewardedVideoAd({}); }
  void LoadRewardedInterstitialAd();
  void ShowRewardedInterstitialAd();
  void Show_RewardedVideoAd_RewardedIntersitialAd();

  // Banners.
  void ShowAdMobBannerTopLeft();
  void ShowAdMobBannerTopRight();
  void ShowAdMobRectangleBannerBottomLeft();
  void ShowAdmobAdpativeBannerTop();
  void ShowAdmobAdpativeBannerTopCustomWidth();
  void ShowAdmobSmartBannerTop();
  void HideAdmobTopLeftBanner();
  void HideAdmobTopRightBanner();
  void HideAdmobBottomLeftBanner();
  void HideAdmobTopBanner();
  void HideAllAdmobBanners();

 private:
  enum Slot {
    TopLeft,
    TopRight,
    RectangleBottomLeft,
    FullAdaptiveTop,
    CustomWidthAdaptiveTop,
    SmartTop,
    kSlots
  };
  struct SlotFields {
    View* view;
    bool* loaded;
    bool* showing;
  };
  SlotFields slot(Slot s);
  void showSlot(Slot s, rm::BannerSize size, rm::BannerPosition position);
  View ShowAdmobBanner(View view, rm::BannerSize size, rm::BannerPosition position);
  View ShowAdmobBannerCollapsible(View view, rm::BannerSize size, rm::BannerPosition position);
  View createBanner(View view, rm::BannerSize size, rm::BannerPosition position, rm::AdRequest request);
  void ListenToAdEvents(const View& view);
  void ChangeBannerBools(const rm::BannerView* view, bool state);
  void HideAdMobBanner(const View& view);
  void CheckForAdIds();
  rm::AdRequest CreateAdRequest() const { return {}; }

  void onInitialized();
  void restoreTimeScale();
  // The test-id rule: with ShowTestAds, or no id set, the field takes the network's test id.
  void applyTestId(std::string& field, const char* testId) const;
  rm::Sequence showPrelude();
  rm::Sequence interstitialSequence();
  rm::Sequence rewardedSequence(std::function<void()> action);
  rm::Sequence rewardedInterstitialSequence();
  rm::Sequence checkingInternet();
  rm::Sequence reloadRewardedInterstitialLater();
  rm::Sequence appOpenCheck();
  void subscribeInterstitial(const Ad& ad);
  void subscribeRewarded(const Ad& ad);
  void subscribeRewardedInterstitial(const Ad& ad);

  rm::SequenceRef appOpenCheck_;
};
