// The wheel's playthrough script, run by the `rescue` program from the splash on a returning
// player's store.
#include <gtest/gtest.h>

#include <string>

#include "support/RunRescue.h"
#include "support/SavedStore.h"
#include "support/TempDir.h"

TEST(WheelPlaythrough, FreeSpinClaimCountdownRefusedPaidSpinAndTheNextDay) {
  rm::test::TempDir dir;
  rm::test::saveStore(dir / "save", {{"accept", 1}, {"Once1", 1}});
  const rm::test::Outcome run =
      rm::test::runRescue("--headless --play " + std::string(RM_SOURCE_DIR) +
                          "/tests/playthroughs/wheel.play --save-dir " + (dir / "save").string());
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out.find("Error:"), std::string::npos) << "logs no errors:\n" << run.out;
}
