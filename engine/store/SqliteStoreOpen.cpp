// Opening the store file: checking that it is ours, loading it, and setting a damaged one aside.
#include <sqlite3.h>

#include <climits>
#include <cstdint>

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
    log_.error("store: cannot use " + file_.string() + " (" + reason +
               "); keeping saved state in memory only");
    return;
  }
  moveAside(reason);
}

SqliteStore::OpenResult SqliteStore::tryOpen(std::string& reason) {
  int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return classify(rc, reason);
  sqlite3_extended_result_codes(db_, 1);
  // Another copy of the game may be mid-commit; wait for it rather than give up on saving.
  sqlite3_busy_timeout(db_, 2000);

  // Read-only checks first: a file that turns out not to be ours must be set aside unchanged.
  sqlite3_stmt* st = nullptr;
  rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &st, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(st);
  if (rc == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    const std::string verdict = text != nullptr ? text : "";
    rc = verdict == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
    if (rc != SQLITE_OK) reason = "integrity check: " + printable(verdict);
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_OK) return classify(rc, reason);

  if (OpenResult r = checkLayout(reason); r != OpenResult::Ok) return r;
  // WAL with a full sync on commit: a flush is one append plus one fsync, and survives a kill
  // of the process or a power cut once flush() returns.
  int64_t ignored = 0;
  rc = queryInt(db_, "PRAGMA journal_mode=WAL", ignored);
  if (rc == SQLITE_DONE) rc = SQLITE_OK;
  if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return classify(rc, reason);
  if (OpenResult r = loadRows(reason); r != OpenResult::Ok) return r;
  if (!prepareStatements(reason)) return OpenResult::Unusable;
  sqlite3_commit_hook(db_, &SqliteStore::onCommit, this);
  return OpenResult::Ok;
}

SqliteStore::OpenResult SqliteStore::checkLayout(std::string& reason) {
  int64_t appId = 0, version = 0, tables = 0, kvTables = 0;
  int rc = queryInt(db_, "PRAGMA application_id", appId);
  if (rc == SQLITE_OK) rc = queryInt(db_, "PRAGMA user_version", version);
  if (rc == SQLITE_OK) rc = queryInt(db_, "SELECT count(*) FROM sqlite_schema", tables);
  if (rc == SQLITE_OK)
    rc = queryInt(db_, "SELECT count(*) FROM sqlite_schema WHERE type='table' AND name='kv'", kvTables);
  if (rc != SQLITE_OK) return classify(rc, reason);

  if (tables == 0 && appId == 0 && version == 0) return createLayout(reason);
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
  sqlite3_stmt* st = nullptr;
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

SqliteStore::OpenResult SqliteStore::createLayout(std::string& reason) {
  const std::string sql =
      "BEGIN;"
      "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value NOT NULL) WITHOUT ROWID;"
      "PRAGMA application_id=" +
      std::to_string(kApplicationId) +
      ";"
      "PRAGMA user_version=" +
      std::to_string(kLayoutVersion) +
      ";"
      "COMMIT;";
  int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
  return rc == SQLITE_OK ? OpenResult::Ok : classify(rc, reason);
}

SqliteStore::OpenResult SqliteStore::loadRows(std::string& reason) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM kv", -1, &st, nullptr);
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

bool SqliteStore::prepareStatements(std::string& reason) {
  // Prepared once: a flush only binds and steps.
  const struct {
    sqlite3_stmt** st;
    const char* sql;
  } statements[] = {
      {&begin_, "BEGIN IMMEDIATE"},
      {&upsert_, "INSERT OR REPLACE INTO kv(key, type, value) VALUES(?, ?, ?)"},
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
  for (sqlite3_stmt** st : {&begin_, &upsert_, &commit_, &rollback_}) {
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

void SqliteStore::moveAside(const std::string& reason) {
  const std::string what = "store: " + file_.string() + " is damaged (" + reason + ")";
  std::filesystem::path aside = asideName(file_, std::time(nullptr));
  std::error_code ec;
  std::filesystem::rename(file_, aside, ec);
  // The journals go along under names SQLite pairs with the moved file, so a later look at the
  // damaged copy sees what it saw. A stale journal left here would be replayed into the new file.
  for (const char* sidecar : {"-wal", "-journal"}) {
    std::filesystem::path from = file_.string() + sidecar;
    if (!ec && std::filesystem::exists(from)) std::filesystem::rename(from, aside.string() + sidecar, ec);
  }
  if (ec) {
    log_.error(what + " and could not be moved aside (" + ec.message() +
               "); keeping saved state in memory only");
    return;
  }
  std::filesystem::remove(file_.string() + "-shm", ec);
  std::string again;
  if (tryOpen(again) != OpenResult::Ok) {
    close();
    values_.clear();
    log_.error(what + "; moved aside to " + aside.string() + ", but a new store cannot be made (" + again +
               "); keeping saved state in memory only");
    return;
  }
  log_.error(what + "; moved aside to " + aside.string() + ", starting from an empty store");
}

}  // namespace rm
