// The garage's playthrough script, run by the `rescue` program from the splash as a player would,
// on a store of a returning player with 800 coins.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Writers.h"
#include "engine/store/SqliteStore.h"
#include "support/RunRescue.h"
#include "support/TempDir.h"

TEST(GaragePlaythrough, BuysEquipsAndTheMissionCarWearsIt) {
  rm::test::TempDir dir;
  {
    rm::engine::EngineLog log;
    log.setEcho(false);
    rm::SqliteStore store(dir / "save", log);
    store.setInt("accept", 1);
    store.setInt("TotalCash", 800);
    store.flush();
  }
  const auto out =
      rm::test::runRescue("--headless --play " + std::string(RM_SOURCE_DIR) +
                          "/tests/playthroughs/garage-buy.play --save-dir " + (dir / "save").string());
  EXPECT_EQ(out.status, 0) << out.out;
  EXPECT_EQ(out.out.find("Error:"), std::string::npos) << out.out;
}
