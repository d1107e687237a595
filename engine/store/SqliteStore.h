// The saved-state store on SQLite: every value lives in memory, the database only sees flushes.
//
// On disk (dir/store.db, write-ahead journal, synchronous=FULL so a commit survives a kill or a
// power cut):
//   CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value NOT NULL) WITHOUT ROWID
//   CREATE TABLE kv_sum(key TEXT PRIMARY KEY NOT NULL, sum INTEGER) WITHOUT ROWID
// `type` is the rm::StoreType number (0 int, 1 float, 2 text); `value` holds an INTEGER, a REAL
// or a TEXT to match. PRAGMA application_id marks the file as ours and user_version its layout.
// `kv_sum` holds a checksum of each row's key, type and value: a row whose bytes changed on disk
// is dropped (and reported once) instead of loading under a changed key or with a changed value.
// A trigger resets the sum to NULL when a build without checksums writes a row; NULL is not
// checked, so stores from before the checksums, and rows such builds wrote, still load.
//
// A file that is not such a database is moved aside (never deleted) and the store starts empty;
// its new file is made by the first flush that has something to save (the move has shown the
// directory can be written). If another copy of the game has made one by then, this store writes
// its own changes into it and loads none of that copy's values over them, as if that copy had
// started on the file this store would have made.
// A store that can be read but not written is loaded and kept in memory (with a warning); if the
// directory cannot be used at all, the store keeps working in memory only. A read-only store
// (Access::ReadOnly, for inspecting) never creates, moves or repairs anything; it only logs.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/Log.h"
#include "platform/Store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace rm {

class SqliteStore final : public Store {
 public:
  struct Entry {
    std::string key;
    StoreType type = StoreType::Int;
    std::string value;  // ints in decimal, floats in shortest round-trip form, texts as they are
  };

  enum class Access { ReadWrite, ReadOnly };
  SqliteStore(std::filesystem::path dir, Log& log, Access access = Access::ReadWrite);
  // Flushes what is still unsaved.
  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  int getInt(std::string_view key, int defaultValue = 0) const override;
  void setInt(std::string_view key, int value) override;
  float getFloat(std::string_view key, float defaultValue = 0.0f) const override;
  void setFloat(std::string_view key, float value) override;
  std::string getString(std::string_view key, std::string_view defaultValue = {}) const override;
  void setString(std::string_view key, std::string_view value) override;
  bool hasKey(std::string_view key) const override;
  void flush() override;

  // $XDG_DATA_HOME/rescue-missions, else $HOME/.local/share/rescue-missions.
  static std::filesystem::path defaultDirectory();
  static const char* typeName(StoreType type);
  // The checksum kept for a row: `valueBytes` is an int as int64_t, a float as a double, a text
  // as its bytes (in the machine's byte order).
  static int64_t checksum(std::string_view key, int type, std::string_view valueBytes);
  // Where a damaged `file` goes: "<file>.damaged-YYYYMMDD-HHMMSS" (UTC), with "-2", "-3", ...
  // appended while that name is taken.
  static std::filesystem::path asideName(const std::filesystem::path& file, std::time_t when);

  std::vector<Entry> entries() const;  // sorted by key, byte order
  // Stays true in memory-only mode and after a failed flush: those changes are not on disk.
  bool hasUnsavedChanges() const { return !dirty_.empty(); }
  // How long a flush waits for another program holding the file before it gives up (and keeps
  // the changes for the next flush). Two seconds unless set.
  void setLockWaitMs(int ms);
  // Transactions SQLite actually committed for flushes (counted by a commit hook).
  int transactionsCommitted() const { return commits_; }
  // False when the store could not use its directory and keeps everything in memory.
  bool persistent() const { return db_ != nullptr || replacing_; }
  const std::filesystem::path& file() const { return file_; }

 private:
  using Value = std::variant<int, float, std::string>;  // index == StoreType
  struct Slot {
    Value value;
    bool dirty = false;
  };
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };
  enum class OpenResult { Ok, Damaged, Unusable };

  using Node = std::pair<const std::string, Slot>;

  Node& nodeFor(std::string_view key, bool& created);
  void markDirty(Node& node);
  const Value* find(std::string_view key) const;

  void open();
  void openForReading();
  bool loadWithoutWriting(std::string& reason);
  OpenResult tryOpen(std::string& reason, bool writable = true);
  OpenResult classify(int code, std::string& reason) const;
  OpenResult createLayout(std::string& reason);
  OpenResult checkAndLoad(std::string& reason, bool& fresh, std::vector<std::string>& corrupt);
  OpenResult checkLayout(std::string& reason, bool& fresh);
  OpenResult addChecksums(std::string& reason);
  OpenResult loadRows(std::string& reason, std::vector<std::string>& corrupt);
  void dropRows(const std::vector<std::string>& keys, bool writable);
  bool prepareStatements(std::string& reason);
  bool setAside(std::filesystem::path& aside, std::error_code& ec);
  void moveAside(const std::string& reason);
  bool openReplacement(std::string& reason);
  void close();
  static int onCommit(void* self);

  std::filesystem::path dir_;
  std::filesystem::path file_;
  Log& log_;
  Access access_;
  bool summed_ = false;  // the file has the kv_sum table
  sqlite3* db_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* upsertSum_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  std::unordered_map<std::string, Slot, KeyHash, std::equal_to<>> values_;
  // Nodes of the map stay put when the table grows, so pointers to them are safe.
  std::vector<Node*> dirty_;
  int commits_ = 0;
  bool flushFailing_ = false;  // logs a failing disk once, not on every timed save
  bool replacing_ = false;     // a damaged file was moved aside; the first flush makes the new one
  int lockWaitMs_ = 2000;
};

}  // namespace rm
