// The advertising network and its consent service, as the game's ad manager sees them: full-screen
// ads (interstitial, app-open, rewarded, rewarded interstitial) loaded by unit id and shown later,
// banner views in fixed screen slots, and the privacy-consent form.
//
// Every callback (load results, full-screen events, rewards, consent answers) arrives on the main
// thread, from the frame loop, never inside the call that asked for it: a load answers on a later
// frame even when the network already knows there is no ad.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rm {

enum class AdFormat { Interstitial, AppOpen, Rewarded, RewardedInterstitial };

inline const char* adFormatName(AdFormat f) {
  switch (f) {
    case AdFormat::Interstitial:
      return "interstitial";
    case AdFormat::AppOpen:
      return "app-open";
    case AdFormat::Rewarded:
      return "rewarded";
    case AdFormat::RewardedInterstitial:
      return "rewarded-interstitial";
  }
  return "?";
}

// What an ad is asked for with. No targeting: keywords and extra parameters only.
struct AdRequest {
  std::vector<std::string> keywords;
  std::vector<std::pair<std::string, std::string>> extras;  // ("collapsible", "top")
};

struct AdError {
  int code = 0;         // 3 no fill, 2 network, 1 invalid request, 0 internal
  std::string message;  // one line
  std::string toString() const { return "Code: " + std::to_string(code) + ", Message: " + message; }
};

// Where a loaded ad came from, for the log.
struct ResponseInfo {
  std::string responseId;
  std::string source;  // "house" or the ad server's host
  std::string toString() const { return "{ ResponseId: " + responseId + ", Source: " + source + " }"; }
};

struct Reward {
  std::string type;
  double amount = 0;
};

// Revenue reported for an impression.
struct AdValue {
  int64_t valueMicros = 0;
  std::string currencyCode;
};

// A loaded full-screen ad. The network fills in the event handlers' calls; the game sets the
// handlers it wants before showing. At most one show per ad: afterwards canShowAd() is false.
class FullScreenAd {
 public:
  virtual ~FullScreenAd() = default;
  virtual AdFormat format() const = 0;
  // Loaded, not yet shown, not destroyed.
  virtual bool canShowAd() const = 0;
  // Puts the ad on screen. For the rewarded formats `onEarned` runs once, when the player has
  // watched long enough; it never runs for an ad closed early or one that failed to show.
  virtual void show(std::function<void(const Reward&)> onEarned = {}) = 0;
  // Takes the ad off screen if it is there (no closed event) and releases it.
  virtual void destroy() = 0;
  virtual ResponseInfo responseInfo() const = 0;

  std::function<void()> onOpened;
  std::function<void()> onClosed;
  std::function<void(const AdError&)> onFailedToShow;
  std::function<void(const AdValue&)> onPaid;
  std::function<void()> onImpression;
  std::function<void()> onClicked;
};

// Banner sizes in density-independent pixels (the UI's reference pixels).
struct BannerSize {
  enum class Kind { Fixed, Smart, AnchoredAdaptive };
  Kind kind = Kind::Fixed;
  int width = 320;  // AnchoredAdaptive: the wanted width, kFullWidth for the whole screen
  int height = 50;
  static constexpr int kFullWidth = -1;

  static BannerSize standard() { return {Kind::Fixed, 320, 50}; }
  static BannerSize mediumRectangle() { return {Kind::Fixed, 300, 250}; }
  static BannerSize smart() { return {Kind::Smart, kFullWidth, 0}; }
  // Anchored adaptive for the current orientation; the height is the network's choice.
  static BannerSize anchoredAdaptive(int width) { return {Kind::AnchoredAdaptive, width, 0}; }
};

enum class BannerPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

// A banner in a screen slot. It appears by itself once loaded; hide() and show() only switch it.
class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual void loadAd(const AdRequest& request) = 0;
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual void destroy() = 0;
  virtual bool visible() const = 0;

  std::function<void()> onLoaded;
  std::function<void(const AdError&)> onLoadFailed;
};

struct ConsentRequestParameters {
  bool tagForUnderAgeOfConsent = false;
};

// The privacy-consent service. It keeps the player's answer itself between runs.
class ConsentService {
 public:
  virtual ~ConsentService() = default;
  // Asks whether a consent form is needed; `done` gets the error, or nothing on success.
  virtual void update(const ConsentRequestParameters& params,
                      std::function<void(std::optional<AdError>)> done) = 0;
  // Shows the form when one is required and calls `dismissed` when it is gone (at once, on a later
  // frame, when none is needed), with the form's error or nothing.
  virtual void loadAndShowFormIfRequired(std::function<void(std::optional<AdError>)> dismissed) = 0;
};

class AdNetwork {
 public:
  using LoadDone = std::function<void(std::shared_ptr<FullScreenAd>, std::optional<AdError>)>;
  virtual ~AdNetwork() = default;
  virtual void initialize(std::function<void()> done) = 0;
  // `done` gets the ad, or null and the error.
  virtual void load(AdFormat format, const std::string& unitId, const AdRequest& request, LoadDone done) = 0;
  virtual std::shared_ptr<BannerView> createBanner(const std::string& unitId, BannerSize size,
                                                   BannerPosition position) = 0;
  virtual ConsentService& consent() = 0;
};

}  // namespace rm
