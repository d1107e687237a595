// How the game's own ad network behaves: whether each format fills, fails to load or fails to
// show, how long loads take and how long ads stay up, and the consent form. Read from the build
// settings' "values" (keys starting "ads." and "consent.") and changed by input scripts.
#pragma once

#include <map>
#include <string>

#include "platform/Ads.h"

namespace rm::engine {

struct AdFormatSettings {
  bool fill = true;       // a load finds an ad
  bool failLoad = false;  // a load fails with a network error
  bool failShow = false;  // a loaded ad fails when shown
};

struct AdSettings {
  // "house" draws the game's own ads; "server" asks the ad server at `server` for them.
  std::string network = "house";
  std::string server;
  long serverTimeoutMs = 3000;
  size_t serverMaxBytes = 16 * 1024;
  AdFormatSettings interstitial, appOpen, rewarded, rewardedInterstitial, banner;
  float loadSeconds = 0.25f;            // real seconds from a request to its answer
  float interstitialCloseAfter = 3.0f;  // the close button appears after this countdown
  float appOpenCloseAfter = 2.0f;
  float rewardedSeconds = 5.0f;  // watched this long, a rewarded ad earns its reward
  std::string rewardType = "coins";
  double rewardAmount = 1;
  bool consentRequired = false;  // the form is needed until the player answers it
  bool consentOffline = false;   // the consent service cannot be reached

  AdFormatSettings& of(AdFormat format);
  const AdFormatSettings& of(AdFormat format) const { return const_cast<AdSettings*>(this)->of(format); }
  // Sets one value by its key ("ads.fill.rewarded", "ads.rewardedSeconds", "consent.required");
  // returns an empty string or what is wrong with the key or the value.
  std::string set(const std::string& key, const std::string& value);
  // Every key starting "ads." or "consent." of the build settings' values; the first problem, if any.
  std::string apply(const std::map<std::string, std::string>& values);
};

}  // namespace rm::engine
