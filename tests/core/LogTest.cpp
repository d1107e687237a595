/*
 * Checks where a logged line ends up: on the console streams, in a file and in the kept history.
 * Each test builds its own log, so counts and history start afresh. Console output is captured
 * around the calls and then compared with the file's content.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/Writers.h"
#include "support/TempDir.h"

namespace rm {
namespace {

std::string readFile(const std::filesystem::path& p) {
  // Binary mode keeps line ends untranslated, so the comparison is byte for byte.
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(Log, PrefixesLevelsErrorsOnStderrAndFileWhileStillOpen) {
  test::TempDir dir;
  engine::EngineLog log;
  ASSERT_TRUE(log.openFile((dir / "game.log").string()));
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  log.info("Mission 3 loaded");
  log.warning("no wheel colliders");
  log.error("store: broken");
  const std::string printed = testing::internal::GetCapturedStdout();
  const std::string errors = testing::internal::GetCapturedStderr();
  // The file takes all three lines in call order, while the console splits them between two
  // streams.
  const std::string expected = "Mission 3 loaded\nWarning: no wheel colliders\nError: store: broken\n";
  EXPECT_EQ(printed, "Mission 3 loaded\nWarning: no wheel colliders\n");
  EXPECT_EQ(errors, "Error: store: broken\n");
  // Read while the log is still open: each line must already be on disk.
  EXPECT_EQ(readFile(dir / "game.log"), expected);
  EXPECT_EQ(log.errorCount(), 1);
}

TEST(Log, HistoryOnlyWhenAskedAndSearchesPrintedLines) {
  engine::EngineLog log;
  log.setEcho(false);
  log.error("before history");
  EXPECT_TRUE(log.history().empty());
  // The search covers kept history only, so an earlier line is not found.
  EXPECT_FALSE(log.contains("before"));

  log.keepHistory(true);
  log.warning("fuel low");
  log.info("plain");
  ASSERT_EQ(log.history().size(), 2u);
  EXPECT_EQ(log.history()[0].level, LogLevel::Warning);
  EXPECT_EQ(log.history()[0].text, "fuel low");
  EXPECT_TRUE(log.contains("fuel"));
  EXPECT_TRUE(log.contains("Warning: fuel low"));
  EXPECT_FALSE(log.contains("Warning: plain"));
  EXPECT_FALSE(log.contains("FUEL"));

  log.clearHistory();
  EXPECT_FALSE(log.contains("fuel"));
  // One error was logged above; clearing the history resets the count too.
  EXPECT_EQ(log.errorCount(), 0);
}

TEST(Log, OpenFileFailsForMissingDirectory) {
  engine::EngineLog log;
  EXPECT_FALSE(log.openFile("/nonexistent-dir-for-rescue/x/game.log"));
}

}  // namespace
}  // namespace rm
