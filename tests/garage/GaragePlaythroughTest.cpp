// The garage's playthrough scripts, run by the `rescue` program as a player would: buying from the
// splash on a returning player's store with 800 coins, and the ad grant with every flag on.
#include <gtest/gtest.h>

#include <string>

#include "support/RunRescue.h"
#include "support/SavedStore.h"
#include "support/TempDir.h"

TEST(GaragePlaythrough, BuysEquipsAndTheMissionCarWearsIt) {
  rm::test::TempDir dir;
  rm::test::saveStore(dir / "save", {{"accept", 1}, {"TotalCash", 800}});
  const auto out =
      rm::test::runRescue("--headless --play " + std::string(RM_SOURCE_DIR) +
                          "/tests/playthroughs/garage-buy.play --save-dir " + (dir / "save").string());
  EXPECT_EQ(out.status, 0) << out.out;
  EXPECT_EQ(out.out.find("Error:"), std::string::npos) << out.out;
}

TEST(GaragePlaythrough, TheAdGrantWithEveryFlagOn) {
  rm::test::TempDir dir;
  rm::test::saveStore(dir / "save", {{"accept", 1}, {"TotalCash", 50}});
  const std::string src(RM_SOURCE_DIR);
  const auto out = rm::test::runRescue(
      "--headless --scene MainMenu --remote-config " + src + "/assets/remote/all-on.json --play " + src +
      "/tests/playthroughs/garage-ad.play --save-dir " + (dir / "save").string());
  EXPECT_EQ(out.status, 0) << out.out;
  EXPECT_EQ(out.out.find("Error:"), std::string::npos) << out.out;
}
