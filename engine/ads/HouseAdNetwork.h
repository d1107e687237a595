// The game's own ad network: ads drawn by the game over everything else, clearly marked as ads.
// A full-screen interstitial or app-open ad shows a close button after a countdown; a rewarded ad
// earns its reward only when its countdown ends, and closing it earlier earns nothing. Banners sit
// in their screen slots. The ads come from the house source (made from the settings) or from an
// ad server. The consent form is simulated the same way, with Accept and Decline buttons.
//
// Everything is drawn with UI objects under the surviving root "HouseAds", so scripts and tests
// press its buttons by path ("HouseAds/FullScreen/Close", "HouseAds/Consent/Panel/Accept").
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/ads/AdSettings.h"
#include "engine/ads/AdSources.h"
#include "engine/core/Engine.h"
#include "engine/remote/Background.h"
#include "platform/Ads.h"
#include "platform/UI.h"

namespace rm::engine {

class HouseFullScreenAd;
class HouseBanner;

class HouseAdNetwork final : public AdNetwork, public ConsentService, public System {
 public:
  HouseAdNetwork(Engine& engine, AdSettings settings);
  ~HouseAdNetwork() override;

  // ---- AdNetwork ----
  void initialize(std::function<void()> done) override;
  void load(AdFormat format, const std::string& unitId, const AdRequest& request, LoadDone done) override;
  std::shared_ptr<BannerView> createBanner(const std::string& unitId, BannerSize size,
                                           BannerPosition position) override;
  ConsentService& consent() override { return *this; }

  // ---- ConsentService ----
  void update(const ConsentRequestParameters& params,
              std::function<void(std::optional<AdError>)> done) override;
  void loadAndShowFormIfRequired(std::function<void(std::optional<AdError>)> dismissed) override;

  // ---- System: timers, countdowns and answers from the ad server ----
  void frame(float dt) override;

  // ---- control (input scripts, tests, the window's settings) ----
  AdSettings& settings() { return settings_; }
  // The full-screen ad on screen, if any.
  HouseFullScreenAd* showing() const { return showing_.get(); }
  // Ends the countdown of the ad on screen now (a rewarded ad earns its reward).
  bool finishCountdown();
  // Closes the ad on screen now, as its close button would, countdown or not: a rewarded ad
  // closed this way before its countdown ended earns nothing.
  bool closeNow();
  // Clicks the ad on screen (its click-through and click ping).
  bool clickNow();
  // Where the requests went: "interstitial ca-app-pub-...", "banner ...", in order.
  const std::vector<std::string>& requests() const { return requests_; }
  // Joins the ad server requests in flight so their answers arrive in the next frame.
  void waitForServer() { jobs_.waitIdle(); }
  // Headless runs take the ad server's answers in the frame after the request (see RemoteConfigClient).
  void setWaitForAnswers(bool wait) { waitForAnswers_ = wait; }
  std::string consentStatus() const;
  int liveBanners() const;

  // ---- used by the ads it hands out ----
  void later(float realSeconds, std::function<void()> fn);
  void present(const std::shared_ptr<HouseFullScreenAd>& ad);
  void dismiss(HouseFullScreenAd& ad, bool raiseClosed);
  GameObject& root();
  Engine& engine() { return engine_; }
  AdSource& source() { return *source_; }
  float bannerHeight(const BannerSize& size) const;

 private:
  struct Timer {
    double at;
    std::function<void()> fn;
  };
  void buildFullScreen();
  void updateFullScreen();
  void showConsentForm(std::function<void(std::optional<AdError>)> dismissed);
  void answerConsent(bool accepted);

  Engine& engine_;
  AdSettings settings_;
  MainThreadQueue queue_;
  BackgroundJobs jobs_;
  std::unique_ptr<AdSource> source_;
  std::vector<Timer> timers_;
  double clock_ = 0;
  bool waitForAnswers_ = false;  // real seconds seen by this network
  std::shared_ptr<HouseFullScreenAd> showing_;
  std::vector<std::string> requests_;
  std::vector<std::weak_ptr<HouseBanner>> banners_;
  Ref<GameObject> root_;
  // The full-screen layer's parts.
  Ref<GameObject> fullScreen_;
  Ref<Image> creativeImage_;
  Ref<Text> titleText_, bodyText_, countdownText_, closeText_, kindText_;
  Ref<GameObject> closeButton_;
  // The consent form.
  Ref<GameObject> consentForm_;
  std::function<void(std::optional<AdError>)> consentDismissed_;
};

class HouseFullScreenAd final : public FullScreenAd, public std::enable_shared_from_this<HouseFullScreenAd> {
 public:
  HouseFullScreenAd(HouseAdNetwork& network, AdFormat format, Creative creative)
      : network_(&network), format_(format), creative_(std::move(creative)) {}
  AdFormat format() const override { return format_; }
  bool canShowAd() const override { return network_ && !shown_ && !destroyed_; }
  void show(std::function<void(const Reward&)> onEarned) override;
  void destroy() override;
  ResponseInfo responseInfo() const override { return {creative_.id, creative_.source}; }

  const Creative& creative() const { return creative_; }
  bool rewarded() const { return format_ == AdFormat::Rewarded || format_ == AdFormat::RewardedInterstitial; }
  // Seconds of the countdown (watch time for rewarded formats, time to the close button otherwise).
  float countdown() const { return countdown_; }
  double elapsed = 0;
  bool earned = false;
  std::function<void(const Reward&)> onEarnedInternal;
  void detach() { network_ = nullptr; }

 private:
  HouseAdNetwork* network_;
  AdFormat format_;
  Creative creative_;
  float countdown_ = 0;
  bool shown_ = false;
  bool destroyed_ = false;
};

}  // namespace rm::engine
