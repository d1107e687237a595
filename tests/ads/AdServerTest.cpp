/*
 * Runs the house ad network against an HTTP server on loopback and checks what reaches the game's
 * ad manager. Each test replaces the host's network with one pointed at a chosen address before
 * the scene starts, switches the flags on and lets frames run, then reads the log, the manager and
 * the screen. The server's handlers run on its own threads, so the requests they record share one
 * mutex with the test thread.
 */
#include <httplib.h>

#include <atomic>
#include <thread>

#include "ads/AdsFixture.h"

namespace rm::test {
namespace {

// A loopback ad server: an interstitial with pings, no rewarded ads, a broken banner answer and an
// app-open answer that tries to send its ping elsewhere.
class LoopbackAdServer {
 public:
  LoopbackAdServer() {
    server.Get("/ad", [this](const httplib::Request& req, httplib::Response& res) {
      const std::string format = req.get_param_value("format");
      {
        // The lock covers the record alone and is gone before the answer is built.
        std::lock_guard lock(m);
        units.push_back(format + " " + req.get_param_value("unit"));
      }
      if (format == "interstitial") {
        res.set_content(R"({"id": "spring-42", "title": "Harbour Patrol", "color": "#1a7fd0",
                            "impressionUrl": ")" +
                            url("/ping?what=impression") + R"(",
                            "clickPingUrl": ")" +
                            url("/ping?what=click") + R"("})",
                        "application/json");
      } else if (format == "app-open") {
        res.set_content(R"({"id": "x", "title": "X", "impressionUrl": "http://192.0.2.1/ping"})",
                        "application/json");
      } else if (format == "banner") {
        res.set_content(R"({"id": 7, "title": "Banner"})", "application/json");
      } else if (format == "rewarded-interstitial") {
        // The amount is a string, which should bring up the log line about "reward".
        res.set_content(R"({"id": "r", "title": "R", "reward": {"type": "coins", "amount": "lots"}})",
                        "application/json");
      } else {
        // An empty 204 answer is how this server says it has no ad; the plain rewarded format ends
        // here and is logged as code 3, no fill.
        res.status = 204;
      }
    });
    server.Get("/ping", [this](const httplib::Request& req, httplib::Response&) {
      std::lock_guard lock(m);
      pings.push_back(req.get_param_value("what"));
    });
    // The port must be known before listening starts, because the /ad handler builds its ping
    // addresses from it.
    port = server.bind_to_any_port("127.0.0.1");
    // The constructor returns once the server runs, so a test can send its first request at once.
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();
  }
  ~LoopbackAdServer() {
    // Stopping makes the listening call return, which lets the join end; a thread still joinable
    // when destroyed would terminate the program.
    server.stop();
    thread.join();
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

  httplib::Server server;
  int port = 0;
  std::thread thread;
  std::mutex m;
  std::vector<std::string> units, pings;
};

using AdServerTest = AdsTest;

TEST_F(AdServerTest, LoadsShowsAndPingsOnlyTheAdServer) {
  LoopbackAdServer server;
  game = std::make_unique<TestGame>("Ads", adsScene(R"(, "wantToShowRewardedInterstitialAd": true)"));
  engine::AdSettings settings;
  settings.network = "server";
  settings.server = server.url("/ad");
  // Resetting first matters: a plain assignment would build the new network while the old one
  // still existed.
  game->host->ads.reset();  // the old network leaves the engine before the new one joins it
  game->host->ads = std::make_unique<engine::HouseAdNetwork>(game->engine(), settings);
  game->host->ads->setWaitForAnswers(true);
  ASSERT_TRUE(game->start("Ads"));
  allOn();
  seconds(0.5);
  // The banner is asked for by hand; its numeric id makes the answer invalid, so the loaded flag
  // checked below stays false.
  manager().ShowAdMobBannerTopLeft();
  seconds(0.5);
  ASSERT_TRUE(manager()._interstitialAd);
  EXPECT_EQ(manager()._interstitialAd->responseInfo().source, "server");
  EXPECT_TRUE(
      game->log().contains("Rewarded ad failed to load an ad with error : Code: 3, Message: no fill"));
  EXPECT_TRUE(game->log().contains("ping addresses must be on the ad server"));
  EXPECT_TRUE(game->log().contains("\"reward\" must be"));
  EXPECT_TRUE(game->log().contains("\"id\" must be a string"));
  EXPECT_FALSE(manager().appOpenAd);
  EXPECT_FALSE(manager().bannerViewTopLeftLoaded);
  {
    std::lock_guard lock(server.m);
    EXPECT_NE(std::find(server.units.begin(), server.units.end(),
                        std::string("interstitial ") + AdmobAdManager::kTestInterstitialId),
              server.units.end());
  }
  router().Int_foure();
  ASSERT_TRUE(onScreen());
  EXPECT_EQ(game->find("HouseAds/FullScreen/Creative/Title")->getComponent<Text>()->text, "Harbour Patrol");
  network().waitForServer();  // the impression's ping first, so the order below is certain
  network().clickNow();
  network().waitForServer();
  // Declared after the server, this lock is released before the server's destructor joins its
  // thread.
  std::lock_guard lock(server.m);
  EXPECT_EQ(server.pings, (std::vector<std::string>{"impression", "click"}));
}

TEST_F(AdServerTest, ServerDownMeansNoAdsAndAPlayableGame) {
  game = std::make_unique<TestGame>("Ads", adsScene());
  engine::AdSettings settings;
  settings.network = "server";
  // The test counts on nothing listening at this port, so that the request fails.
  settings.server = "http://127.0.0.1:9/ad";
  game->host->ads.reset();
  game->host->ads = std::make_unique<engine::HouseAdNetwork>(game->engine(), settings);
  game->host->ads->setWaitForAnswers(true);
  ASSERT_TRUE(game->start("Ads"));
  allOn();
  seconds(0.5);
  EXPECT_TRUE(game->log().contains("interstitial ad failed to load an ad with error : Code: 2"));
  // Time is frozen to show that asking for an interstitial that never loaded sets the scale back
  // to 1 instead of leaving the game stopped.
  time().setTimeScale(0);
  router().Int_foure();
  EXPECT_EQ(time().timeScale(), 1.0f);
  seconds(0.5);
  EXPECT_FALSE(onScreen());
}

}  // namespace
}  // namespace rm::test
