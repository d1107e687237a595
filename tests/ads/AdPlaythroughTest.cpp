// The ad playthroughs, run by the `rescue` program as a person would run them, with every remote
// flag on from the example document; and a whole level with the flag server down.
#include <gtest/gtest.h>

#include <fstream>

#include "support/RunRescue.h"
#include "support/TempDir.h"

namespace {

using rm::test::Outcome;

std::string source(const std::string& rel) { return std::string(RM_SOURCE_DIR) + "/" + rel; }

// The parameter is a script's base name: "ads-timer" runs tests/playthroughs/ads-timer.play.
class AdPlaythrough : public ::testing::TestWithParam<const char*> {};

TEST_P(AdPlaythrough, RunsToItsEndWithEveryFlagOn) {
  // Each case saves into its own temporary directory, so progress from one script cannot change
  // the start of another.
  rm::test::TempDir dir;
  Outcome r = rm::test::runRescue("--headless --scene SampleScene --level 0 --remote-config " +
                                  source("assets/remote/all-on.json") + " --play " +
                                  source(std::string("tests/playthroughs/") + GetParam() + ".play") +
                                  " --save-dir " + (dir / "save").string());
  ASSERT_EQ(r.status, 0) << r.out;
  // Exit status 0 does not prove that the flags arrived, since a run also ends with 0 when the
  // fetch fails; this log line does.
  EXPECT_NE(r.out.find("Remote data loaded. Last fetch time"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Error:"), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Scripts, AdPlaythrough,
                         ::testing::Values("ads-rewarded", "ads-timer", "ads-interstitial", "ads-appopen",
                                           "ads-vehicle"));

TEST(AdPlaythroughOffline, LevelZeroPlaysToItsEndWithTheFlagServerDown) {
  rm::test::TempDir dir;
  // Nothing listens on the discard port of the loopback address.
  Outcome r = rm::test::runRescue(
      "--headless --scene SampleScene --level 0 --remote-config "
      "http://127.0.0.1:9/flags.json --play " +
      source("tests/playthroughs/level0.play") + " --save-dir " + (dir / "save").string());
  ASSERT_EQ(r.status, 0) << r.out;
  // The failed fetch must be logged, yet without an "Error:" line and without changing the exit
  // status.
  EXPECT_NE(r.out.find("FetchComplete failed. Status: Failure"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Remote data loaded"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Error:"), std::string::npos) << r.out;
}

TEST(AdPlaythroughOffline, BadRemoteConfigArgumentsAndAdStepsAreRefused) {
  // One unsupported scheme and one path that does not exist: both must end with status 2 and a
  // message naming the option.
  for (const char* bad : {"ftp://127.0.0.1/flags.json", "/nonexistent/flags.json"}) {
    Outcome r = rm::test::runRescue(std::string("--headless --frames 1 --remote-config ") + bad);
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find("--remote-config"), std::string::npos) << r.out;
  }
  rm::test::TempDir dir;
  // Pairs a faulty script line with a fragment of the message it must produce; -1, for example,
  // falls outside 0 to 600.
  const struct {
    const char* line;
    const char* why;
  } steps[] = {{"ads set ads.fill.sideways true", "unknown ad format"},
               {"ads set ads.rewardedSeconds -1", "needs seconds from 0 to 600"},
               {"ads dance", "ads needs close, earn, click or set"}};
  for (const auto& s : steps) {
    std::ofstream(dir / "bad.play") << "wait 1\n" << s.line << "\n";
    Outcome r = rm::test::runRescue("--headless --play " + (dir / "bad.play").string());
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find("bad.play:2: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(s.why), std::string::npos) << r.out;
  }
  // A close with nothing on screen fails the script's check.
  std::ofstream(dir / "close.play") << "wait 0.5\nads close\n";
  Outcome r = rm::test::runRescue("--headless --play " + (dir / "close.play").string());
  // Status 1 rather than 2: the step is well formed, so the script is accepted and fails only when
  // the step runs.
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("no full-screen ad is on screen"), std::string::npos) << r.out;
}

}  // namespace
