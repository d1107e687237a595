// Saved values carry checksums: bytes that changed on disk drop the value (reported once) rather
// than load it under another key; stores from before the checksums load as they are; a store that
// can be read but not written is played from with a warning.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/store/SqliteStore.h"
#include "store/StoreTestSupport.h"
#include "support/TempDir.h"

namespace rm {
namespace {

using test::describe;
using test::execSql;
using test::QuietLog;
using test::readBytes;
using test::writeBytes;

void saveThree(const std::filesystem::path& dir) {
  QuietLog quiet;
  SqliteStore s(dir, quiet);
  s.setInt("levvvel2", 1);
  s.setString("car", "Jeep");
  s.setFloat("volume", 0.5f);
}

// Replaces the first `from` in the file's bytes (the store is closed and checkpointed).
void patch(const std::filesystem::path& file, const std::string& from, const std::string& to) {
  std::string bytes = readBytes(file);
  const size_t at = bytes.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  bytes.replace(at, from.size(), to);
  writeBytes(file, bytes);
}

TEST(StoreChecksum, ChangedBytesDropTheValueOnceAndTheRestLoads) {
  const struct {
    const char* name;
    std::function<void(const std::filesystem::path&)> damage;
    const char* dropped;
    const char* left;
  } cases[] = {
      {"a key's byte", [](auto& f) { patch(f, "levvvel2", "lNvvvel2"); }, "lNvvvel2",
       "car=text:Jeep;volume=float:0.5;"},
      {"a text's byte", [](auto& f) { patch(f, "Jeep", "Jeef"); }, "car", "levvvel2=int:1;volume=float:0.5;"},
      {"a value changed behind the store's back",
       [](auto& f) { execSql(f, "UPDATE kv SET value = 99 WHERE key = 'levvvel2'"); }, "levvvel2",
       "car=text:Jeep;volume=float:0.5;"},
      {"a type changed behind the store's back",
       [](auto& f) { execSql(f, "UPDATE kv SET type = 1 WHERE key = 'levvvel2'"); }, "levvvel2",
       "car=text:Jeep;volume=float:0.5;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    saveThree(dir.path());
    c.damage(dir / "store.db");
    {
      // Inspecting reports it and changes nothing.
      QuietLog log;
      SqliteStore peek(dir.path(), log, SqliteStore::Access::ReadOnly);
      EXPECT_EQ(describe(peek), c.left);
      EXPECT_EQ(log.errorCount(), 1);
    }
    QuietLog log;
    {
      SqliteStore store(dir.path(), log);
      EXPECT_EQ(describe(store), c.left);
      ASSERT_EQ(log.errorCount(), 1);
      EXPECT_NE(log.history()[0].text.find("failed their checksum and were dropped: \"" +
                                           std::string(c.dropped) + "\""),
                std::string::npos)
          << log.history()[0].text;
    }
    SqliteStore again(dir.path(), log);
    EXPECT_EQ(describe(again), c.left);
    EXPECT_EQ(log.errorCount(), 1) << "reported once";
  }
}

TEST(StoreChecksum, StoreFromBeforeTheChecksumsLoadsAndGainsThem) {
  test::TempDir dir;
  execSql(
      dir / "store.db",
      "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value NOT NULL) WITHOUT ROWID;"
      "PRAGMA application_id=1380807542; PRAGMA user_version=1;"
      "INSERT INTO kv VALUES('coins', 0, 1500), ('car', 2, 'Jeep'), ('volume', 1, 0.25);");
  QuietLog log;
  {
    SqliteStore old(dir.path(), log);
    EXPECT_EQ(describe(old), "car=text:Jeep;coins=int:1500;volume=float:0.25;");
    old.setInt("coins", 1600);
  }
  // The row written since is summed and checked; a later change of its bytes is caught.
  execSql(dir / "store.db", "UPDATE kv SET value = 9999 WHERE key = 'coins'");
  SqliteStore reopened(dir.path(), log);
  EXPECT_EQ(describe(reopened), "car=text:Jeep;volume=float:0.25;");
  EXPECT_EQ(log.errorCount(), 1);
}

// Runs `body` where the store's directory cannot be written: as another user when this is root
// (who may write anywhere), else with the directory's write bits taken away.
int whereReadOnly(const std::filesystem::path& dir, const std::function<int()>& body) {
  chmod(dir.c_str(), 0555);
  pid_t pid = fork();
  if (pid == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(90);
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  chmod(dir.c_str(), 0755);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(StoreChecksum, ReadOnlyStoreIsPlayedFromWithAWarning) {
  test::TempDir dir;
  chmod(dir.path().c_str(), 0755);
  const auto save = dir / "save";
  saveThree(save);
  chmod((save / "store.db").c_str(), 0644);
  std::fflush(stdout);
  const int status = whereReadOnly(save, [&] {
    QuietLog log;
    SqliteStore store(save, log);
    if (describe(store) != "car=text:Jeep;levvvel2=int:1;volume=float:0.5;") {
      for (auto& l : log.history()) std::fprintf(stderr, "%s\n", l.text.c_str());
      return 1;
    }
    if (log.errorCount() != 0 || !log.contains("Warning: store: cannot write to")) return 2;
    if (!log.contains("progress made now will not be kept")) return 3;
    store.setInt("levvvel3", 1);
    store.flush();
    return log.errorCount() == 0 && store.getInt("levvvel3") == 1 ? 0 : 4;
  });
  EXPECT_EQ(status, 0);
  QuietLog log;
  EXPECT_EQ(describe(SqliteStore(save, log)), "car=text:Jeep;levvvel2=int:1;volume=float:0.5;");
}

}  // namespace
}  // namespace rm
