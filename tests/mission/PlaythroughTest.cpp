// Each level's playthrough script, run by the `rescue` program as a person would run it; the
// saved store then shows the level unlocked.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>

#include "support/RunRescue.h"
#include "support/TempDir.h"

namespace {

using rm::test::Outcome;
Outcome run(const std::string& args) { return rm::test::runRescue(args); }

}  // namespace

class Playthrough : public ::testing::TestWithParam<int> {};

TEST_P(Playthrough, RunsToItsEndAndUnlocksTheLevel) {
  const int level = GetParam();
  rm::test::TempDir dir;
  const std::string save = " --save-dir " + (dir / "save").string();
  const std::string script =
      std::string(RM_SOURCE_DIR) + "/tests/playthroughs/level" + std::to_string(level) + ".play";
  Outcome r =
      run("--headless --scene SampleScene --level " + std::to_string(level) + " --play " + script + save);
  ASSERT_EQ(r.status, 0) << r.out;
  Outcome store = run("--print-store" + save);
  const std::string unlock = "levvvel" + std::to_string(level) + "\tint\t1\n";
  EXPECT_NE(store.out.find(unlock), std::string::npos) << store.out;
  EXPECT_EQ(r.out.find("Error:"), std::string::npos) << "a clean run logs no errors:\n" << r.out;
}

INSTANTIATE_TEST_SUITE_P(Levels, Playthrough, ::testing::Values(0, 1, 2, 3, 4));
