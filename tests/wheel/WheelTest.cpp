// The fortune wheel on the real main menu: the daily free spin and its saved time, paid spins
// against the wheel's own coins, and the prize decided by where the pointer last entered.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <tuple>

#include "engine/runner/GameHost.h"
#include "engine/scene/SceneManager.h"
#include "support/TempDir.h"
#include "wheel/FortuneWheel.h"
#include "wheel/FortuneWheelConfig.h"
#include "wheel/TimerForSpin.h"

using namespace rm;

namespace {

constexpr const char* kPanel = "Canvas/Panels/Wheel";

// The main menu of a returning player (come through the splash), its wheel panel open.
struct WheelMenu {
  test::TempDir dir;
  std::unique_ptr<engine::GameHost> host;

  explicit WheelMenu(const std::function<void(Store&)>& seed = {}, const std::string& locale = "en-US",
                     uint64_t randomSeed = 1) {
    engine::HostOptions o;
    o.assets = std::filesystem::path(RM_SOURCE_DIR) / "assets";
    o.saveDir = dir / "save";
    o.echoLog = false;
    o.locale = locale;
    o.seed = randomSeed;
    host = std::make_unique<engine::GameHost>(o);
    host->store->setInt("accept", 1);
    host->store->setInt("Once1", 1);
    if (seed) seed(*host->store);
  }
  // Opens the menu and its wheel page; false (with the log's last line) when the scene fails.
  ::testing::AssertionResult open() {
    // The splash brings the ad router that every menu calls, as in the game.
    if (!host->start("Splash") || !host->start("MainMenu"))
      return ::testing::AssertionFailure() << host->log.history().back().text;
    frames(2);
    find("Canvas/Panels/Home/Wheel")->getComponent<Button>()->click();
    frames(1);
    return ::testing::AssertionSuccess();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) host->frame(1.0f / 60.0f);
  }
  void seconds(float s) { frames(static_cast<int>(std::ceil(s * 60.0f))); }
  GameObject* find(const std::string& path) { return host->engine.sceneManager().findByPath(path); }
  std::string text(const std::string& part) {
    return find(std::string(kPanel) + "/" + part)->getComponent<Text>()->text;
  }
  bool active(const std::string& part) { return find(std::string(kPanel) + "/" + part)->activeInHierarchy(); }
  FortuneWheel& wheel() { return *find(kPanel)->getComponent<FortuneWheel>(); }
  Button& spinButton() { return *find(std::string(kPanel) + "/Spin")->getComponent<Button>(); }
  void spin() { spinButton().click(); }
  int warnings(const std::string& containing) {
    int n = 0;
    for (auto& l : host->log.history())
      n += l.level == LogLevel::Warning && l.text.find(containing) != std::string::npos;
    return n;
  }
  std::string localNow(double plusSeconds = 0) {
    return host->locale->formatDateTime(host->clock->nowLocal().addSeconds(plusSeconds));
  }
};

// No free spin today: the last free spin was just now.
void spunToday(WheelMenu& m, Store& s) {
  s.setInt("FIRST_SPIN_KEY", 1);
  s.setString("TIMER_KEY", m.localNow());
}

}  // namespace

TEST(Wheel, TheFirstSpinIsFreeAndStartsADayLongCountdown) {
  WheelMenu m;
  ASSERT_TRUE(m.open());
  EXPECT_EQ(m.text("Status"), "Spin is Free!");
  EXPECT_EQ(m.text("Balance/Coins"), "0");
  EXPECT_FALSE(m.active("NotGet"));
  m.spin();
  EXPECT_TRUE(m.wheel().spinning);
  EXPECT_FALSE(m.spinButton().interactable);
  EXPECT_EQ(m.host->store->getInt("FIRST_SPIN_KEY"), 1);
  EXPECT_EQ(m.host->store->getString("TIMER_KEY"), "12/23/2026 10:52:55 AM");
  EXPECT_EQ(m.text("Balance/Coins"), "0") << "a free spin costs nothing";
  m.host->fakeClock->advance(1);
  m.frames(1);
  EXPECT_EQ(m.text("Status"), "23:59:59");
  EXPECT_EQ(m.text("NotGet/Next/Time"), "23:59:59");
  EXPECT_TRUE(m.active("NotGet"));
  EXPECT_FALSE(m.active("NotGet/Next")) << "the countdown's first child waits for the spin to end";
  // The device clock set back two hours: only the hours below a full day show.
  m.host->fakeClock->advance(-2 * 3600 - 1);
  m.frames(1);
  EXPECT_EQ(m.text("Status"), "2:00:00");
  m.host->fakeClock->advance(2 * 3600 + 24 * 3600);
  m.frames(1);
  EXPECT_EQ(m.text("Status"), "Spin Available!");
  EXPECT_FALSE(m.active("NotGet"));
}

// The time of the last free spin is text in the device locale's format; what does not read back
// under the current locale (another locale's text, damage) leaves the free spin available.
TEST(Wheel, ASavedSpinTimeThatDoesNotReadBackMakesTheSpinFree) {
  struct Case {
    const char* locale;
    std::string timer;
    const char* status;
  };
  const Case cases[] = {
      {"en-US", "23.12.2026 10:52:55", "Spin Available!"},     // written under de-DE
      {"de-DE", "12/23/2026 10:52:55 AM", "Spin Available!"},  // written under en-US
      {"en-US", "yesterday", "Spin Available!"},
      {"en-US", "", "Spin Available!"},
      {"en-US", "12/23/2026 9:52:55 AM", "23:00:00"},  // an hour ago, readable: no free spin
      {"de-DE", "23.12.2026 09:52:55", "23:00:00"},
  };
  for (const Case& c : cases) {
    WheelMenu m(
        [&](Store& s) {
          s.setInt("FIRST_SPIN_KEY", 1);
          s.setString("TIMER_KEY", c.timer);
        },
        c.locale);
    ASSERT_TRUE(m.open());
    m.frames(1);
    EXPECT_EQ(m.text("Status"), c.status) << c.locale << " \"" << c.timer << "\"";
    const bool free = std::string(c.status) == "Spin Available!";
    EXPECT_EQ(m.warnings("TIMER_KEY"), free ? 1 : 0) << c.locale << " \"" << c.timer << "\"";
    if (!free) continue;
    m.spin();
    EXPECT_TRUE(m.wheel().spinning) << c.timer;
    EXPECT_EQ(m.host->store->getString("TIMER_KEY"), m.localNow()) << "the free spin writes the time again";
  }
}

TEST(Wheel, APaidSpinNeedsThePriceWhateverTheSavedBalance) {
  struct Case {
    int cash;
    bool spins;
  };
  for (const Case c : {Case{INT_MIN, false}, Case{-1, false}, Case{0, false}, Case{299, false},
                       Case{300, true}, Case{INT_MAX, true}}) {
    WheelMenu m;
    m.host->store->setInt("Cash", c.cash);
    spunToday(m, *m.host->store);
    ASSERT_TRUE(m.open());
    m.frames(1);
    m.spin();
    EXPECT_EQ(m.wheel().spinning, c.spins) << c.cash;
    EXPECT_EQ(m.wheel().Coins(), c.spins ? c.cash - 300 : c.cash) << c.cash;
    EXPECT_EQ(m.host->store->getInt("Cash"), c.cash) << "the balance is saved on pause only";
    m.host->engine.setPaused(true);
    EXPECT_EQ(m.host->store->getInt("Cash"), m.wheel().Coins()) << c.cash;
    m.host->engine.setPaused(false);
    if (!c.spins) continue;
    m.seconds(5.2f);
    m.find(std::string(kPanel) + "/AfterSpin/Claim")->getComponent<Button>()->click();
    m.seconds(2.7f);
    EXPECT_GT(m.wheel().Coins(), 0) << c.cash << ": a prize never wraps the balance round";
    EXPECT_EQ(m.spinButton().interactable, c.cash - 300 >= 300) << "tested on the balance before the prize";
  }
}

namespace {
// The segment whose slice lies under the pointer at the top for a disc turned `degrees`.
int segmentUnderPointer(float degrees) {
  const float a = std::fmod(std::fmod(degrees, 360.0f) + 360.0f + 22.5f, 360.0f);
  return static_cast<int>(a / 45.0f) % 8;
}
}  // namespace

TEST(Wheel, ThePrizeIsTheSegmentUnderThePointerAndTheClaimCreditsIt) {
  WheelMenu m([](Store& s) { s.setInt("ONE", 40); });
  ASSERT_TRUE(m.open());
  m.spin();
  m.seconds(5.2f);
  ASSERT_TRUE(m.active("AfterSpin"));
  FortuneWheel& w = m.wheel();
  const int under = segmentUnderPointer(w.wheelToRotate->localEulerAngles().z);
  EXPECT_EQ(w.SelectedReward(), under);
  const int prize = FortuneWheelConfig::Instance(m.host->engine.sceneManager())->prizes[under];
  EXPECT_EQ(m.text("Prize"), m.host->locale->formatNumber(prize, 0));
  Button& claim = *m.find(std::string(kPanel) + "/AfterSpin/Claim")->getComponent<Button>();
  claim.click();
  claim.click();  // a second press of the same spin's claim credits nothing more
  EXPECT_EQ(m.host->store->getInt("ONE"), 40 + prize);
  EXPECT_TRUE(m.find("WheelCelebration")->activeInHierarchy());
  m.seconds(1.6f);
  EXPECT_EQ(m.text("Balance/Coins"), m.host->locale->formatNumber(prize, 0)) << "counted up";
  m.seconds(1.1f);
  EXPECT_FALSE(m.find("WheelCelebration")->activeInHierarchy());
  EXPECT_FALSE(m.active("AfterSpin"));
  EXPECT_EQ(w.Coins(), prize);
  EXPECT_EQ(m.text("Prize"), "");
  EXPECT_FALSE(m.spinButton().interactable) << "the balance before the prize was below a spin's price";
  // A day later the free spin is due and can be taken on the page still open.
  m.host->fakeClock->advance(24 * 3600);
  m.frames(1);
  EXPECT_EQ(m.text("Status"), "Spin Available!");
  EXPECT_TRUE(m.spinButton().interactable);
}

// The pointer overlapping two segments keeps the one it entered last, not the one it covers most.
TEST(Wheel, ThePointersLastEntryDecidesWhereItTouchesTwoSegments) {
  WheelMenu m;
  ASSERT_TRUE(m.open());
  FortuneWheel& w = m.wheel();
  auto turnTo = [&](float degrees) {
    w.wheelToRotate->setLocalEulerAngles({0, 0, degrees});
    m.frames(3);
  };
  turnTo(3 * 45.0f);
  EXPECT_EQ(w.SelectedReward(), 3);
  turnTo(2 * 45.0f + 22.5f - 1.0f);  // onto the boundary from segment 3's side: 2 is entered last
  EXPECT_EQ(w.SelectedReward(), 2);
  turnTo(2 * 45.0f + 22.5f + 2.0f);  // still on both, mostly on 3, nothing new entered
  EXPECT_EQ(w.SelectedReward(), 2);
  turnTo(5 * 45.0f);
  EXPECT_EQ(w.SelectedReward(), 5);
}

// Each pin passing the pointer ticks on a free one of the wheel's five sources.
TEST(Wheel, APinPassingThePointerTicks) {
  WheelMenu m;
  ASSERT_TRUE(m.open());
  FortuneWheel& w = m.wheel();
  auto playing = [&] {
    int n = 0;
    for (auto& src : w.audSource) n += src->isPlaying() && src->clip == "ting";
    return n;
  };
  m.seconds(0.5f);
  EXPECT_EQ(playing(), 0);
  for (float a = 0.0f; a <= 40.0f; a += 2.0f) {  // the pin between segments 0 and 1 sits at 22.5
    w.wheelToRotate->setLocalEulerAngles({0, 0, a});
    m.frames(1);
    if (playing() > 0) break;
  }
  EXPECT_EQ(playing(), 1);
  EXPECT_EQ(w.audSource.length(), 5);
}

TEST(Wheel, TheSameSeedGivesTheSamePrize) {
  auto prizeOf = [](uint64_t seed) {
    WheelMenu m({}, "en-US", seed);
    EXPECT_TRUE(m.open());
    m.spin();
    m.seconds(5.2f);
    return std::make_pair(m.wheel().SelectedReward(), m.wheel().wheelToRotate->localEulerAngles().z);
  };
  EXPECT_EQ(prizeOf(7), prizeOf(7));
}

// The celebration's confetti bursts out and falls while shown, and bursts again from the start
// each time it is shown.
TEST(Wheel, TheConfettiFliesOutAndFallsEachTimeItIsShown) {
  WheelMenu m;
  ASSERT_TRUE(m.open());
  GameObject* confetti = m.find("WheelCelebration");
  RectTransform& bit = *m.find("WheelCelebration/Bits/Bit0")->getComponent<RectTransform>();
  auto burst = [&] {
    confetti->setActive(true);
    const Vec2 start = bit.anchoredPosition;
    m.frames(30);
    const Vec2 half = bit.anchoredPosition;
    m.frames(60);
    const Vec2 late = bit.anchoredPosition;
    confetti->setActive(false);
    return std::make_tuple(start, half, late);
  };
  const auto [start, half, late] = burst();
  EXPECT_GT(std::fabs(half.x - start.x), 50.0f) << "flies out";
  EXPECT_LT(late.y, half.y) << "falls";
  const auto [again, half2, late2] = burst();
  EXPECT_FLOAT_EQ(again.x, start.x);
  EXPECT_FLOAT_EQ(half2.y, half.y);
}
