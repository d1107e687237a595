// Where the game's ad network gets its ads: the house source makes them from the ad settings;
// the server source asks an ad server over HTTP(S) (protocol in docs/ads.md).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/ads/AdSettings.h"
#include "engine/remote/Background.h"
#include "engine/remote/Http.h"
#include "platform/Ads.h"
#include "platform/Log.h"
#include "platform/Math.h"

namespace rm::engine {

// One ad to put on screen.
struct Creative {
  std::string id;
  std::string title;
  std::string body;
  Color color{0.16f, 0.45f, 0.85f, 1};
  std::string clickUrl;       // opened in the browser when the ad is clicked; may be empty
  std::string impressionUrl;  // pinged once when the ad is on screen
  std::string clickPingUrl;   // pinged when the ad is clicked
  Reward reward;
  float seconds = -1;  // rewarded formats: watch time; < 0 uses the settings
  std::string source = "house";
};

// Reads an ad server's answer; on failure returns nothing and sets `error` to one line.
std::optional<Creative> parseCreative(const std::string& text, const std::string& serverOrigin,
                                      std::string& error);

class AdSource {
 public:
  using Answer = std::function<void(std::optional<Creative>, std::optional<AdError>)>;
  virtual ~AdSource() = default;
  // `format` is empty for a banner. `done` runs on the main thread on a later frame.
  virtual void request(std::optional<AdFormat> format, const std::string& unitId, const AdRequest& request,
                       Answer done) = 0;
  virtual void impression(const Creative&) {}
  virtual void click(const Creative&) {}
};

// Delays a call by real seconds, on the main thread (the network's frame drives it).
using Later = std::function<void(float seconds, std::function<void()>)>;

class HouseAdSource final : public AdSource {
 public:
  HouseAdSource(const AdSettings& settings, Later later) : settings_(settings), later_(std::move(later)) {}
  void request(std::optional<AdFormat> format, const std::string& unitId, const AdRequest& request,
               Answer done) override;

 private:
  const AdSettings& settings_;
  Later later_;
  int served_ = 0;
};

class ServerAdSource final : public AdSource {
 public:
  ServerAdSource(const AdSettings& settings, BackgroundJobs& jobs, Log& log)
      : settings_(settings), jobs_(jobs), log_(log) {}
  void request(std::optional<AdFormat> format, const std::string& unitId, const AdRequest& request,
               Answer done) override;
  void impression(const Creative& c) override { ping(c.impressionUrl, "impression"); }
  void click(const Creative& c) override { ping(c.clickPingUrl, "click"); }

 private:
  void ping(const std::string& url, const char* what);
  net::HttpLimits limits() const { return {settings_.serverTimeoutMs, settings_.serverMaxBytes}; }
  const AdSettings& settings_;
  BackgroundJobs& jobs_;
  Log& log_;
};

}  // namespace rm::engine
