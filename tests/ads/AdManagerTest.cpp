#include "ads/AdsFixture.h"

namespace rm::test {
namespace {

using AdManagerTest = AdsTest;

TEST_F(AdManagerTest, StartsTheNetworkAndLoadsEveryFullScreenFormatWithTheTestIds) {
  start(R"(, "ShowTestAds": true, "interstitialAdID": "ca-app-pub-1/1", "rewardedVideoID": "ca-app-pub-1/2",
          "appOpenAdID": "ca-app-pub-1/3", "RewardeInterstitialAdID": "ca-app-pub-1/4",
          "wantToShowRewardedInterstitialAd": true)");
  seconds(1);
  EXPECT_TRUE(AdmobAdManager::instance == &manager());
  EXPECT_TRUE(game->log().contains("startInit"));
  const std::vector<std::string> want{
      std::string("interstitial ") + AdmobAdManager::kTestInterstitialId,
      std::string("app-open ") + AdmobAdManager::kTestAppOpenId,
      std::string("rewarded-interstitial ") + AdmobAdManager::kTestRewardedInterstitialId,
      std::string("rewarded ") + AdmobAdManager::kTestRewardedId};
  EXPECT_EQ(network().requests(), want);
  EXPECT_EQ(manager().interstitialAdID, AdmobAdManager::kTestInterstitialId);
  EXPECT_TRUE(manager()._interstitialAd && manager()._rewardedAd && manager().appOpenAd &&
              manager()._rewardedInterstitialAd);
  EXPECT_TRUE(manager().isLoadingIntersitialAd);  // held and waiting to be shown
}

TEST_F(AdManagerTest, InterstitialThroughTheRouterRestoresTheTimeScaleAndLoadsTheNext) {
  start();
  allOn();
  seconds(1);
  time().setTimeScale(0);  // the pause screen
  router().Int_foure();
  EXPECT_EQ(time().timeScale(), 1.0f);  // at once, before the ad is up
  EXPECT_EQ(manager().currentTimeScale, 0.0f);
  ASSERT_TRUE(onScreen());
  EXPECT_TRUE(game->find("HouseAds/FullScreen/AdTag"));
  EXPECT_FALSE(game->find("HouseAds/FullScreen/Close")->activeSelf());  // after the countdown only
  time().setTimeScale(0.5f);
  seconds(3.1);
  ASSERT_TRUE(game->find("HouseAds/FullScreen/Close")->activeSelf());
  EXPECT_TRUE(game->log().contains("Intersitial ad opened"));
  EXPECT_EQ(game->host->ui.click(*game->find("HouseAds/FullScreen/Close")), "");
  seconds(0.5);
  EXPECT_FALSE(onScreen());
  EXPECT_TRUE(game->log().contains("intersitial ad closed"));
  EXPECT_EQ(time().timeScale(), 0.0f);  // what it was when the ad was asked for
  EXPECT_EQ(logCount("Interstitial ad loaded with response"), 2);
}

TEST_F(AdManagerTest, AnInterstitialThatFailsOrIsNotReadyLeavesTheGameAsItWas) {
  start();
  allOn();
  // Asked for while the first one is still loading: nothing shown, no second load.
  router().Int_five();
  EXPECT_FALSE(onScreen());
  EXPECT_EQ(logCount("loading intersitial ad"), 1);
  seconds(1);
  network().settings().interstitial.failShow = true;
  time().setTimeScale(0.25f);
  manager().ShowAdmobInterstitialAd();
  seconds(0.2);
  EXPECT_FALSE(onScreen());
  EXPECT_TRUE(game->log().contains("intersitial ad fail to load"));
  EXPECT_EQ(time().timeScale(), 0.25f);
  EXPECT_EQ(logCount("loading intersitial ad"), 2);
  // With the flags off the placement only puts the time scale back.
  resetFlags();
  time().setTimeScale(0);
  router().Int_foure();
  EXPECT_EQ(time().timeScale(), 1.0f);
  seconds(1);
  EXPECT_FALSE(onScreen());
}

TEST_F(AdManagerTest, RewardedAdEarnsOnlyWhenItsCountdownEnds) {
  start();
  allOn();
  seconds(1);
  int rewards = 0;
  // Closed early: nothing earned, the time scale back, a new ad loaded.
  router().ShowAdmobRewardedVideoAd([&] { ++rewards; });
  ASSERT_TRUE(onScreen());
  seconds(2);
  EXPECT_EQ(game->host->ui.click(*game->find("HouseAds/FullScreen/Close")), "");
  seconds(1);
  EXPECT_EQ(rewards, 0);
  EXPECT_TRUE(game->log().contains("Rewarded ad full screen content closed."));
  EXPECT_EQ(logCount("Loading the rewarded ad."), 2);
  EXPECT_FALSE(game->log().contains("Rewarding User"));
  // Watched to the end: earned once, then closed.
  router().ShowAdmobRewardedVideoAd([&] { ++rewards; });
  seconds(5.1);
  EXPECT_EQ(rewards, 1);
  EXPECT_TRUE(game->log().contains("Rewarded ad rewarded the user. Type: coins, amount: 1."));
  EXPECT_TRUE(network().closeNow());
  seconds(1);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(time().timeScale(), 1.0f);
}

TEST_F(AdManagerTest, RewardedAdThatNeverLoadedShowsTheCheckingPanelAndNeverRewards) {
  game = std::make_unique<TestGame>("Ads", adsScene());
  game->host->ads->settings().rewarded.failLoad = true;
  ASSERT_TRUE(game->start("Ads"));
  allOn();
  seconds(1);
  EXPECT_TRUE(game->log().contains("Error: Rewarded ad failed to load an ad with error : Code: 2"));
  int rewards = 0;
  router().ShowAdmobRewardedVideoAd([&] { ++rewards; });
  EXPECT_TRUE(game->find("Ads/Checking")->activeSelf());
  seconds(1.4);
  EXPECT_TRUE(game->find("Ads/Checking")->activeSelf());
  seconds(0.2);
  EXPECT_FALSE(game->find("Ads/Checking")->activeSelf());
  seconds(3);
  EXPECT_EQ(rewards, 0);
  EXPECT_EQ(logCount("Loading the rewarded ad."), 1);  // no retry
  // With the flags off the router does nothing at all.
  resetFlags();
  time().setTimeScale(0);
  router().ShowAdmobRewardedVideoAd([&] { ++rewards; });
  EXPECT_EQ(time().timeScale(), 0.0f);
  EXPECT_FALSE(game->find("Ads/Checking")->activeSelf());
}

TEST_F(AdManagerTest, LoadingPanelFreezesTheGameForTwoRealSecondsWhenCalledDirectly) {
  start(R"(, "showLoadingAdsPanel": true)");
  allOn();
  seconds(1);
  manager().ShowAdmobInterstitialAd();
  EXPECT_EQ(time().timeScale(), 0.0f);
  seconds(1.9);
  EXPECT_FALSE(onScreen());
  seconds(0.2);
  EXPECT_TRUE(onScreen());
  network().closeNow();
  seconds(0.1);
  EXPECT_EQ(time().timeScale(), 1.0f);
  // Through the router the game runs on during the wait.
  router().Int_foure();
  EXPECT_EQ(time().timeScale(), 1.0f);
}

TEST_F(AdManagerTest, AppOpenAdOnReturnButNotAfterAnotherFullScreenAd) {
  start();
  allOn();
  seconds(1);
  game->engine().setPaused(true);
  game->engine().setPaused(false);
  seconds(0.1);
  EXPECT_FALSE(onScreen());  // the check waits 0.15 s
  seconds(0.1);
  ASSERT_TRUE(onScreen());
  EXPECT_EQ(network().showing()->format(), AdFormat::AppOpen);
  network().closeNow();
  seconds(0.5);
  // Coming back from an interstitial: its events clear the flag before the check.
  router().Int_foure();
  game->engine().setPaused(true);
  seconds(3.2);
  network().closeNow();
  game->engine().setPaused(false);
  seconds(0.5);
  EXPECT_FALSE(onScreen());
  // Back again with no app-open ad ready (the shown one cannot be shown twice): a load.
  game->engine().setPaused(true);
  game->engine().setPaused(false);
  seconds(0.3);
  EXPECT_FALSE(onScreen());
  EXPECT_TRUE(game->log().contains("App open ad is not ready yet."));
}

TEST_F(AdManagerTest, RewardedInterstitialWithNoAdRetriesOneSecondAfterEachRequest) {
  game = std::make_unique<TestGame>("Ads", adsScene(R"(, "wantToShowRewardedInterstitialAd": true)"));
  game->host->ads->settings().rewardedInterstitial.fill = false;
  ASSERT_TRUE(game->start("Ads"));
  seconds(1);
  for (int i = 0; i < 5; ++i) manager().ShowRewardedInterstitialAd();
  EXPECT_EQ(manager().retryAttemptRewarded, 5);
  seconds(0.9);
  EXPECT_EQ(logCount("Loading the rewarded interstitial ad."), 1);
  seconds(0.2);
  EXPECT_EQ(logCount("Loading the rewarded interstitial ad."), 2);  // one in flight blocks the other four
}

TEST_F(AdManagerTest, BannerIdsRotateAndASlotIsCreatedOnceThenOnlyShownAndHidden) {
  start(R"(, "admobBannerIds": ["", "unit-X"])");
  allOn();
  seconds(1);
  EXPECT_EQ(manager().admobBannerIds[0], AdmobAdManager::kTestBannerId);
  // Asked twice before the first load answers: the first is destroyed, the second takes the next id.
  router().showAdMobBannerTopLeft();
  router().showAdMobBannerTopLeft();
  seconds(0.5);
  router().showAdMobBannerTopRight();
  router().showAdMobRectangleBannerBottomLeft();
  seconds(0.5);
  std::vector<std::string> banners;
  for (auto& r : network().requests())
    if (r.rfind("banner ", 0) == 0) banners.push_back(r.substr(7));
  const std::string test = AdmobAdManager::kTestBannerId;
  EXPECT_EQ(banners, (std::vector<std::string>{test, "unit-X", test, "unit-X"}));
  EXPECT_EQ(network().liveBanners(), 3);
  EXPECT_TRUE(manager().bannerViewTopLeftLoaded && manager().bannerViewTopLeftShowing);
  // Hidden and shown again: the same banner, no new request.
  router().hideAdmobBottomLeftBanner();
  EXPECT_FALSE(manager().bannerViewRectangleBottomLeftShowing);
  EXPECT_FALSE(manager().bannerViewRectangleBottomLeft->visible());
  router().showAdMobRectangleBannerBottomLeft();
  EXPECT_TRUE(manager().bannerViewRectangleBottomLeft->visible());
  manager().HideAdmobTopBanner();  // the top-centre slots only
  EXPECT_TRUE(manager().bannerViewTopLeft->visible());
  EXPECT_EQ(banners.size() + 0, 4u);
  EXPECT_EQ(std::count_if(network().requests().begin(), network().requests().end(),
                          [](auto& r) { return r.rfind("banner ", 0) == 0; }),
            4);
  manager().HideAllAdmobBanners();
  EXPECT_FALSE(manager().bannerViewTopLeft->visible());
}

TEST_F(AdManagerTest, BannersWithoutIdsTakeTheTestIdAndFailedLoadsTryAgain) {
  game = std::make_unique<TestGame>("Ads", adsScene());
  game->host->ads->settings().banner.fill = false;
  ASSERT_TRUE(game->start("Ads"));
  seconds(1);
  router().hideAdmobBottomLeftBanner();  // never created: nothing happens
  manager().ShowAdMobBannerTopLeft();
  seconds(0.5);
  EXPECT_FALSE(manager().bannerViewTopLeftLoaded);
  EXPECT_EQ(manager().bannerInc, 0);
  network().settings().banner.fill = true;
  manager().ShowAdMobBannerTopLeft();
  seconds(0.5);
  EXPECT_TRUE(manager().bannerViewTopLeftLoaded);
  EXPECT_EQ(network().requests().back(), std::string("banner ") + AdmobAdManager::kTestBannerId);
  EXPECT_EQ(network().liveBanners(), 1);
}

TEST_F(AdManagerTest, ConsentFormWhenRequiredAndTheGameGoesOnWhenOffline) {
  // Not required: the dismissal line all the same.
  start();
  seconds(1);
  EXPECT_TRUE(game->log().contains("Consent form Required"));
  // Required: the form waits for the player, who declines; asked again next run, no form.
  game = std::make_unique<TestGame>("Ads", adsScene());
  game->host->ads->settings().consentRequired = true;
  ASSERT_TRUE(game->start("Ads"));
  seconds(1);
  ASSERT_TRUE(game->find("HouseAds/Consent")->activeInHierarchy());
  EXPECT_FALSE(game->log().contains("Consent form Required"));
  EXPECT_EQ(game->host->ui.click(*game->find("HouseAds/Consent/Panel/Decline")), "");
  seconds(0.1);
  EXPECT_TRUE(game->log().contains("Consent form Required"));
  EXPECT_EQ(network().consentStatus(), "declined");
  // Offline: the error is logged, no form, ads load as usual.
  game = std::make_unique<TestGame>("Ads", adsScene());
  game->host->ads->settings().consentOffline = true;
  ASSERT_TRUE(game->start("Ads"));
  seconds(1);
  EXPECT_TRUE(game->log().contains("Error: Code: 2, Message: the consent service cannot be reached"));
  EXPECT_FALSE(game->find("HouseAds/Consent"));
  EXPECT_TRUE(game->log().contains("Rewarded ad loaded with response"));
}

}  // namespace
}  // namespace rm::test
