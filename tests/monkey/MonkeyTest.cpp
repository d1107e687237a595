// A seeded monkey: random taps, key presses and holds and axis moves over every scene and every
// level, headless, through the same script steps and keyboard mapping a player's input takes. It
// must not crash, hang or log an error, and the coin keys may change only by the game's own
// amounts. CI plays 200 actions a run; RM_MONKEY_ACTIONS=100000 spreads that many over the runs,
// RM_MONKEY_SEED picks another seed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <set>
#include <sstream>

#include "engine/runner/Cli.h"
#include "engine/runner/GameHost.h"
#include "engine/runner/Script.h"
#include "engine/runner/WindowInput.h"
#include "support/TempDir.h"

namespace {

using namespace rm;
using namespace rm::engine;

struct MonkeyRun {
  std::string scene;
  int level;  // -1: no --level
};

const std::vector<MonkeyRun> kRuns{{"Splash", -1},     {"MainMenu", -1},   {"SampleScene", 0},
                                   {"SampleScene", 1}, {"SampleScene", 2}, {"SampleScene", 3},
                                   {"SampleScene", 4}, {"Demo", -1}};

long envNumber(const char* name, long fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

// What the game pays or takes: rewards, the fail penalty, refuels, daily claims, vehicle prices.
// A change of a coin key by anything else is a fault (a reward paid twice in one frame, say).
const std::set<int>& gameAmounts() {
  static const std::set<int> amounts = [] {
    std::set<int> a{1000, -1000, -50, 500, 100, 200, 300, 400, 600, 2000};
    for (int price : {500, 1000, 1500, 2000, 2500, 3000, 4000, 5000, 7000, 10000}) a.insert(-price);
    return a;
  }();
  return amounts;
}

std::string randomScript(std::mt19937& rng, long actions) {
  static const char* keys[] = {"Space", "Escape",  "Return",    "W",         "A",          "S",
                               "D",     "UpArrow", "DownArrow", "LeftArrow", "RightArrow", "Backspace"};
  std::uniform_int_distribution<int> kind(0, 9), key(0, 11), frames(1, 20), x(0, 1279), y(0, 719);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  std::ostringstream s;
  for (long i = 0; i < actions; ++i) {
    switch (kind(rng)) {
      case 0:
      case 1:
      case 2:
        s << "tap " << x(rng) << " " << y(rng) << "\n";
        break;
      case 3:
        s << "key press " << keys[key(rng)] << "\n";
        break;
      case 4:
        s << "key down " << keys[key(rng)] << "\n";
        break;
      case 5:
        s << "key up " << keys[key(rng)] << "\n";
        break;
      case 6:
        s << "axis " << (rng() % 2 ? "Horizontal " : "Vertical ") << value(rng) << "\n";
        break;
      case 7:
        s << "axis " << (rng() % 2 ? "Horizontal" : "Vertical") << " 0\n";
        break;
      default:
        s << "frames " << frames(rng) << "\n";
        break;
    }
  }
  return s.str();
}

TEST(Monkey, RandomInputOverEverySceneAndLevel) {
  const long total = envNumber("RM_MONKEY_ACTIONS", 200 * static_cast<long>(kRuns.size()));
  const unsigned seed = static_cast<unsigned>(envNumber("RM_MONKEY_SEED", 1));
  const long perRun = std::max(1L, total / static_cast<long>(kRuns.size()));
  for (size_t r = 0; r < kRuns.size(); ++r) {
    const MonkeyRun& run = kRuns[r];
    SCOPED_TRACE(run.scene + " level " + std::to_string(run.level) + " seed " + std::to_string(seed));
    std::mt19937 rng(seed * 1000003u + static_cast<unsigned>(r));
    test::TempDir dir;
    HostOptions h;
    h.saveDir = dir / "save";
    h.echoLog = false;
    GameHost host(h);
    CliOptions o;
    o.scene = run.scene;
    if (run.level >= 0) o.gameOptions.emplace_back("--level", run.level);
    ASSERT_EQ(startGame(host, o), "");
    std::string error;
    auto script = Script::parse(randomScript(rng, perRun), "monkey.play", error,
                                ScriptVocabulary::fromAssets(host.options.assets.string()));
    ASSERT_TRUE(script) << error;
    WindowInput devices(host);
    ScriptRunner runner(host, devices, std::move(*script), 1.0f / 60.0f);
    std::map<std::string, int> coins{{"ONE", host.store->getInt("ONE")},
                                     {"TotalCash", host.store->getInt("TotalCash")}};
    long frames = 0;
    while (runner.beforeFrame() && !host.device->quitRequested()) {
      devices.beforeFrame();
      host.frame(1.0f / 60.0f);
      ++frames;
      for (auto& [key, was] : coins) {
        const int now = host.store->getInt(key);
        if (now != was) {
          EXPECT_TRUE(gameAmounts().count(now - was))
              << key << " changed by " << now - was << " at frame " << frames;
          was = now;
        }
      }
      ASSERT_LT(frames, perRun * 40 + 600) << "the script should have ended";
    }
    EXPECT_FALSE(runner.failed()) << runner.failure();
    for (const LogLine& line : host.log.history())
      EXPECT_NE(line.level, LogLevel::Error) << "frame " << frames << ": " << line.text;
  }
}

}  // namespace
