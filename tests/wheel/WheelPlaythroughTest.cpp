// The wheel's playthrough script, run by the `rescue` program from the splash on a returning
// player's store.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Writers.h"
#include "engine/store/SqliteStore.h"
#include "support/RunRescue.h"
#include "support/TempDir.h"

TEST(WheelPlaythrough, FreeSpinClaimCountdownRefusedPaidSpinAndTheNextDay) {
  rm::test::TempDir dir;
  {
    rm::engine::EngineLog log;
    log.setEcho(false);
    rm::SqliteStore store(dir / "save", log);
    store.setInt("accept", 1);
    store.setInt("Once1", 1);
    store.flush();
  }
  const rm::test::Outcome run =
      rm::test::runRescue("--headless --play " + std::string(RM_SOURCE_DIR) +
                          "/tests/playthroughs/wheel.play --save-dir " + (dir / "save").string());
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out.find("Error:"), std::string::npos) << "logs no errors:\n" << run.out;
}
