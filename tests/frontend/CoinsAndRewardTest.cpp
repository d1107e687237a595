// The coin counter, the coin grant, the daily reward ladder on the fake clock, the splash and the
// loading panel.
#include <gtest/gtest.h>

#include "FrontendScene.h"
#include "frontend/COINSUPDATE.h"
#include "frontend/DailyRewardManager.h"
#include "frontend/Loading.h"
#include "frontend/splash.h"

using namespace rm;
using test::component;
using test::Json;
using test::object;
using test::paths;
using test::row;

namespace {

// Builds the smallest scene the ladder needs: the manager with a sound source, seven day images D0
// to D6 and seven labels T0 to T6. The manager finds images and labels by path, and so do the
// helpers in Daily, so a renamed object breaks both.
Json ladder() {
  Json texts = Json::array();
  for (int i = 0; i < 7; ++i)
    texts.push_back(object("T" + std::to_string(i), true, Json::array({component("Text")})));
  return Json::array(
      {object("Daily", true,
              Json::array({component("DailyRewardManager", {{"rewardimages", paths("Days", "D", 7)},
                                                            {"ShowTime", paths("Texts", "T", 7)},
                                                            {"sound", "Daily"}}),
                           component("AudioSource", {{"clip", "coin"}, {"playOnEnable", false}})})),
       object("Days", true, {}, row("D", 7)), object("Texts", true, {}, texts)});
}

// Starts the ladder scene on a store that a test may fill first, and wraps the lookups the tests
// repeat.
struct Daily {
  explicit Daily(const std::function<void(Store&)>& saved = nullptr)
      : game("Menu", test::sceneText(ladder())) {
    // Saved values go in before the scene starts, so the manager meets them as it would after an
    // earlier run of the game.
    if (saved) saved(*game.host->store);
    EXPECT_TRUE(game.start("Menu"));
    game.frames(1);
  }
  DailyRewardManager& d() { return game.component<DailyRewardManager>("Daily"); }
  std::string text(int day) { return game.component<Text>("Texts/T" + std::to_string(day)).text; }
  bool shown(int day) { return game.find("Days/D" + std::to_string(day))->activeSelf(); }
  int cash() { return game.host->store->getInt("TotalCash", 0); }
  // Moves the wall clock and then runs one frame, because the labels are redrawn by the manager's
  // update and not by the clock.
  void advance(double seconds) {
    game.host->fakeClock->advance(seconds);
    game.frames(1);
  }
  test::TestGame game;
};

}  // namespace

TEST(DailyReward, TheLadderIsClaimedInOrderOncePerDay) {
  Daily d;
  EXPECT_EQ(d.text(0), "Reward Available!");
  EXPECT_TRUE(d.shown(0));
  for (int i = 1; i < 7; ++i) {
    EXPECT_EQ(d.text(i), "Locked");
    EXPECT_FALSE(d.shown(i));
  }
  d.d().Claim(0);
  EXPECT_EQ(d.cash(), 100);
  // The default of -1 tells a missing key from a stored 0, which here means that day 0 was
  // claimed.
  EXPECT_EQ(d.game.host->store->getInt("Claim", -1), 0);
  EXPECT_EQ(d.text(0), "Claimed");
  d.advance(0.5);
  // 86,399.5 seconds are left and the half second is cut off, not rounded up to a full day.
  EXPECT_EQ(d.text(1), "23:59:59");
  d.d().Claim(1);  // not due: refused, and it pays nothing
  d.d().Claim(3);  // not the next day
  EXPECT_EQ(d.cash(), 100);
  EXPECT_FALSE(d.shown(1));
  // This step is 18,470 seconds, which leaves 67,929.5: 18 hours, 52 minutes and 9.5 seconds.
  d.advance(5 * 3600 + 7 * 60 + 50);
  EXPECT_EQ(d.text(1), "18:52:09");
  // 68,400 seconds is more than the 67,929.5 still to wait, so day 1 falls due in this step.
  d.advance(19 * 3600);
  EXPECT_EQ(d.text(1), "Reward Available!");
  EXPECT_TRUE(d.shown(1));
  d.d().Claim(1);
  EXPECT_EQ(d.cash(), 200) << "a refused press earlier does not make this claim pay twice";
  EXPECT_EQ(d.text(1), "Claimed");
}

TEST(DailyReward, TheDueTimeSurvivesARestartInItsStoredLayout) {
  Daily d;
  d.d().Claim(0);
  const std::string stored = d.game.host->store->getString("NextClaimTime", "");
  ASSERT_FALSE(stored.empty());
  EXPECT_EQ(stored[0], '-') << "the local-time mark is the sign bit";
  // decode always hands back UTC, whatever mark the stored text carries, so the result can be
  // compared with nowUtc directly.
  DateTime utc;
  ASSERT_TRUE(DailyRewardManager::decode(stored, utc));
  // The clock has not been advanced since the claim, so the due time must be exactly 24 hours from
  // now.
  EXPECT_EQ(utc, d.game.host->fakeClock->nowUtc().addSeconds(86400));
  // Encoding the decoded time has to give the same text, otherwise loading and saving would slowly
  // change a player's store.
  EXPECT_EQ(DailyRewardManager::encode(utc), stored);
  // The same ladder in a new run with the clock moved 24 h: day 1 is due.
  ASSERT_TRUE(d.game.start("Menu"));
  // Exactly the wait that the claim stored, so a countdown that has just reached zero must already
  // count as due.
  d.advance(86400);
  EXPECT_EQ(d.text(0), "Claimed");
  EXPECT_EQ(d.text(1), "Reward Available!");
}

TEST(DailyReward, ClockSetBackShowsHoursModuloADay) {
  Daily d;
  d.d().Claim(0);
  // The wait grows from 24 to 60 hours. The label has no place for days, and 60 modulo 24 leaves
  // 12.
  d.advance(-36 * 3600.0);
  EXPECT_EQ(d.text(1), "12:00:00") << "60 h left";
}

TEST(DailyReward, ADamagedDueTimeIsDueNowAndSaidOnce) {
  Daily d([](Store& s) {
    // Claim holds the last day taken, so days 0 to 2 are done and day 3 is the one waiting for the
    // unreadable due time.
    s.setInt("Claim", 2);
    s.setString("NextClaimTime", "tomorrow");
  });
  // Several frames run on purpose: the manager meets the bad text again in each, yet may log it
  // only once.
  d.game.frames(3);
  EXPECT_EQ(d.text(3), "Reward Available!");
  int lines = 0;
  // The comparison yields 0 or 1, so the sum counts the log lines that name the key.
  for (auto& l : d.game.log().history()) lines += l.text.find("NextClaimTime") != std::string::npos;
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(d.game.host->store->getString("NextClaimTime", ""), "tomorrow") << "kept until the next claim";
}

TEST(DailyReward, TheLastDayEndsTheLadderForGood) {
  // 6 is the last index of the seven days, so nothing is left to unlock and the ladder does not
  // start over.
  Daily d([](Store& s) { s.setInt("Claim", 6); });
  d.game.frames(2);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(d.text(i), "Claimed");
  // Day 7 would be next in order but has no slot. The exception has to come before the payment,
  // which the unchanged cash below confirms.
  EXPECT_THROW(d.d().Claim(7), IndexOutOfRange) << "the engine logs it and the press ends there";
  EXPECT_EQ(d.cash(), 0);
  EXPECT_EQ(d.game.errorLines(), 0);
}

TEST(Coins, TheGrantAddsAThousandEachTimeAndTheCounterShowsIt) {
  // Grant starts switched off, so that loading the scene does not pay out before the test has set
  // its balance.
  test::TestGame game(
      "S", test::sceneText(Json::array(
               {object("Grant", false, Json::array({component("Coins")})),
                object("Counter", true,
                       Json::array({component("COINSUPDATE", {{"TOTALCOINS", Json::array({"A", "B"})}})})),
                object("A", true, Json::array({component("Text")})),
                object("B", true, Json::array({component("Text")}))})));
  ASSERT_TRUE(game.start("S"));
  // A negative start shows that the grant adds to the stored balance: -20 + 3 * 1000 = 2980.
  game.host->store->setInt("ONE", -20);
  // Each switch from off to on counts as one grant. Without the setActive(false), the next round
  // would change nothing and pay nothing.
  for (int i = 0; i < 3; ++i) {
    game.find("Grant")->setActive(true);
    game.find("Grant")->setActive(false);
  }
  EXPECT_EQ(game.host->store->getInt("ONE", 0), 2980);
  EXPECT_EQ(game.component<Text>("A").text, "") << "the grant does not redraw the counter";
  COINSUPDATE::Instance->Update_Coins();
  EXPECT_EQ(game.component<Text>("A").text, "2980");
  // Every label listed in TOTALCOINS gets the same number, written without a group separator.
  EXPECT_EQ(game.component<Text>("B").text, "2980");
}

TEST(Loading, ThePercentageRoundsTiesToEven) {
  // The ties show the rule: 62.5 goes down to 62 and 37.5 goes up to 38, each to the even
  // neighbour. For the same reason 0.5 becomes 0 and 1.5 becomes 2.
  const std::vector<std::pair<float, int>> cases = {{0.0f, 0},   {1.0f, 100}, {0.625f, 62},  {0.375f, 38},
                                                    {0.005f, 0}, {0.015f, 2}, {0.999f, 100}, {0.4f, 40}};
  for (auto [fill, percent] : cases) EXPECT_EQ(Loading::percentOf(fill), percent) << fill;
}

TEST(Loading, TheScenePanelOpensTheTownOnceAfterTenSeconds) {
  // Builds the same panel twice, differing only in whether it may change scenes. The panel is its
  // own FillImage, with a fixed fill of 0.625 that the label has to show as 62%.
  auto panel = [](bool changes) {
    return test::sceneText(
        Json::array({object("Panel", true,
                            Json::array({component("Loading", {{"FillImage", "Panel"},
                                                               {"LoadingText", "Label"},
                                                               {"CanChangeScenes", changes}}),
                                         component("Image", {{"fillAmount", 0.625}})})),
                     object("Label", true, Json::array({component("Text")}))}));
  };
  test::TestGame game(
      test::TestGame::Files{
          {"Menu", panel(true)}, {"Still", panel(false)}, {"Open World", test::sceneText(Json::array())}},
      {"Menu", "Still", "Open World"});
  ASSERT_TRUE(game.start("Still"));
  // Eleven seconds at 60 frames a second, longer than the countdown, to show that this panel stays
  // where it is.
  game.frames(11 * 60);
  EXPECT_EQ(game.component<Text>("Label").text, "62%");
  EXPECT_EQ(game.engine().sceneManager().activeScene().name(), "Still");
  ASSERT_TRUE(game.start("Menu"));
  game.frames(60);
  // Switched off and on again: the first countdown ended and no second one starts.
  game.find("Panel")->setActive(false);
  game.find("Panel")->setActive(true);
  // With the 60 frames before the switch this makes eleven seconds in the scene, so a countdown
  // that had carried on would have opened the town by now.
  game.frames(10 * 60);
  EXPECT_EQ(game.engine().sceneManager().activeScene().name(), "Menu");
  // Loading the scene again makes a new panel, and that one may count down once more.
  ASSERT_TRUE(game.start("Menu"));
  // The two frames beyond ten seconds leave room for the countdown to finish and the scene change
  // to take effect.
  game.frames(10 * 60 + 2);
  EXPECT_EQ(game.engine().sceneManager().activeScene().name(), "Open World");
}

TEST(Splash, TheNoticeFollowsSevenSecondsOfArtworkAndAcceptOpensTheMenu) {
  test::TestGame game(
      test::TestGame::Files{
          {"Start",
           test::sceneText(Json::array(
               {test::adRouter(),
                object("Splash", true,
                       Json::array({component("splash", {{"panels", Json::array({"Art", "Notice"})}})})),
                object("Art"), object("Notice", false)}))},
          {"MainMenu", test::sceneText(Json::array())}},
      {"Start", "MainMenu"});
  // Supplies the address that read() opens further down.
  test::withPages(game, R"({"privacy": "https://example.com/privacy"})");
  ASSERT_TRUE(game.start("Start"));
  // At half speed, seven seconds of game time take 14 real seconds, or 840 frames. This shows that
  // the artwork waits in scaled time.
  game.engine().time().setTimeScale(0.5f);
  // 838 frames, just short of the change. The three frames that follow bring the count to 841,
  // just past it.
  game.frames(14 * 60 - 2);
  EXPECT_TRUE(game.find("Art")->activeSelf());
  game.frames(3);
  EXPECT_FALSE(game.find("Art")->activeSelf());
  EXPECT_TRUE(game.find("Notice")->activeSelf());
  EXPECT_FLOAT_EQ(game.engine().time().timeScale(), 1.0f) << "the splash placement restores the time scale";
  game.component<splash>("Splash").read();
  ASSERT_EQ(game.host->recordingBrowser->urls.size(), 1u);
  EXPECT_EQ(game.host->recordingBrowser->urls[0], "https://example.com/privacy");
  game.component<splash>("Splash").accept();
  // accept only asks for the menu, and the new scene is active after the next frame.
  game.frames(1);
  EXPECT_EQ(game.engine().sceneManager().activeScene().name(), "MainMenu");
}
