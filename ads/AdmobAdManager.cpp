/*
 * Loads, shows and replaces the full-screen ads and decides when a return to the game brings up an
 * app-open ad. Once the ads service has initialised, onInitialized starts the first loads, and
 * each load callback stores its ad and attaches the event handlers. Showing an interstitial,
 * rewarded or rewarded interstitial ad starts a sequence that saves the time scale in
 * currentTimeScale, may stop the game for two seconds, then shows the held ad or takes a fallback
 * path. The ad's events later put the time scale back and clear wentToBackground, which the
 * app-open check reads after a resume. The three show sequences share the one saved time scale, so
 * it holds what the latest of them read.
 */
#include "ads/AdmobAdManager.h"

#include <cstdio>

using namespace rm;

Ref<AdmobAdManager> AdmobAdManager::instance;

RM_COMPONENT(AdmobAdManager) {
  t.field("ShowTestAds", &AdmobAdManager::ShowTestAds);
  t.field("showLoadingAdsPanel", &AdmobAdManager::showLoadingAdsPanel);
  t.field("stopShowingAds", &AdmobAdManager::stopShowingAds);
  t.field("interstitialAdID", &AdmobAdManager::interstitialAdID);
  t.field("RewardeInterstitialAdID", &AdmobAdManager::RewardeInterstitialAdID);
  t.field("wantToShowRewardedInterstitialAd", &AdmobAdManager::wantToShowRewardedInterstitialAd);
  t.field("rewardedVideoID", &AdmobAdManager::rewardedVideoID);
  t.field("wantToShowVideoAd", &AdmobAdManager::wantToShowVideoAd);
  t.field("appOpenAdID", &AdmobAdManager::appOpenAdID);
  t.field("showAppOpenAd", &AdmobAdManager::showAppOpenAd);
  t.field("admobBannerIds", &AdmobAdManager::admobBannerIds);
  t.field("CheckingInternetPnl", &AdmobAdManager::CheckingInternetPnl);
  t.op("InitAds", &AdmobAdManager::InitAds);
  t.op("LoadInterstitialAd", &AdmobAdManager::LoadInterstitialAd);
  t.op("ShowAdmobInterstitialAd", &AdmobAdManager::ShowAdmobInterstitialAd);
  t.op("LoadAppOpenAd", &AdmobAdManager::LoadAppOpenAd);
  t.op("showAdmobAppOpenAd", &AdmobAdManager::showAdmobAppOpenAd);
  t.op("LoadRewardedAd", &AdmobAdManager::LoadRewardedAd);
  // The registered operation goes through the wrapper without a callback, since the method of the
  // same name takes a std::function; a show started this way runs no reward action.
  t.op("ShowRewardedVideoAd", &AdmobAdManager::ShowRewardedVideoAdNoCallback);
  t.op("LoadRewardedInterstitialAd", &AdmobAdManager::LoadRewardedInterstitialAd);
  t.op("ShowRewardedInterstitialAd", &AdmobAdManager::ShowRewardedInterstitialAd);
  t.op("Show_RewardedVideoAd_RewardedIntersitialAd",
       &AdmobAdManager::Show_RewardedVideoAd_RewardedIntersitialAd);
  t.op("ShowAdMobBannerTopLeft", &AdmobAdManager::ShowAdMobBannerTopLeft);
  t.op("ShowAdMobBannerTopRight", &AdmobAdManager::ShowAdMobBannerTopRight);
  t.op("ShowAdMobRectangleBannerBottomLeft", &AdmobAdManager::ShowAdMobRectangleBannerBottomLeft);
  t.op("ShowAdmobAdpativeBannerTop", &AdmobAdManager::ShowAdmobAdpativeBannerTop);
  t.op("ShowAdmobAdpativeBannerTopCustomWidth", &AdmobAdManager::ShowAdmobAdpativeBannerTopCustomWidth);
  t.op("ShowAdmobSmartBannerTop", &AdmobAdManager::ShowAdmobSmartBannerTop);
  t.op("HideAdmobTopLeftBanner", &AdmobAdManager::HideAdmobTopLeftBanner);
  t.op("HideAdmobTopRightBanner", &AdmobAdManager::HideAdmobTopRightBanner);
  t.op("HideAdmobBottomLeftBanner", &AdmobAdManager::HideAdmobBottomLeftBanner);
  t.op("HideAdmobTopBanner", &AdmobAdManager::HideAdmobTopBanner);
  t.op("HideAllAdmobBanners", &AdmobAdManager::HideAllAdmobBanners);
}

namespace {

// Network callbacks come from the frame loop, possibly after the manager is gone (a test's scene
// unloaded): each one re-checks the manager and runs inside its error boundary.
template <class... Args, class F>
std::function<void(Args...)> guardedHandler(AdmobAdManager* manager, const char* what, F f) {
  // The handler keeps a Ref rather than the raw pointer, so a destroyed manager reads as null and
  // the event is dropped. The pointer in what is kept without copying its text, so pass a string
  // literal.
  Ref<AdmobAdManager> self(manager);
  return [self, what, f](Args... args) {
    AdmobAdManager* m = self.get();
    if (!m) return;
    m->services().guarded(m, what, [&] { f(*m, args...); });
  };
}

// Fills the first {0} with a and the first {1} with b; a marker the format lacks is skipped.
// "Rewarded ad paid {0} {1}." with "5000" and "USD" becomes "Rewarded ad paid 5000 USD."
std::string format2(const char* fmt, const std::string& a, const std::string& b) {
  std::string out(fmt);
  auto put = [&](const char* mark, const std::string& v) {
    // The 3 is the length of a marker such as {0}, so longer markers would leave characters
    // behind.
    if (size_t at = out.find(mark); at != std::string::npos) out.replace(at, 3, v);
  };
  put("{0}", a);
  put("{1}", b);
  return out;
}

std::string number(double v) {
  char buf[32];
  // %g drops trailing zeros, so an amount of 10 logs as "10" and 1.5 as "1.5", where
  // std::to_string would give "10.000000". Its short output fits easily in the 32 bytes.
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

}  // namespace

// ---- creation and initialisation ----

void AdmobAdManager::onCreate() {
  if (!instance) instance = this;  // a second manager never takes over from the first
  scenes().dontDestroyOnLoad(gameObject());
  InitAds();
}

void AdmobAdManager::InitAds() {
  // No load is started before this callback, so the first requests go out only after the service
  // reports that initialisation is done.
  services().ads().initialize(
      guardedHandler<>(this, "InitAds", [](AdmobAdManager& m) { m.onInitialized(); }));
}

void AdmobAdManager::onInitialized() {
  log().info("startInit");
  // Fills in the first banner id if it is blank. The full-screen ids need no such step, because
  // each load method applies its own test id before the request.
  CheckForAdIds();
  LoadInterstitialAd();
  LoadAppOpenAd();
  LoadRewardedInterstitialAd();
  LoadRewardedAd();
}

void AdmobAdManager::applyTestId(std::string& field, const char* testId) const {
  // The field itself is overwritten, so a configured id is gone once ShowTestAds has replaced it;
  // clearing ShowTestAds later does not bring it back.
  if (ShowTestAds || field.empty()) field = testId;
}

// Writes back the scale saved by the latest show sequence, or 1.0 if none has run. A game running
// at 0.5 when the ad was asked for goes back to 0.5. Several events of one ad may call this, and
// each call writes the same saved value.
void AdmobAdManager::restoreTimeScale() { time().setTimeScale(currentTimeScale); }

// ---- interstitial ----

void AdmobAdManager::LoadInterstitialAd() {
  // The loading flag stays set after a successful load, until the ad opens, closes or fails to
  // show. A repeated call therefore neither sends a second request nor destroys the ad that is
  // waiting to be shown.
  if (stopShowingAds || isLoadingIntersitialAd) return;
  log().info("loading intersitial ad");
  isLoadingIntersitialAd = true;
  if (_interstitialAd) {
    // The old ad is destroyed explicitly before the pointer is dropped, as another holder of the
    // shared pointer could otherwise keep the object alive.
    _interstitialAd->destroy();
    _interstitialAd.reset();
  }
  applyTestId(interstitialAdID, kTestInterstitialId);
  services().ads().load(
      AdFormat::Interstitial, interstitialAdID, CreateAdRequest(),
      guardedHandler<Ad, std::optional<AdError>>(
          this, "interstitial loaded", [](AdmobAdManager& m, Ad ad, std::optional<AdError> error) {
            // A null ad marks failure. The error may be absent even then, in which case the
            // message ends in empty text.
            if (!ad) {
              m.log().info("interstitial ad failed to load an ad with error : " +
                           (error ? error->toString() : std::string()));
              // Without this reset the guard at the top would turn away later loads. No retry is
              // started here; the next one comes from a show attempt that finds no ad, or from a
              // direct call.
              m.isLoadingIntersitialAd = false;
              return;
            }
            m.log().info("Interstitial ad loaded with response : " + ad->responseInfo().toString());
            m._interstitialAd = ad;
            // The handlers capture the manager and not the ad, so the ad does not own itself
            // through its own callbacks.
            m.subscribeInterstitial(ad);
          }));
}

void AdmobAdManager::subscribeInterstitial(const Ad& ad) {
  // Clearing wentToBackground here and on close keeps the pause and resume caused by the ad itself
  // from counting as the player leaving the game.
  ad->onOpened = guardedHandler<>(this, "interstitial opened", [](AdmobAdManager& m) {
    m.isLoadingIntersitialAd = false;
    m.wentToBackground = false;
    m.log().info("Intersitial ad opened");
  });
  ad->onClosed = guardedHandler<>(this, "interstitial closed", [](AdmobAdManager& m) {
    // Must come before LoadInterstitialAd, which returns at once while the flag is set; the next
    // ad would then not be requested.
    m.isLoadingIntersitialAd = false;
    m.restoreTimeScale();
    m.wentToBackground = false;
    m.LoadInterstitialAd();
    m.log().info("intersitial ad closed");
  });
  ad->onFailedToShow =
      guardedHandler<const AdError&>(this, "interstitial failed", [](AdmobAdManager& m, const AdError&) {
        // Same order as on close: free the flag, put the game back in motion, then ask for a
        // replacement.
        m.isLoadingIntersitialAd = false;
        m.restoreTimeScale();
        m.wentToBackground = false;
        m.log().info("fail To load");
        m.LoadInterstitialAd();
        m.log().info("intersitial ad fail to load");
      });
}

void AdmobAdManager::ShowAdmobInterstitialAd() {
  if (stopShowingAds) return;
  startSequence(interstitialSequence());
}

Sequence AdmobAdManager::interstitialSequence() {
  // Has to be read before the scale is set to zero below, or the restore would leave the game
  // stopped.
  currentTimeScale = time().timeScale();
  if (showLoadingAdsPanel) {
    time().setTimeScale(0.0f);
    // Waits in real time because the game's own time has just been stopped. During these two
    // seconds a load may finish or the ad may change, so readiness is tested only afterwards.
    co_await waitRealSeconds(2.0f);
  }
  if (_interstitialAd && _interstitialAd->canShowAd()) {
    _interstitialAd->show();  // the time scale stays as it is until an event puts it back
    co_return;
  }
  // No ad will open, so no ad event will come to undo the stop; this path has to do it itself. The
  // load request is ignored if one is already under way.
  restoreTimeScale();
  LoadInterstitialAd();
  restoreTimeScale();
  wentToBackground = false;
}

// ---- rewarded ----

void AdmobAdManager::LoadRewardedAd() {
  if (stopShowingAds || !wantToShowVideoAd) return;
  applyTestId(rewardedVideoID, kTestRewardedId);
  // There is no loading flag for this format: a call drops the held ad even if it is still ready
  // and sends a new request. Call it after the ad has been used up, not as a check.
  if (_rewardedAd) {
    _rewardedAd->destroy();
    _rewardedAd.reset();
  }
  log().info("Loading the rewarded ad.");
  services().ads().load(
      AdFormat::Rewarded, rewardedVideoID, CreateAdRequest(),
      guardedHandler<Ad, std::optional<AdError>>(
          this, "rewarded loaded", [](AdmobAdManager& m, Ad ad, std::optional<AdError> error) {
            if (!ad) {
              m.log().error("Rewarded ad failed to load an ad with error : " +
                            (error ? error->toString() : std::string()));
              return;
            }
            m.log().info("Rewarded ad loaded with response : " + ad->responseInfo().toString());
            m._rewardedAd = ad;
            m.subscribeRewarded(ad);
          }));
}

void AdmobAdManager::subscribeRewarded(const Ad& ad) {
  ad->onPaid = guardedHandler<const AdValue&>(this, "rewarded paid", [](AdmobAdManager& m, const AdValue& v) {
    // valueMicros is in millionths of the currency unit and is logged unconverted, so 5000 stands
    // for 0.005.
    m.log().info(format2("Rewarded ad paid {0} {1}.", std::to_string(v.valueMicros), v.currencyCode));
  });
  ad->onImpression = guardedHandler<>(this, "rewarded impression", [](AdmobAdManager& m) {
    m.log().info("Rewarded ad recorded an impression.");
  });
  ad->onClicked = guardedHandler<>(this, "rewarded clicked",
                                   [](AdmobAdManager& m) { m.log().info("Rewarded ad was clicked."); });
  ad->onOpened = guardedHandler<>(this, "rewarded opened", [](AdmobAdManager& m) {
    m.log().info("Rewarded ad full screen content opened.");
  });
  // Closing only resumes the game and fetches the next ad. The reward is handled separately, by
  // the callback passed to show.
  ad->onClosed = guardedHandler<>(this, "rewarded closed", [](AdmobAdManager& m) {
    m.restoreTimeScale();
    m.wentToBackground = false;
    m.log().info("Rewarded ad full screen content closed.");
    m.LoadRewardedAd();
  });
  ad->onFailedToShow =
      guardedHandler<const AdError&>(this, "rewarded failed", [](AdmobAdManager& m, const AdError& e) {
        m.restoreTimeScale();
        m.wentToBackground = false;
        m.log().error("Rewarded ad failed to open full screen content with error : " + e.toString());
        m.LoadRewardedAd();
      });
}

void AdmobAdManager::ShowRewardedVideoAd(std::function<void()> _action) {
  if (stopShowingAds || !wantToShowVideoAd) return;
  startSequence(rewardedSequence(std::move(_action)));
}

// The action is taken by value so that the coroutine frame owns it across the wait, after the
// caller's copy has gone.
Sequence AdmobAdManager::rewardedSequence(std::function<void()> action) {
  currentTimeScale = time().timeScale();
  if (showLoadingAdsPanel) {
    time().setTimeScale(0.0f);
    co_await waitRealSeconds(2.0f);
  }
  if (!_rewardedAd) {
    // With no ad held, the player sees the panel for a moment instead; the action is dropped and
    // not called.
    startSequence(checkingInternet());
    co_return;
  }
  if (!_rewardedAd->canShowAd()) {
    restoreTimeScale();
    wentToBackground = false;
    co_return;
  }
  // The action runs only from this earned-reward callback, so an ad that is opened and closed
  // without earning grants nothing. The lambda holds its own copy, because the sequence ends right
  // after show while the event comes later.
  _rewardedAd->show(
      guardedHandler<const Reward&>(this, "rewarded earned", [action](AdmobAdManager& m, const Reward& r) {
        m.log().info("Rewarding User");
        m.restoreTimeScale();
        m.log().info(
            format2("Rewarded ad rewarded the user. Type: {0}, amount: {1}.", r.type, number(r.amount)));
        // Calling an empty std::function throws, and it is empty when the show came through
        // ShowRewardedVideoAdNoCallback.
        if (action) action();
      }));
}

// Makes no connection test: it shows the panel, waits 1.5 seconds and hides it.
Sequence AdmobAdManager::checkingInternet() {
  if (CheckingInternetPnl) CheckingInternetPnl->setActive(true);
  co_await waitSeconds(1.5f);
  // Tested again because the panel may have been destroyed during the wait.
  if (CheckingInternetPnl) CheckingInternetPnl->setActive(false);
}

// ---- rewarded interstitial ----

void AdmobAdManager::LoadRewardedInterstitialAd() {
  if (!wantToShowRewardedInterstitialAd) return;
  applyTestId(RewardeInterstitialAdID, kTestRewardedInterstitialId);
  // Leaves a running request or a showable ad alone, so this method can be called repeatedly. An
  // ad that is held but can no longer be shown falls through and is replaced.
  if (isLoadingRewardedINtersitialAd || (_rewardedInterstitialAd && _rewardedInterstitialAd->canShowAd()))
    return;
  isLoadedRewardedIntersitialAd = false;
  if (_rewardedInterstitialAd) {
    _rewardedInterstitialAd->destroy();
    _rewardedInterstitialAd.reset();
  }
  isLoadingRewardedINtersitialAd = true;
  log().info("Loading the rewarded interstitial ad.");
  // A named copy, because this format adds a keyword to the otherwise empty request.
  AdRequest request = CreateAdRequest();
  request.keywords.push_back("unity-admob-sample");
  services().ads().load(
      AdFormat::RewardedInterstitial, RewardeInterstitialAdID, request,
      guardedHandler<Ad, std::optional<AdError>>(
          this, "rewarded interstitial loaded", [](AdmobAdManager& m, Ad ad, std::optional<AdError> error) {
            if (!ad) {
              m.log().error("rewarded interstitial ad failed to load an ad with error : " +
                            (error ? error->toString() : std::string()));
              // Clearing the loading flag lets a later call try again; while it is set, the guard
              // above returns early.
              m.isLoadingRewardedINtersitialAd = false;
              m.isLoadedRewardedIntersitialAd = false;
              return;
            }
            m.log().info("Rewarded interstitial ad loaded with response : " + ad->responseInfo().toString());
            m.isLoadingRewardedINtersitialAd = false;
            m.isLoadedRewardedIntersitialAd = true;
            m._rewardedInterstitialAd = ad;
            m.subscribeRewardedInterstitial(ad);
          }));
}

void AdmobAdManager::subscribeRewardedInterstitial(const Ad& ad) {
  ad->onPaid = guardedHandler<const AdValue&>(
      this, "rewarded interstitial paid", [](AdmobAdManager& m, const AdValue& v) {
        m.wentToBackground = false;
        m.log().info(
            format2("Rewarded interstitial ad paid {0} {1}.", std::to_string(v.valueMicros), v.currencyCode));
      });
  ad->onImpression = guardedHandler<>(this, "rewarded interstitial impression", [](AdmobAdManager& m) {
    // The time scale goes back as early as the impression. Close, reward and failure repeat the
    // restore, so the game resumes whichever of them arrives.
    m.restoreTimeScale();
    m.wentToBackground = false;
    m.log().info("Rewarded interstitial ad recorded an impression.");
  });
  ad->onClicked = guardedHandler<>(this, "rewarded interstitial clicked", [](AdmobAdManager& m) {
    m.log().info("Rewarded interstitial ad was clicked.");
  });
  ad->onOpened = guardedHandler<>(this, "rewarded interstitial opened", [](AdmobAdManager& m) {
    m.wentToBackground = false;
    m.log().info("Rewarded interstitial ad full screen content opened.");
  });
  // Unlike the interstitial and rewarded handlers, this one requests no new ad. The next load
  // comes from a show attempt that finds nothing ready, or from a direct call.
  ad->onClosed = guardedHandler<>(this, "rewarded interstitial closed", [](AdmobAdManager& m) {
    m.restoreTimeScale();
    m.wentToBackground = false;
    m.log().info("Rewarded interstitial ad full screen content closed.");
    m.isLoadedRewardedIntersitialAd = false;
  });
  ad->onFailedToShow = guardedHandler<const AdError&>(
      this, "rewarded interstitial failed", [](AdmobAdManager& m, const AdError& e) {
        m.restoreTimeScale();
        m.wentToBackground = false;
        m.isLoadingRewardedINtersitialAd = false;
        m.log().error("Rewarded interstitial ad failed to open full screen content with error : " +
                      e.toString());
      });
}

void AdmobAdManager::ShowRewardedInterstitialAd() {
  if (stopShowingAds) return;
  startSequence(rewardedInterstitialSequence());
}

Sequence AdmobAdManager::rewardedInterstitialSequence() {
  // Saved first, as in the other show sequences, so that the stop below can be undone.
  currentTimeScale = time().timeScale();
  if (showLoadingAdsPanel) {
    time().setTimeScale(0.0f);
    co_await waitRealSeconds(2.0f);
  }
  if (_rewardedInterstitialAd && _rewardedInterstitialAd->canShowAd()) {
    _rewardedInterstitialAd->show(guardedHandler<const Reward&>(
        this, "rewarded interstitial earned", [](AdmobAdManager& m, const Reward& r) {
          m.log().info(format2("Rewarded interstitial ad rewarded the user. Type: {0}, amount: {1}.", r.type,
                               number(r.amount)));
          m.isLoadedRewardedIntersitialAd = false;
          m.log().info("Rewarding User");
          m.restoreTimeScale();
        }));
    // From here the ad's events are responsible for putting the time scale back.
    co_return;
  }
  ++retryAttemptRewarded;
  restoreTimeScale();
  wentToBackground = false;
  // The reload runs as a sequence of its own, so this one can end now and the request goes out a
  // second later.
  startSequence(reloadRewardedInterstitialLater());
}

Sequence AdmobAdManager::reloadRewardedInterstitialLater() {
  co_await waitSeconds(1.0f);
  LoadRewardedInterstitialAd();
}

// With neither format ready it does nothing and requests no load. Readiness is tested before the
// call because ShowRewardedInterstitialAd would otherwise stop the game, find no ad and schedule a
// reload.
void AdmobAdManager::Show_RewardedVideoAd_RewardedIntersitialAd() {
  // Only a fallback: with a rewarded ad ready nothing happens here.
  if (_rewardedAd && _rewardedAd->canShowAd()) return;
  if (_rewardedInterstitialAd && _rewardedInterstitialAd->canShowAd()) ShowRewardedInterstitialAd();
}

// ---- app-open ad and the return to the game ----

void AdmobAdManager::LoadAppOpenAd() {
  if (stopShowingAds) return;
  if (appOpenAd) {
    appOpenAd->destroy();
    appOpenAd.reset();
  }
  applyTestId(appOpenAdID, kTestAppOpenId);
  services().ads().load(
      AdFormat::AppOpen, appOpenAdID, CreateAdRequest(),
      guardedHandler<Ad, std::optional<AdError>>(
          this, "app-open loaded", [](AdmobAdManager& m, Ad ad, std::optional<AdError>) {
            // A failed load is silent and leaves the slot empty; the next showAdmobAppOpenAd then
            // asks again.
            if (!ad) return;
            m.appOpenAd = ad;
            // Failure to show is the only event handled for this format. After a successful show,
            // the replacement is requested by the next showAdmobAppOpenAd that finds the held ad
            // not showable.
            ad->onFailedToShow = guardedHandler<const AdError&>(
                &m, "app-open failed", [](AdmobAdManager& m2, const AdError& e) {
                  m2.LoadAppOpenAd();
                  m2.log().info("App open ad failed to open full screen content with error : " +
                                e.toString());
                });
          }));
}

void AdmobAdManager::showAdmobAppOpenAd() {
  if (stopShowingAds) return;
  if (appOpenAd && appOpenAd->canShowAd()) {
    appOpenAd->show();
    return;
  }
  // Too late for this return to the game: the ad requested here is meant for a later one.
  LoadAppOpenAd();
  log().info("App open ad is not ready yet.");
}

void AdmobAdManager::onPause(bool paused) {
  if (stopShowingAds || !showAppOpenAd) return;
  if (paused) {
    // Only a real pause sets this, so a resume with no pause before it brings up no ad.
    wentToBackground = true;
    return;
  }
  // The check waits a little so that the events of a full-screen ad the player is coming back
  // from run first and clear wentToBackground: that return must not bring up an app-open ad.
  if (appOpenCheck_) stopSequence(appOpenCheck_);
  // Keeping the reference lets the next resume cancel this check, so quick switching in and out
  // leaves one pending check and not several.
  appOpenCheck_ = startSequence(appOpenCheck());
}

Sequence AdmobAdManager::appOpenCheck() {
  co_await waitSeconds(0.15f);
  // If an interstitial's close event arrives 0.05 seconds after the resume, the flag is already
  // false at 0.15 and nothing is shown. With no such event it is still true and the app-open ad
  // comes up.
  if (wentToBackground) showAdmobAppOpenAd();
}
