/*
 * Turns text keys and values into typed ad and consent settings. apply picks the relevant keys out
 * of a larger map and passes each to set, which finds the member, converts the text and stores it.
 * Both answer with an empty string on success and a readable message otherwise.
 */
#include "engine/ads/AdSettings.h"

#include <charconv>

namespace rm::engine {

namespace {

// Matching is exact and lower-case, so "TRUE" and an empty string fail and leave out as it was.
// The comma expression assigns first, then returns true.
bool toBool(const std::string& v, bool& out) {
  if (v == "true" || v == "on" || v == "yes" || v == "1") return out = true, true;
  if (v == "false" || v == "off" || v == "no" || v == "0") return out = false, true;
  return false;
}

// The whole text must be a number: "2.5" and "1e2" pass, "2.5s" and " 2" do not. "nan" parses but
// fails the range comparison.
bool toSeconds(const std::string& v, float& out) {
  auto r = std::from_chars(v.data(), v.data() + v.size(), out);
  return r.ec == std::errc() && r.ptr == v.data() + v.size() && out >= 0 && out <= 600;
}

}  // namespace

// Returns a reference, so a caller can change the settings in place. A value outside the four
// cases gets the interstitial settings.
AdFormatSettings& AdSettings::of(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial:
      return interstitial;
    case AdFormat::AppOpen:
      return appOpen;
    case AdFormat::Rewarded:
      return rewarded;
    case AdFormat::RewardedInterstitial:
      return rewardedInterstitial;
  }
  return interstitial;
}

std::string AdSettings::set(const std::string& key, const std::string& value) {
  auto badBool = [&] { return key + " needs true or false, not \"" + value + "\""; };
  auto badSeconds = [&] { return key + " needs seconds from 0 to 600, not \"" + value + "\""; };
  // "ads.fill.FORMAT", "ads.failLoad.FORMAT", "ads.failShow.FORMAT"; FORMAT "all" sets every one.
  for (const char* what : {"fill", "failLoad", "failShow"}) {
    // rfind from position 0 is a starts-with test. "ads.failShow.banner" passes over the first two
    // prefixes and leaves "banner" as the format.
    const std::string prefix = std::string("ads.") + what + ".";
    if (key.rfind(prefix, 0) != 0) continue;
    const std::string format = key.substr(prefix.size());
    std::map<std::string, AdFormatSettings*> formats{{"interstitial", &interstitial},
                                                     {"app-open", &appOpen},
                                                     {"rewarded", &rewarded},
                                                     {"rewarded-interstitial", &rewardedInterstitial},
                                                     {"banner", &banner}};
    bool b;
    // The value is parsed into a local before the format is looked at, so a bad value changes no
    // flag and is reported ahead of an unknown format.
    if (!toBool(value, b)) return badBool();
    for (auto& [name, s] : formats) {
      if (format != "all" && format != name) continue;
      (std::string(what) == "fill"       ? s->fill
       : std::string(what) == "failLoad" ? s->failLoad
                                         : s->failShow) = b;
    }
    // An unknown format matched nothing in the loop, so no flag has changed by now.
    if (format != "all" && !formats.count(format))
      return key + ": unknown ad format \"" + format +
             "\" (interstitial, app-open, rewarded, rewarded-interstitial, banner or all)";
    return {};
  }
  std::map<std::string, float*> seconds{{"ads.loadSeconds", &loadSeconds},
                                        {"ads.interstitialCloseAfter", &interstitialCloseAfter},
                                        {"ads.appOpenCloseAfter", &appOpenCloseAfter},
                                        {"ads.rewardedSeconds", &rewardedSeconds}};
  if (auto it = seconds.find(key); it != seconds.end())
    return toSeconds(value, *it->second) ? "" : badSeconds();
  std::map<std::string, bool*> flags{{"consent.required", &consentRequired},
                                     {"consent.offline", &consentOffline}};
  if (auto it = flags.find(key); it != flags.end()) return toBool(value, *it->second) ? "" : badBool();
  if (key == "ads.network") {
    if (value != "house" && value != "server") return key + " needs house or server, not \"" + value + "\"";
    network = value;
    return {};
  }
  // Free text: the server and the reward type are stored unchecked, even when empty.
  if (key == "ads.server") {
    server = value;
    return {};
  }
  if (key == "ads.rewardType") {
    rewardType = value;
    return {};
  }
  return "unknown ad setting \"" + key + "\"";
}

std::string AdSettings::apply(const std::map<std::string, std::string>& values) {
  // The map iterates in key order, and "all" sorts before each format name, so "ads.fill.all" is
  // applied first and "ads.fill.banner" can then override it.
  for (auto& [key, value] : values) {
    if (key.rfind("ads.", 0) != 0 && key.rfind("consent.", 0) != 0) continue;
    // Stops at the first problem in key order; settings applied before it stay.
    if (std::string problem = set(key, value); !problem.empty()) return problem;
  }
  return {};
}

}  // namespace rm::engine
