// The store on bad ground: damaged files, places it cannot write, and flushes that fail.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>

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

// Damages the store's file, blocks its place or locks it from outside, then checks what the store
// logs, what it still answers from memory and what a second store reads back from disk. The helper
// here finds the files a damaged store was renamed to, so the tests can count them and compare
// their bytes. Closing a store also saves it, so inner blocks are used to end one store's life
// before its file is changed or reopened. Error counts add up wherever several stores share one
// log.
std::vector<std::filesystem::path> asideFiles(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> out;
  for (const auto& f : std::filesystem::directory_iterator(dir))
    if (f.path().filename().string().starts_with("store.db.damaged-")) out.push_back(f.path());
  return out;
}

TEST(SqliteStore, FailedFlushKeepsTheChangesLogsOnceAndRetries) {
  test::TempDir dir;
  QuietLog log;
  SqliteStore store(dir.path(), log);
  // Makes a flush that meets the lock fail at once instead of waiting for it to clear.
  store.setLockWaitMs(0);
  store.setInt("coins", 1);
  store.flush();

  // Another program holds the write lock, so the next flushes cannot commit.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(store.file().c_str(), &other), SQLITE_OK);
  // IMMEDIATE takes the write lock right away; a plain BEGIN would take none until its first
  // write, and the flushes below would succeed.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  store.setInt("coins", 2);
  store.setString("car", "Jeep");
  store.flush();
  store.flush();
  // Two flushes failed for the same cause, and the second adds no line of its own.
  EXPECT_EQ(log.errorCount(), 1);
  EXPECT_TRUE(log.contains("Error: store: could not save to " + store.file().string()));
  EXPECT_TRUE(store.hasUnsavedChanges());
  // The answer comes from memory: the file still holds the 1 flushed before the lock was taken.
  EXPECT_EQ(store.getInt("coins"), 2);

  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  // Nothing is set again after the failures, so both values that reach the disk here are the ones
  // kept from before.
  store.flush();
  EXPECT_FALSE(store.hasUnsavedChanges());
  SqliteStore reopened(dir.path(), log);
  EXPECT_EQ(describe(reopened), "car=text:Jeep;coins=int:2;");
  EXPECT_EQ(log.errorCount(), 1);
}

// ---- damaged files and unusable places ---------------------------------------------

TEST(SqliteStore, DamagedFileIsMovedAsideIntactAndTheStoreStartsEmpty) {
  const struct {
    const char* name;
    std::function<void(const std::filesystem::path& file)> damage;
    const char* reason;
  } cases[] = {
      {"garbage bytes",
       [](const std::filesystem::path& f) {
         std::string junk;
         // Repeatable junk: the bytes run 11, 48, 85 and so on. As 37 is odd, all 256 values occur
         // before the pattern repeats, and the start does not match the header SQLite looks for.
         for (int i = 0; i < 4096; ++i) junk += static_cast<char>((i * 37 + 11) & 0xff);
         writeBytes(f, junk);
       },
       "file is not a database"},
      {"short text file", [](const std::filesystem::path& f) { writeBytes(f, "coins=1500\n"); },
       "file is not a database"},
      {"another program's database",
       [](const std::filesystem::path& f) { execSql(f, "CREATE TABLE scores(name TEXT, points INTEGER)"); },
       "not a Rescue Missions store"},
      {"row with an unknown type",
       [](const std::filesystem::path& f) {
         QuietLog quiet;
         { SqliteStore(f.parent_path(), quiet).setInt("coins", 5); }
         // As a store from before the checksums would hold it (they would catch the change).
         execSql(f, "DROP TRIGGER kv_unsummed; DROP TABLE kv_sum; UPDATE kv SET type = 7");
       },
       "key \"coins\" holds a value that does not match its type"},
      {"truncated store",
       [](const std::filesystem::path& f) {
         QuietLog quiet;
         {
           // The inner block closes the store before the file is cut, so the rows are in the file
           // and no open connection writes to it afterwards. 3000 values of 40 characters make at
           // least 120000 bytes, spread over many pages.
           SqliteStore s(f.parent_path(), quiet);
           for (int i = 0; i < 3000; ++i) s.setString(indexedKey("k", i), std::string(40, 'x'));
         }
         // Cutting in half keeps the header, so the file still passes for a database and the
         // damage shows up as "malformed", unlike the first two cases.
         std::filesystem::resize_file(f, std::filesystem::file_size(f) / 2);
       },
       "malformed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const auto file = dir / "store.db";
    c.damage(file);
    // Read after the damage but before a store opens the file, to prove later that the renamed
    // copy was not altered by the attempt to open it.
    const std::string original = readBytes(file);
    ASSERT_FALSE(original.empty());

    QuietLog log;
    {
      SqliteStore store(dir.path(), log);
      ASSERT_EQ(log.history().size(), 1u);
      EXPECT_EQ(log.errorCount(), 1);
      const std::string& line = log.history()[0].text;
      const auto aside = asideFiles(dir.path());
      // Fatal on a mismatch, because aside[0] is used below.
      ASSERT_EQ(aside.size(), 1u);
      EXPECT_TRUE(line.starts_with("store: " + file.string() + " is damaged (")) << line;
      EXPECT_TRUE(line.ends_with("); moved aside to " + aside[0].string() + ", starting from an empty store"))
          << line;
      EXPECT_NE(line.find(c.reason), std::string::npos) << line;
      EXPECT_EQ(readBytes(aside[0]), original);

      EXPECT_TRUE(store.entries().empty());
      // Losing the old file does not turn saving off, unlike an unusable place: the value set next
      // must reach a new file.
      EXPECT_TRUE(store.persistent());
      store.setInt("coins", 20);
      store.flush();
    }
    SqliteStore reopened(dir.path(), log);
    EXPECT_EQ(reopened.getInt("coins"), 20);
    // Still the one error from the first opening; the new file opens without complaint.
    EXPECT_EQ(log.errorCount(), 1);
    EXPECT_EQ(asideFiles(dir.path()).size(), 1u);
  }
}

// The new file for a moved-aside store is made by its first save. A second copy of the game that
// starts in between makes its own; the first copy then saves into it without taking that copy's
// values over its own unsaved ones, and a file damaged again meanwhile goes aside as well.
TEST(SqliteStore, StoreStartedAfterDamageSavesBesideASecondCopy) {
  test::TempDir dir;
  const auto file = dir / "store.db";
  writeBytes(file, "coins=1500\n");
  QuietLog log;
  {
    SqliteStore first(dir.path(), log);
    ASSERT_EQ(log.errorCount(), 1);
    EXPECT_TRUE(first.persistent());
    first.setInt("coins", 7);

    {
      QuietLog other;
      SqliteStore second(dir.path(), other);
      // The damaged file has already been moved away by the first copy, so the second finds
      // nothing to report.
      EXPECT_EQ(other.errorCount(), 0);
      EXPECT_TRUE(second.entries().empty());
      second.setInt("coins", 5);
      second.setString("car", "Jeep");
    }
    first.setInt("level", 2);
    first.flush();
    EXPECT_FALSE(first.hasUnsavedChanges());
    // The second copy's car is in the file by now but does not show up here, and coins stays 7
    // although the file held 5.
    EXPECT_EQ(describe(first), "coins=int:7;level=int:2;");
    EXPECT_EQ(log.errorCount(), 1);
    {
      QuietLog again;
      // On disk the two are merged key by key: coins goes from 5 to 7, level is added, and car,
      // which the first copy did not touch, stays.
      EXPECT_EQ(describe(SqliteStore(dir.path(), again)), "car=text:Jeep;coins=int:7;level=int:2;");
    }
  }

  // Damaged again, and once more before the first save of the copy that set it aside.
  writeBytes(file, "garbage");
  SqliteStore later(dir.path(), log);
  ASSERT_EQ(log.errorCount(), 2);
  // Written after the store has opened, so this damage is met by the flush and not by the
  // constructor. It brings the third error and the third file set aside.
  writeBytes(file, "garbage again");
  later.setInt("coins", 9);
  later.flush();
  EXPECT_FALSE(later.hasUnsavedChanges());
  EXPECT_EQ(log.errorCount(), 3);
  EXPECT_EQ(asideFiles(dir.path()).size(), 3u);
  QuietLog last;
  EXPECT_EQ(describe(SqliteStore(dir.path(), last)), "coins=int:9;");
  EXPECT_EQ(last.errorCount(), 0);
}

// When the first save cannot make the new file, the changes stay in memory, the failure is
// reported once, and a later save makes it.
TEST(SqliteStore, StoreStartedAfterDamageRetriesMakingItsFile) {
  test::TempDir dir;
  const auto file = dir / "store.db";
  writeBytes(file, "coins=1500\n");
  QuietLog log;
  SqliteStore store(dir.path(), log);
  // A directory under the file's name keeps SQLite from creating the database there. It must come
  // after the constructor, which has just moved the damaged file away and freed the name.
  std::filesystem::create_directory(file);
  store.setInt("coins", 3);
  store.flush();
  store.flush();
  // One error for the damage and one for saving; the second failed flush stays silent.
  EXPECT_EQ(log.errorCount(), 2);
  EXPECT_TRUE(log.contains("store: could not save to " + file.string()));
  EXPECT_TRUE(store.hasUnsavedChanges());
  std::filesystem::remove(file);
  store.flush();
  EXPECT_FALSE(store.hasUnsavedChanges());
  QuietLog again;
  EXPECT_EQ(describe(SqliteStore(dir.path(), again)), "coins=int:3;");
}

TEST(SqliteStore, AsideNameIsUtcStampedAndNeverReusesAName) {
  test::TempDir dir;
  const auto file = dir / "store.db";
  const std::time_t when = 1'798'023'120;  // 2026-12-23 10:52:00 UTC
  const auto first = SqliteStore::asideName(file, when);
  EXPECT_EQ(first, dir / "store.db.damaged-20261223-105200");
  // The name is only computed, not reserved, so the file has to exist before the next call can see
  // it as taken. Numbering then begins at 2.
  writeBytes(first, "x");
  const auto second = SqliteStore::asideName(file, when);
  EXPECT_EQ(second, dir / "store.db.damaged-20261223-105200-2");
  writeBytes(second, "x");
  EXPECT_EQ(SqliteStore::asideName(file, when), dir / "store.db.damaged-20261223-105200-3");
}

TEST(SqliteStore, UnusablePlaceKeepsWorkingInMemory) {
  const struct {
    const char* name;
    std::function<std::filesystem::path(const test::TempDir&)> prepare;
    const char* fragment;
  } cases[] = {
      {"directory below a regular file",
       [](const test::TempDir& d) {
         // No directory can be made beneath a regular file, whatever the user's rights, so this
         // case also holds when the tests run as root.
         writeBytes(d / "plain-file", "x");
         return d / "plain-file" / "rescue-missions";
       },
       "cannot create"},
      {"store.db is a directory",
       [](const test::TempDir& d) {
         std::filesystem::create_directories(d / "saves" / "store.db");
         return d / "saves";
       },
       "cannot use"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir tmp;
    const auto dir = c.prepare(tmp);
    QuietLog log;
    SqliteStore store(dir, log);
    EXPECT_EQ(log.errorCount(), 1);
    EXPECT_TRUE(log.contains(c.fragment));
    EXPECT_TRUE(log.contains("in memory only"));
    EXPECT_FALSE(store.persistent());
    store.setInt("coins", 3);
    store.setString("car", "Jeep");
    store.flush();
    EXPECT_EQ(store.getInt("coins"), 3);
    EXPECT_EQ(store.getString("car"), "Jeep");
    // A flush without a usable file does not pretend to have saved: the values stay readable and
    // still count as unsaved, and the error from opening is not repeated.
    EXPECT_TRUE(store.hasUnsavedChanges());
    EXPECT_EQ(log.errorCount(), 1);
  }
}

}  // namespace
}  // namespace rm
