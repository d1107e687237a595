// Crash safety: a process saving in a loop is killed with SIGKILL at a random moment, over and over.
// Every value whose flush had returned before the kill must be there, and the store must open
// without a problem. RM_KILL_CYCLES sets the number of kills (200 by default).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <random>

#include "engine/store/SqliteStore.h"
#include "store/StoreTestSupport.h"
#include "support/TempDir.h"

namespace rm {
namespace {

// The child: each round writes a few keys and flushes, then tells the parent the round is saved.
[[noreturn]] void saveForever(const std::filesystem::path& dir, int ackFd, int start) {
  test::QuietLog log;
  SqliteStore store(dir, log);
  for (int round = start;; ++round) {
    store.setInt("round", round);
    store.setInt("r" + std::to_string(round), round);
    store.setString("note", std::string(static_cast<size_t>(round % 300), 'n'));
    store.setFloat("speed", static_cast<float>(round) / 4.0f);
    store.flush();
    if (store.hasUnsavedChanges() || write(ackFd, &round, sizeof round) != sizeof round) _exit(3);
  }
}

TEST(StoreKill, EveryFlushedValueSurvivesSigkill) {
  const char* env = std::getenv("RM_KILL_CYCLES");
  const int cycles = env && *env ? std::atoi(env) : 200;
  test::TempDir dir;
  std::mt19937 rng(7);
  int acked = -1;  // the last round known to be on disk
  for (int cycle = 0; cycle < cycles; ++cycle) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::fflush(stdout);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      saveForever(dir.path(), fds[1], acked + 1);
    }
    close(fds[1]);
    // Kill after a random number of saved rounds plus a random spin, so the kill lands anywhere in
    // a flush: before the commit, inside it, or between two.
    const int rounds = std::uniform_int_distribution<int>(1, 4)(rng);
    for (int i = 0; i < rounds; ++i) {
      int round = 0;
      ASSERT_EQ(read(fds[0], &round, sizeof round), static_cast<ssize_t>(sizeof round))
          << "the child stopped";
      acked = round;
    }
    volatile int spin = 0;
    for (int n = std::uniform_int_distribution<int>(0, 200000)(rng); n > 0; --n) spin = spin + 1;
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    // Rounds the child saved after the last one read are on disk too; count them as saved.
    int round = 0;
    while (read(fds[0], &round, sizeof round) == static_cast<ssize_t>(sizeof round)) acked = round;
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "cycle " << cycle << ": the child exited by itself";

    test::QuietLog log;
    SqliteStore store(dir.path(), log);
    ASSERT_EQ(log.errorCount(), 0) << "cycle " << cycle << ": " << log.history().front().text;
    ASSERT_GE(store.getInt("round", -1), acked) << "cycle " << cycle;
    for (int r = 0; r <= acked; ++r)
      ASSERT_EQ(store.getInt("r" + std::to_string(r), -1), r) << "cycle " << cycle << ", round " << r;
    // The next child resumes after the newest round on disk.
    acked = store.getInt("round", acked);
  }
}

}  // namespace
}  // namespace rm
