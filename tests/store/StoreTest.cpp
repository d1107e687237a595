/*
 * Exercises SqliteStore on real database files: typed reads with defaults, key names, listing
 * order, persistence, transaction counts, a killed process and the default directory. The tests
 * that touch disk work in a temporary directory, and several write through one store and then open
 * another on the same path to see what was saved. The directory and the log are declared before
 * the store so that they outlive it, because closing a store still writes.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "engine/store/SqliteStore.h"
#include "store/StoreTestSupport.h"
#include "support/TempDir.h"

namespace rm {
namespace {

using test::describe;
using test::execSql;
using test::QuietLog;

// ---- values -------------------------------------------------------------------------

TEST(SqliteStore, ReadsGiveTheCallersDefaultForAbsentOrOtherTypedKeys) {
  // Each row makes at most one write and lists what all three getters must then return. After Int,
  // for example, getInt gives 7 while getFloat and getString still give the caller's -1.5f and
  // "fallback".
  enum class Write { None, Int, Float, Text };
  const struct {
    Write write;
    int asInt;
    float asFloat;
    const char* asText;
  } cases[] = {
      {Write::None, -1, -1.5f, "fallback"},
      {Write::Int, 7, -1.5f, "fallback"},
      {Write::Float, -1, 2.25f, "fallback"},
      {Write::Text, -1, -1.5f, "12"},  // no conversion, even for a text that looks like a number
  };
  for (const auto& c : cases) {
    // A new directory for each row, so that a key saved by one row cannot be found by the next.
    test::TempDir dir;
    QuietLog log;
    SqliteStore store(dir.path(), log);
    if (c.write == Write::Int) store.setInt("k", 7);
    if (c.write == Write::Float) store.setFloat("k", 2.25f);
    if (c.write == Write::Text) store.setString("k", "12");
    // Failures would otherwise look alike for all rows; the trace adds the row's number, from 0
    // for None to 3 for Text.
    SCOPED_TRACE(static_cast<int>(c.write));
    EXPECT_EQ(store.getInt("k", -1), c.asInt);
    EXPECT_EQ(store.getFloat("k", -1.5f), c.asFloat);
    EXPECT_EQ(store.getString("k", "fallback"), c.asText);
    EXPECT_EQ(store.hasKey("k"), c.write != Write::None);
  }
}

TEST(SqliteStore, WritingAnotherTypeReplacesTheKeyAlsoOnDisk) {
  test::TempDir dir;
  QuietLog log;
  {
    SqliteStore store(dir.path(), log);
    store.setInt("best", 3);
    // Puts the int on disk first, so that the second flush has to replace a saved row and not just
    // insert one.
    store.flush();
    store.setString("best", "3 stars");
    EXPECT_EQ(store.getInt("best", -1), -1);
    EXPECT_EQ(store.getString("best"), "3 stars");
    store.flush();
  }
  SqliteStore reopened(dir.path(), log);
  // The listing holds the whole store, so this also shows that no int entry for the key was left
  // behind.
  EXPECT_EQ(describe(reopened), "best=text:3 stars;");
  EXPECT_EQ(log.errorCount(), 0);
}

// The index is joined with no separator or padding, so a base name that already ends in a digit
// simply gains another one.
TEST(SqliteStore, KeysAreExactAndIndexedKeysAppendPlainDecimal) {
  EXPECT_EQ(indexedKey("levvvel", 12), "levvvel12");
  EXPECT_EQ(indexedKey("CarbodyTexture0", 0), "CarbodyTexture00");
  EXPECT_EQ(indexedKey("slot", -3), "slot-3");

  test::TempDir dir;
  QuietLog log;
  SqliteStore store(dir.path(), log);
  store.setInt(indexedKey("CarbodyTexture0", 0), 4);
  store.setInt("Coins", 10);
  EXPECT_FALSE(store.hasKey("CarbodyTexture0"));
  EXPECT_EQ(store.getInt("CarbodyTexture00"), 4);
  EXPECT_FALSE(store.hasKey("coins"));
  EXPECT_EQ(store.getInt("Coins"), 10);
}

TEST(SqliteStore, EntriesAreSortedByBytesWithTextForms) {
  test::TempDir dir;
  QuietLog log;
  SqliteStore store(dir.path(), log);
  store.setString("\xC3\xA9tape", "caf\xC3\xA9");  // bytes above 0x7f sort after ASCII
  store.setInt("b", -12);
  store.setInt("B", INT_MAX);
  store.setFloat("a", 0.1f);
  store.setFloat("a2", 3.0f);
  store.setFloat("a3", -2.5e-7f);
  // Upper case sorts first ('B' is 0x42, 'a' is 0x61), a prefix comes before its longer keys, and
  // the 0xC3 byte comes last. Floats take a short form: 3.0f is listed as 3.
  EXPECT_EQ(
      describe(store),
      "B=int:2147483647;a=float:0.1;a2=float:3;a3=float:-2.5e-07;b=int:-12;\xC3\xA9tape=text:caf\xC3\xA9;");
}

// ---- persistence --------------------------------------------------------------------

TEST(SqliteStore, FlushedValuesComeBackExactlyAfterReopen) {
  test::TempDir dir;
  QuietLog log;
  std::string before;
  {
    SqliteStore store(dir.path(), log);
    EXPECT_TRUE(store.persistent());
    store.setInt("min", INT_MIN);
    store.setInt("max", INT_MAX);
    store.setFloat("third", 1.0f / 3.0f);
    store.setFloat("negzero", -0.0f);
    // Rounds to the smallest subnormal float, which would come back as zero if denormals were lost
    // on the way.
    store.setFloat("tiny", 1e-45f);
    store.setString("empty", "");
    // The explicit length keeps the embedded NUL; built from the bare literal, the string would
    // end after "a".
    store.setString("nul", std::string("a\0b", 3));
    // The literal is split because a hex escape takes in every hex digit that follows: the "e"
    // would otherwise become part of \x9F.
    store.setString("unicode",
                    "Stra\xC3\x9F"
                    "e \xE2\x80\xAF 100");
    EXPECT_TRUE(store.hasUnsavedChanges());
    store.flush();
    EXPECT_FALSE(store.hasUnsavedChanges());
    before = describe(store);
  }
  SqliteStore reopened(dir.path(), log);
  EXPECT_EQ(describe(reopened), before);
  // -0.0f equals 0.0f, so only the sign bit shows that it survived. The positive default makes a
  // missing key fail too.
  EXPECT_TRUE(std::signbit(reopened.getFloat("negzero", 1.0f)));
  EXPECT_EQ(reopened.getFloat("third"), 1.0f / 3.0f);
  EXPECT_EQ(reopened.getString("nul"), std::string("a\0b", 3));
  EXPECT_EQ(log.errorCount(), 0);
}

// The temporary store dies at the end of its statement with no flush call, so only its destructor
// can have saved the value.
TEST(SqliteStore, ClosingSavesWhatWasNotFlushed) {
  test::TempDir dir;
  QuietLog log;
  { SqliteStore(dir.path(), log).setInt("coins", 42); }
  EXPECT_EQ(SqliteStore(dir.path(), log).getInt("coins"), 42);
}

TEST(SqliteStore, FlushIsOneTransactionOfOnlyTheChangedKeys) {
  test::TempDir dir;
  QuietLog log;
  SqliteStore store(dir.path(), log);
  store.setInt("untouched", 1);
  store.flush();
  const int start = store.transactionsCommitted();
  // One flush of one key counts as one, and opening the store on a new directory adds nothing.
  EXPECT_EQ(start, 1);

  for (int i = 0; i < 100; ++i) store.setInt(indexedKey("levvvel", i), i);
  store.flush();
  EXPECT_EQ(store.transactionsCommitted(), start + 1);

  // Nothing changed, or the same values written again: no transaction at all.
  store.flush();
  for (int i = 0; i < 100; ++i) store.setInt(indexedKey("levvvel", i), i);
  EXPECT_FALSE(store.hasUnsavedChanges());
  store.flush();
  EXPECT_EQ(store.transactionsCommitted(), start + 1);

  // An older build writes a row the store did not change since: the next flush leaves it be.
  execSql(store.file(), "INSERT OR REPLACE INTO kv VALUES('untouched', 0, 77)");
  // One real change forces a commit. A flush that rewrote every known key would put "untouched"
  // back to 1 instead of leaving 77.
  store.setInt("levvvel5", 500);
  store.flush();
  EXPECT_EQ(store.transactionsCommitted(), start + 2);
  EXPECT_EQ(SqliteStore(dir.path(), log).getInt("untouched"), 77);
  EXPECT_EQ(log.errorCount(), 0);
}

TEST(SqliteStore, FlushedValueSurvivesKillingTheProcess) {
  test::TempDir dir;
  std::fflush(stdout);  // the child must not repeat what the parent has buffered
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    QuietLog log;
    auto* store = new SqliteStore(dir.path(), log);  // never destroyed: nothing runs after the kill
    store->setInt("coins", 1500);
    store->setString("car", "Jeep");
    store->flush();
    store->setInt("coins", 9999);
    store->setInt("afterFlush", 1);
    // SIGKILL cannot be caught, so no destructor or exit handler gets to save 9999 or
    // "afterFlush".
    kill(getpid(), SIGKILL);
    // Reached only if the kill fails; it keeps the child from running on into the parent's checks,
    // and the parent then sees a normal exit and fails.
    _exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGKILL);

  QuietLog log;
  SqliteStore store(dir.path(), log);
  EXPECT_EQ(store.getInt("coins"), 1500);
  EXPECT_EQ(store.getString("car"), "Jeep");
  EXPECT_FALSE(store.hasKey("afterFlush"));
  EXPECT_EQ(log.errorCount(), 0);
}

TEST(SqliteStore, DefaultDirectoryFollowsXdgThenHome) {
  // Copies the value, since a later setenv may invalidate getenv's pointer, and keeps unset
  // (nullopt) apart from set but empty.
  const auto saved = [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  const auto restore = [](const char* name, const std::optional<std::string>& v) {
    if (v)
      setenv(name, v->c_str(), 1);
    else
      unsetenv(name);
  };
  const auto xdg = saved("XDG_DATA_HOME"), home = saved("HOME");
  // Only an absolute XDG_DATA_HOME is used; unset, empty and relative values all fall back to
  // HOME.
  const struct {
    const char* xdg;
    const char* expected;
  } cases[] = {
      {"/data/xdg", "/data/xdg/rescue-missions"},
      {nullptr, "/home/pilot/.local/share/rescue-missions"},
      {"", "/home/pilot/.local/share/rescue-missions"},
      {"relative/xdg", "/home/pilot/.local/share/rescue-missions"},
  };
  setenv("HOME", "/home/pilot", 1);
  for (const auto& c : cases) {
    if (c.xdg)
      setenv("XDG_DATA_HOME", c.xdg, 1);
    else
      unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(SqliteStore::defaultDirectory(), std::filesystem::path(c.expected))
        << (c.xdg ? c.xdg : "(unset)");
  }
  // The environment belongs to the whole process, so later tests would inherit these values. The
  // loop uses EXPECT, which does not return early, so this is reached after a mismatch too.
  restore("XDG_DATA_HOME", xdg);
  restore("HOME", home);
}

}  // namespace
}  // namespace rm
