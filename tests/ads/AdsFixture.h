// A small scene with the game's ad services (router, manager, consent check) on the real engine,
// its house ad network and its remote-configuration client.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "ads/AdmobAdManager.h"
#include "ads/CallAds.h"
#include "support/TestGame.h"

namespace rm::test {

// The extra fields are pasted straight after the manager's last field, so a non-empty string must
// begin with a comma, as in `, "key": true`.
inline std::string adsScene(const std::string& managerFields = "") {
  return R"({"objects": [
    {"name": "Ads", "children": [
      {"name": "AdRouter", "components": [{"type": "CallAds"}]},
      {"name": "AdManager", "components": [{"type": "AdmobAdManager", "CheckingInternetPnl": "Ads/Checking")" +
         managerFields + R"(}]},
      {"name": "Consent", "components": [{"type": "GoogleMobileAdsConsentController"}]},
      {"name": "Checking", "active": false}
    ]}
  ]})";
}

// The flags are statics that outlive each TestGame, so they are cleared both before and after a
// test to keep one test's values out of the next.
class AdsTest : public ::testing::Test {
 protected:
  void SetUp() override { resetFlags(); }
  void TearDown() override { resetFlags(); }
  static void resetFlags() {
    for (auto& f : CallAds::flags()) *f.value = false;
    CallAds::isRemoteConfig = CallAds::dataFetched = false;
  }

  // Starts the scene with the remote flags read from `document` (a file's text; empty: no source).
  void start(const std::string& managerFields = "", const std::string& document = "") {
    // The order counts: the game's directory must exist before the document is written to it, and
    // the source must be set before the scene starts.
    game = std::make_unique<TestGame>("Ads", adsScene(managerFields));
    if (!document.empty()) {
      game->write("flags.json", document);
      setSource((game->dir() / "flags.json").string());
    }
    ASSERT_TRUE(game->start("Ads"));
  }
  void setSource(const std::string& location, long maxBytes = 64 * 1024, long timeoutMs = 2000) {
    engine::RemoteConfigSource s;
    s.location = location;
    s.limits = {timeoutMs, static_cast<size_t>(maxBytes)};
    game->host->remote->setSource(s);
  }
  // Sixty frames make a second; adding a half rounds to the nearest frame, so 0.5 s gives 30.5,
  // cut to 30.
  void seconds(double s) { game->frames(static_cast<int>(s * 60 + 0.5)); }
  AdmobAdManager& manager() { return game->component<AdmobAdManager>("Ads/AdManager"); }
  CallAds& router() { return game->component<CallAds>("Ads/AdRouter"); }
  engine::HouseAdNetwork& network() { return *game->host->ads; }
  Time& time() { return game->engine().time(); }
  // A layer that cannot be found counts as not on screen, so this may be called before an ad was
  // shown.
  bool onScreen() {
    GameObject* layer = game->find("HouseAds/FullScreen");
    return layer && layer->activeInHierarchy();
  }
  int logCount(const std::string& fragment) {
    const auto& h = game->log().history();
    return static_cast<int>(std::count_if(
        h.begin(), h.end(), [&](const LogLine& l) { return l.text.find(fragment) != std::string::npos; }));
  }
  void allOn() {
    for (auto& f : CallAds::flags()) *f.value = true;
  }

  // Empty until a test makes a game, and the helpers above dereference it unchecked. Assigning a
  // second game builds it before the first one is destroyed.
  std::unique_ptr<TestGame> game;
};

}  // namespace rm::test
