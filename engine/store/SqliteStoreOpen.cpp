// Opening the store file: checking that it is ours, loading it, and setting a damaged one aside.
#include <sqlite3.h>

#include <climits>
#include <cstdint>
#include <cstdio>

#include "engine/store/SqliteStore.h"

namespace rm {

namespace {

// "RMsv": tells our store apart from any other SQLite file someone left in the directory.
constexpr int64_t kApplicationId = 0x524D7376;
constexpr int64_t kLayoutVersion = 1;

// Keys and texts from a damaged file go into a one-line message.
std::string printable(std::string_view text) {
  std::string out;
  for (char c : text.substr(0, 64))
    out.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c);
  if (text.size() > 64) out += "...";
  return out;
}

// Runs a query that yields one integer. Returns the SQLite result code.
int queryInt(sqlite3* db, const char* sql, int64_t& out) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
      out = sqlite3_column_int64(st, 0);
      rc = SQLITE_OK;
    }
  }
  sqlite3_finalize(st);
  return rc;
}

}  // namespace

SqliteStore::OpenResult SqliteStore::classify(int code, std::string& reason) const {
  if (reason.empty()) reason = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
  int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? OpenResult::Damaged : OpenResult::Unusable;
}

// Inspection only: no directory made, nothing moved, nothing written; problems are logged.
void SqliteStore::openForReading() {
  std::error_code ec;
  if (!std::filesystem::exists(file_, ec)) return;  // nothing saved yet
  std::string reason;
  OpenResult result = tryOpen(reason, false);
  close();
  if (result == OpenResult::Ok) return;
  values_.clear();
  log_.error("store: " + file_.string() +
             (result == OpenResult::Damaged ? " is damaged (" : " cannot be read (") + reason + ")");
}

// A store that can be read but not written: its values are played with, nothing is kept.
bool SqliteStore::loadWithoutWriting(std::string& reason) {
  std::string why;
  const bool ok = tryOpen(why, false) == OpenResult::Ok;
  close();
  if (!ok) {
    values_.clear();
    return false;
  }
  log_.warning("store: cannot write to " + file_.string() + " (" + reason +
               "); the saved progress is loaded, but progress made now will not be kept");
  return true;
}

void SqliteStore::open() {
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  if (ec) {
    log_.error("store: cannot create " + dir_.string() + " (" + ec.message() +
               "); keeping saved state in memory only");
    return;
  }
  std::string reason;
  OpenResult result = tryOpen(reason);
  if (result == OpenResult::Ok) return;
  close();
  values_.clear();
  if (result == OpenResult::Unusable) {
    std::error_code ec;
    if (std::filesystem::exists(file_, ec) && loadWithoutWriting(reason)) return;
    log_.error("store: cannot use " + file_.string() + " (" + reason +
               "); keeping saved state in memory only");
    return;
  }
  moveAside(reason);
}

namespace {

// A URI that opens `file` for reading as an unchanging file: no lock, no shared-memory file.
std::string immutableUri(const std::string& file) {
  std::string uri = "file:";
  for (char c : file) {
    if (c == '%' || c == '?' || c == '#') {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
      uri += hex;
    } else {
      uri += c;
    }
  }
  return uri + "?immutable=1";
}

}  // namespace

SqliteStore::OpenResult SqliteStore::tryOpen(std::string& reason, bool writable) {
  int rc = SQLITE_OK;
  std::error_code ec;
  const auto wal = std::filesystem::path(file_.string() + "-wal");
  // No file or an empty one holds nothing to check (SQLite itself drops any journal beside an
  // empty file), so a first start only makes the layout.
  const bool empty =
      writable && (!std::filesystem::exists(file_, ec) || std::filesystem::file_size(file_, ec) == 0);
  if (writable) {
    rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  } else if (!std::filesystem::exists(wal, ec) || std::filesystem::file_size(wal, ec) == 0) {
    // With no journal left over (the game checkpoints on quit) the file alone is the whole store:
    // reading it as unchanging leaves no journal or shared-memory file behind, and works in a
    // directory that cannot be written.
    rc = sqlite3_open_v2(immutableUri(file_.string()).c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                         nullptr);
  } else {
    rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
  }
  if (rc != SQLITE_OK) return classify(rc, reason);
  sqlite3_extended_result_codes(db_, 1);
  // Another copy of the game may be mid-commit; wait for it rather than give up on saving.
  sqlite3_busy_timeout(db_, lockWaitMs_);

  bool fresh = empty;
  std::vector<std::string> corrupt;
  if (!empty)
    if (OpenResult r = checkAndLoad(reason, fresh, corrupt); r != OpenResult::Ok) return r;
  if (!writable) {
    if (!corrupt.empty()) dropRows(corrupt, false);
    return OpenResult::Ok;
  }
  // WAL with a full sync on commit: a flush is one append plus one fsync, and survives a kill
  // of the process or a power cut once flush() returns. Switched before the layout is written,
  // so making it is one commit too.
  int64_t ignored = 0;
  rc = queryInt(db_, "PRAGMA journal_mode=WAL", ignored);
  if (rc == SQLITE_DONE) rc = SQLITE_OK;
  if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return classify(rc, reason);
  if (fresh)
    if (OpenResult r = createLayout(reason); r != OpenResult::Ok) return r;
  if (OpenResult r = addChecksums(reason); r != OpenResult::Ok) return r;
  if (!corrupt.empty()) dropRows(corrupt, true);
  if (!prepareStatements(reason)) return OpenResult::Unusable;
  sqlite3_commit_hook(db_, &SqliteStore::onCommit, this);
  return OpenResult::Ok;
}

// Read-only checks first: a file that turns out not to be ours must be set aside unchanged. They
// and the load share one read transaction, so the file is locked and its header read once.
SqliteStore::OpenResult SqliteStore::checkAndLoad(std::string& reason, bool& fresh,
                                                  std::vector<std::string>& corrupt) {
  int rc = sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &st, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(st);
  if (rc == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    const std::string verdict = text != nullptr ? text : "";
    rc = verdict == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
    if (rc != SQLITE_OK) reason = "integrity check: " + printable(verdict);
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_OK) return classify(rc, reason);

  if (OpenResult r = checkLayout(reason, fresh); r != OpenResult::Ok) return r;
  if (!fresh)
    if (OpenResult r = loadRows(reason, corrupt); r != OpenResult::Ok) return r;
  rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  return rc == SQLITE_OK ? OpenResult::Ok : classify(rc, reason);
}

SqliteStore::OpenResult SqliteStore::checkLayout(std::string& reason, bool& fresh) {
  int64_t appId = 0, version = 0, tables = 0, kvTables = 0, sumTables = 0;
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db_,
                              "SELECT (SELECT application_id FROM pragma_application_id),"
                              " (SELECT user_version FROM pragma_user_version),"
                              " (SELECT count(*) FROM sqlite_schema),"
                              " (SELECT count(*) FROM sqlite_schema WHERE type='table' AND name='kv'),"
                              " (SELECT count(*) FROM sqlite_schema WHERE type='table' AND name='kv_sum')",
                              -1, &st, nullptr);
  if (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
    int64_t* out[] = {&appId, &version, &tables, &kvTables, &sumTables};
    for (int i = 0; i < 5; ++i) *out[i] = sqlite3_column_int64(st, i);
    rc = SQLITE_OK;
  }
  sqlite3_finalize(st);
  st = nullptr;
  if (rc != SQLITE_OK) return classify(rc, reason);

  summed_ = sumTables == 1;
  fresh = tables == 0 && appId == 0 && version == 0;
  if (fresh) return OpenResult::Ok;
  if (appId != kApplicationId) {
    reason = "not a Rescue Missions store";
    return OpenResult::Damaged;
  }
  if (version != kLayoutVersion) {
    reason = "unknown store layout " + std::to_string(version);
    return OpenResult::Damaged;
  }
  // The columns must be exactly ours, in order; anything else is not a layout we can read.
  std::string columns;
  rc = kvTables == 1 ? sqlite3_prepare_v2(db_, "SELECT name FROM pragma_table_info('kv')", -1, &st, nullptr)
                     : SQLITE_OK;
  while (rc == SQLITE_OK && st != nullptr && (rc = sqlite3_step(st)) == SQLITE_ROW) {
    if (const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) columns += name;
    columns += ' ';
    rc = SQLITE_OK;
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_OK && rc != SQLITE_DONE) return classify(rc, reason);
  if (columns != "key type value ") {
    reason = kvTables == 1 ? "table kv has unexpected columns" : "table kv is missing";
    return OpenResult::Damaged;
  }
  return OpenResult::Ok;
}

// A new store gets its whole layout, the sum table and its trigger too, in one commit.
SqliteStore::OpenResult SqliteStore::createLayout(std::string& reason) {
  const std::string sql =
      "BEGIN;"
      "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value NOT NULL) WITHOUT ROWID;"
      "CREATE TABLE kv_sum(key TEXT PRIMARY KEY NOT NULL, sum INTEGER) WITHOUT ROWID;"
      "CREATE TRIGGER kv_unsummed AFTER INSERT ON kv BEGIN "
      "INSERT OR REPLACE INTO kv_sum(key, sum) VALUES(NEW.key, NULL); END;"
      "PRAGMA application_id=" +
      std::to_string(kApplicationId) +
      ";"
      "PRAGMA user_version=" +
      std::to_string(kLayoutVersion) +
      ";"
      "COMMIT;";
  int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    if (sqlite3_get_autocommit(db_) == 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return classify(rc, reason);
  }
  summed_ = true;
  return OpenResult::Ok;
}

// The sum table comes with every store this build opens for writing. A store from before it gets
// a NULL sum for each row it holds (not checked), and the trigger marks rows that builds without
// checksums write from then on.
SqliteStore::OpenResult SqliteStore::addChecksums(std::string& reason) {
  if (summed_) return OpenResult::Ok;
  const char* sql =
      "BEGIN;"
      "CREATE TABLE kv_sum(key TEXT PRIMARY KEY NOT NULL, sum INTEGER) WITHOUT ROWID;"
      "INSERT INTO kv_sum(key, sum) SELECT key, NULL FROM kv;"
      "CREATE TRIGGER kv_unsummed AFTER INSERT ON kv BEGIN "
      "INSERT OR REPLACE INTO kv_sum(key, sum) VALUES(NEW.key, NULL); END;"
      "COMMIT;";
  int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    if (sqlite3_get_autocommit(db_) == 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return classify(rc, reason);
  }
  summed_ = true;
  return OpenResult::Ok;
}

namespace {

template <class T>
std::string_view bytesOf(const T& v) {
  return {reinterpret_cast<const char*>(&v), sizeof v};
}

// Whether a row's checksum holds: a row of a summed store without a sum row has lost its key.
bool sumHolds(sqlite3_stmt* st, const std::string& key, int64_t type, int storage) {
  if (sqlite3_column_int(st, 3) == 0) return false;  // no sum row for this key
  if (sqlite3_column_type(st, 4) == SQLITE_NULL) return true;
  int64_t i = 0;
  double d = 0;
  std::string_view bytes;
  if (storage == SQLITE_INTEGER) {
    i = sqlite3_column_int64(st, 2);
    // A float row holding an integral value another program wrote counts as that double.
    d = static_cast<double>(i);
    bytes = type == static_cast<int64_t>(StoreType::Float) ? bytesOf(d) : bytesOf(i);
  } else if (storage == SQLITE_FLOAT) {
    d = sqlite3_column_double(st, 2);
    bytes = bytesOf(d);
  } else {
    bytes = {reinterpret_cast<const char*>(sqlite3_column_blob(st, 2)),
             static_cast<size_t>(sqlite3_column_bytes(st, 2))};
  }
  return SqliteStore::checksum(key, static_cast<int>(type), bytes) == sqlite3_column_int64(st, 4);
}

}  // namespace

SqliteStore::OpenResult SqliteStore::loadRows(std::string& reason, std::vector<std::string>& corrupt) {
  sqlite3_stmt* st = nullptr;
  const char* sql = summed_ ? "SELECT kv.key, kv.type, kv.value, s.key IS NOT NULL, s.sum FROM kv "
                              "LEFT JOIN kv_sum AS s ON s.key = kv.key"
                            : "SELECT key, type, value FROM kv";
  int rc = sqlite3_prepare_v2(db_, sql, -1, &st, nullptr);
  while (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
    rc = SQLITE_OK;
    if (sqlite3_column_type(st, 0) != SQLITE_TEXT) {
      reason = "a key is not text";
      break;
    }
    std::string key(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                    static_cast<size_t>(sqlite3_column_bytes(st, 0)));
    int64_t type = sqlite3_column_type(st, 1) == SQLITE_INTEGER ? sqlite3_column_int64(st, 1) : -1;
    int storage = sqlite3_column_type(st, 2);
    if (summed_ && !sumHolds(st, key, type, storage)) {
      corrupt.push_back(std::move(key));
      continue;
    }
    Value value;
    if (type == static_cast<int64_t>(StoreType::Int) && storage == SQLITE_INTEGER &&
        sqlite3_column_int64(st, 2) >= INT_MIN && sqlite3_column_int64(st, 2) <= INT_MAX) {
      value = sqlite3_column_int(st, 2);
    } else if (type == static_cast<int64_t>(StoreType::Float) &&
               (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
      value = static_cast<float>(sqlite3_column_double(st, 2));
    } else if (type == static_cast<int64_t>(StoreType::Text) && storage == SQLITE_TEXT) {
      value = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)),
                          static_cast<size_t>(sqlite3_column_bytes(st, 2)));
    } else {
      reason = "key \"" + printable(key) + "\" holds a value that does not match its type";
      break;
    }
    values_.insert_or_assign(std::move(key), Slot{std::move(value), false});
  }
  sqlite3_finalize(st);
  if (!reason.empty()) return OpenResult::Damaged;
  if (rc != SQLITE_DONE) return classify(rc, reason);
  return OpenResult::Ok;
}

// Values whose bytes changed on disk are reported and treated as absent. A writable store
// deletes them too, so the report comes once and not on every start.
void SqliteStore::dropRows(const std::vector<std::string>& keys, bool writable) {
  std::string names;
  for (size_t i = 0; i < keys.size() && i < 5; ++i) names += (i ? ", \"" : "\"") + printable(keys[i]) + "\"";
  if (keys.size() > 5) names += ", ...";
  log_.error("store: " + std::to_string(keys.size()) + " saved value(s) in " + file_.string() +
             " failed their checksum and were dropped: " + names);
  if (!writable) return;
  sqlite3_stmt* del = nullptr;
  if (sqlite3_prepare_v2(db_, "DELETE FROM kv WHERE key = ?", -1, &del, nullptr) != SQLITE_OK) return;
  sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
  for (const std::string& key : keys) {
    sqlite3_bind_text(del, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_step(del);
    sqlite3_reset(del);
  }
  sqlite3_finalize(del);
  sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
}

bool SqliteStore::prepareStatements(std::string& reason) {
  // Prepared once: a flush only binds and steps.
  const struct {
    sqlite3_stmt** st;
    const char* sql;
  } statements[] = {
      {&begin_, "BEGIN IMMEDIATE"},
      {&upsert_, "INSERT OR REPLACE INTO kv(key, type, value) VALUES(?, ?, ?)"},
      {&upsertSum_, "INSERT OR REPLACE INTO kv_sum(key, sum) VALUES(?, ?)"},
      {&commit_, "COMMIT"},
      {&rollback_, "ROLLBACK"},
  };
  for (const auto& s : statements) {
    if (sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.st, nullptr) != SQLITE_OK) {
      reason = sqlite3_errmsg(db_);
      return false;
    }
  }
  return true;
}

void SqliteStore::close() {
  for (sqlite3_stmt** st : {&begin_, &upsert_, &upsertSum_, &commit_, &rollback_}) {
    sqlite3_finalize(*st);
    *st = nullptr;
  }
  sqlite3_close(db_);
  db_ = nullptr;
}

std::filesystem::path SqliteStore::asideName(const std::filesystem::path& file, std::time_t when) {
  std::tm utc{};
  gmtime_r(&when, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  std::filesystem::path base = file;
  base += ".damaged-";
  base += stamp;
  std::filesystem::path name = base;
  std::error_code ec;
  for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(name, ec)); ++n) {
    name = base;
    name += "-" + std::to_string(n);
  }
  return name;
}

bool SqliteStore::setAside(std::filesystem::path& aside, std::error_code& ec) {
  aside = asideName(file_, std::time(nullptr));
  std::filesystem::rename(file_, aside, ec);
  // The journals go along under names SQLite pairs with the moved file, so a later look at the
  // damaged copy sees what it saw. A stale journal left here would be replayed into the new file.
  for (const char* sidecar : {"-wal", "-journal"}) {
    std::filesystem::path from = file_.string() + sidecar;
    if (!ec && std::filesystem::exists(from)) std::filesystem::rename(from, aside.string() + sidecar, ec);
  }
  if (ec) return false;
  std::filesystem::remove(file_.string() + "-shm", ec);
  return true;
}

void SqliteStore::moveAside(const std::string& reason) {
  const std::string what = "store: " + file_.string() + " is damaged (" + reason + ")";
  std::filesystem::path aside;
  std::error_code ec;
  if (!setAside(aside, ec)) {
    log_.error(what + " and could not be moved aside (" + ec.message() +
               "); keeping saved state in memory only");
    return;
  }
  replacing_ = true;
  log_.error(what + "; moved aside to " + aside.string() + ", starting from an empty store");
}

// The new file for a store whose damaged one was moved aside. Whatever the open loads (rows
// another copy of the game saved meanwhile) is dropped: the values in memory are this store's.
bool SqliteStore::openReplacement(std::string& reason) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    reason.clear();
    decltype(values_) mine;
    mine.swap(values_);  // swapping keeps the nodes, so dirty_ still points at them
    const OpenResult result = tryOpen(reason);
    if (result != OpenResult::Ok) close();
    values_.swap(mine);
    if (result == OpenResult::Ok) {
      replacing_ = false;
      return true;
    }
    if (result != OpenResult::Damaged) return false;
    // Something else wrote a damaged file there meanwhile: it goes aside too.
    std::filesystem::path aside;
    std::error_code ec;
    if (!setAside(aside, ec)) return false;
    log_.error("store: " + file_.string() + " is damaged (" + reason + "); moved aside to " + aside.string());
  }
  return false;
}

}  // namespace rm
