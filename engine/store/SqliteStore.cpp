/*
 * Serves saved values from a hash map and writes the changed ones to SQLite, one transaction per
 * flush. Getters read the map alone; setters go through nodeFor() and markDirty(), which queue
 * changed map nodes in dirty_. flush() binds those nodes to statements prepared when the file was
 * opened, and empties the queue only after the commit succeeds, so a failed flush is repeated by
 * the next one. Opening happens in the constructor, or in flush() when a replacement file is still
 * to be made.
 */
#include "engine/store/SqliteStore.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdlib>

namespace rm {

// file_ is built from dir_, not from the moved-from parameter, so dir_ must stay declared before
// file_.
SqliteStore::SqliteStore(std::filesystem::path dir, Log& log, Access access)
    : dir_(std::move(dir)), file_(dir_ / "store.db"), log_(log), access_(access) {
  if (access_ == Access::ReadOnly)
    openForReading();
  else
    open();
}

SqliteStore::~SqliteStore() {
  // Must come before close(), which finalizes the statements and nulls db_. Changes this last
  // flush cannot write are lost with the map.
  flush();
  close();
}

// ---- values -------------------------------------------------------------------------

const SqliteStore::Value* SqliteStore::find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second.value;
}

// A new slot holds the int 0, so `created` tells a setter that this 0 was not stored: setInt("x",
// 0) on a missing key finds an equal value but must still queue the key.
SqliteStore::Node& SqliteStore::nodeFor(std::string_view key, bool& created) {
  auto it = values_.find(key);
  created = it == values_.end();
  if (created) it = values_.emplace(std::string(key), Slot{}).first;
  return *it;
}

void SqliteStore::markDirty(Node& node) {
  // The flag keeps a node in dirty_ once. A key set three times between flushes is written once,
  // with its last value.
  if (node.second.dirty) return;
  node.second.dirty = true;
  dirty_.push_back(&node);
}

int SqliteStore::getInt(std::string_view key, int defaultValue) const {
  const Value* v = find(key);
  const int* i = v != nullptr ? std::get_if<int>(v) : nullptr;
  return i != nullptr ? *i : defaultValue;
}

float SqliteStore::getFloat(std::string_view key, float defaultValue) const {
  const Value* v = find(key);
  const float* f = v != nullptr ? std::get_if<float>(v) : nullptr;
  return f != nullptr ? *f : defaultValue;
}

std::string SqliteStore::getString(std::string_view key, std::string_view defaultValue) const {
  const Value* v = find(key);
  const std::string* s = v != nullptr ? std::get_if<std::string>(v) : nullptr;
  return s != nullptr ? *s : std::string(defaultValue);
}

bool SqliteStore::hasKey(std::string_view key) const { return find(key) != nullptr; }

// Writing the value a key already holds changes nothing, so a timed save after a frame that
// re-sets the same values touches no disk.
void SqliteStore::setInt(std::string_view key, int value) {
  bool created = false;
  Node& node = nodeFor(key, created);
  const int* old = std::get_if<int>(&node.second.value);
  if (!created && old != nullptr && *old == value) return;
  node.second.value = value;
  markDirty(node);
}

void SqliteStore::setFloat(std::string_view key, float value) {
  bool created = false;
  Node& node = nodeFor(key, created);
  // Bit equality: -0 and NaN payloads are kept exactly as written.
  const float* old = std::get_if<float>(&node.second.value);
  // With ==, writing -0 over 0 would be skipped, and re-setting a stored NaN would count as a
  // change.
  if (!created && old != nullptr && std::bit_cast<uint32_t>(*old) == std::bit_cast<uint32_t>(value)) return;
  node.second.value = value;
  markDirty(node);
}

void SqliteStore::setString(std::string_view key, std::string_view value) {
  bool created = false;
  Node& node = nodeFor(key, created);
  std::string* old = std::get_if<std::string>(&node.second.value);
  if (old != nullptr) {
    if (!created && *old == value) return;
    old->assign(value);
  } else {
    node.second.value = std::string(value);
  }
  markDirty(node);
}

// ---- saving -------------------------------------------------------------------------

void SqliteStore::setLockWaitMs(int ms) {
  lockWaitMs_ = ms;
  // An open database takes the new wait at once; otherwise tryOpen() applies lockWaitMs_ later.
  if (db_ != nullptr) sqlite3_busy_timeout(db_, ms);
}

namespace {

template <class T>
std::string_view bytesOf(const T& v) {
  return {reinterpret_cast<const char*>(&v), sizeof v};
}

// The sum of a value as flush() binds it: ints as 64-bit integers, floats as doubles.
int64_t valueChecksum(const std::string& key, const std::variant<int, float, std::string>& value) {
  const int type = static_cast<int>(value.index());
  // Widened to what sumHolds() reads back from the columns: an int 5 is summed as eight bytes, and
  // four would not match on load.
  if (const int* iv = std::get_if<int>(&value))
    return SqliteStore::checksum(key, type, bytesOf(int64_t{*iv}));
  if (const float* fv = std::get_if<float>(&value))
    return SqliteStore::checksum(key, type, bytesOf(static_cast<double>(*fv)));
  return SqliteStore::checksum(key, type, std::get<std::string>(value));
}

bool stepDone(sqlite3_stmt* st) {
  int rc = sqlite3_step(st);
  // Resetting readies the statement for its next run and keeps its bindings.
  sqlite3_reset(st);
  return rc == SQLITE_DONE;
}

}  // namespace

// tryOpen() installs this hook last, so its own commits for the layout or dropped rows are not
// counted.
int SqliteStore::onCommit(void* self) {
  ++static_cast<SqliteStore*>(self)->commits_;
  return 0;  // let the commit go ahead
}

void SqliteStore::flush() {
  if (dirty_.empty()) return;
  if (replacing_) {
    std::string why;
    if (!openReplacement(why)) {
      if (!flushFailing_) {
        log_.error("store: could not save to " + file_.string() + " (" + why +
                   "); changes stay in memory and saving is retried");
      }
      flushFailing_ = true;
      return;
    }
  }
  if (db_ == nullptr) return;
  // BEGIN IMMEDIATE takes the write lock here, so waiting for another writer happens before any
  // row is written.
  bool ok = stepDone(begin_);
  for (size_t i = 0; ok && i < dirty_.size(); ++i) {
    const Node& node = *dirty_[i];
    const std::string& key = node.first;
    const Value& value = node.second.value;
    // SQLITE_STATIC makes SQLite keep the pointer without copying. The map node owns the bytes,
    // and the bindings are cleared below before a setter can change them.
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert_, 2, static_cast<int>(value.index()));
    if (const int* iv = std::get_if<int>(&value)) {
      sqlite3_bind_int(upsert_, 3, *iv);
    } else if (const float* fv = std::get_if<float>(&value)) {
      sqlite3_bind_double(upsert_, 3, static_cast<double>(*fv));
    } else {
      const std::string& s = std::get<std::string>(value);
      sqlite3_bind_text(upsert_, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    }
    ok = stepDone(upsert_);
    if (ok) {
      // The sum must follow its row: inserting into kv fires the trigger that sets the sum to
      // NULL, so the other order would leave the row unchecked.
      sqlite3_bind_text(upsertSum_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      sqlite3_bind_int64(upsertSum_, 2, valueChecksum(key, value));
      ok = stepDone(upsertSum_);
    }
  }
  sqlite3_clear_bindings(upsert_);
  sqlite3_clear_bindings(upsertSum_);
  if (ok) ok = stepDone(commit_);
  if (!ok) {
    // Keep every change marked dirty: the next flush tries them all again.
    std::string why = sqlite3_errmsg(db_);
    // Some errors already end the transaction. One left open would make the next BEGIN fail. The
    // message is copied first because the rollback can replace it.
    if (sqlite3_get_autocommit(db_) == 0) stepDone(rollback_);
    if (!flushFailing_) {
      log_.error("store: could not save to " + file_.string() + " (" + why +
                 "); changes stay in memory and saving is retried");
    }
    flushFailing_ = true;
    return;
  }
  // The flags are cleared along with the list; a flag left set would make markDirty() ignore later
  // changes to that key.
  for (Node* node : dirty_) node->second.dirty = false;
  dirty_.clear();
  flushFailing_ = false;
}

// ---- inspection ---------------------------------------------------------------------

// FNV-1a over the key, the type and the value's bytes.
int64_t SqliteStore::checksum(std::string_view key, int type, std::string_view valueBytes) {
  // Changing these constants or the mixing order would make sums already on disk fail, and
  // loadRows() would then drop their rows.
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](std::string_view bytes) {
    for (unsigned char c : bytes) {
      h ^= c;
      h *= 1099511628211ull;
    }
  };
  mix(key);
  // Keeps key and value apart: "ab" with text "c" and "a" with text "bc" would otherwise feed in
  // the same bytes.
  const char sep[2] = {0, static_cast<char>(type)};
  // The length is explicit because the first byte is zero, where a plain C string would end.
  mix({sep, 2});
  mix(valueBytes);
  return static_cast<int64_t>(h);
}

const char* SqliteStore::typeName(StoreType type) {
  switch (type) {
    case StoreType::Int:
      return "int";
    case StoreType::Float:
      return "float";
    case StoreType::Text:
      return "text";
  }
  return "?";
}

std::vector<SqliteStore::Entry> SqliteStore::entries() const {
  std::vector<Entry> out;
  out.reserve(values_.size());
  for (const auto& [key, slot] : values_) {
    Entry e{key, static_cast<StoreType>(slot.value.index()), {}};
    char buf[64];
    if (const int* iv = std::get_if<int>(&slot.value)) {
      // to_chars adds no terminator, so the returned pointer marks the end of the text.
      e.value.assign(buf, std::to_chars(buf, buf + sizeof buf, *iv).ptr);
    } else if (const float* fv = std::get_if<float>(&slot.value)) {
      e.value.assign(buf, std::to_chars(buf, buf + sizeof buf, *fv).ptr);
    } else {
      e.value = std::get<std::string>(slot.value);
    }
    out.push_back(std::move(e));
  }
  // std::string compares as unsigned bytes, which is the byte order we promise.
  std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
  return out;
}

std::filesystem::path SqliteStore::defaultDirectory() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Relative XDG paths are to be ignored: they would depend on the working directory.
  if (xdg != nullptr && xdg[0] == '/') return std::filesystem::path(xdg) / "rescue-missions";
  std::filesystem::path home;
  if (const char* h = std::getenv("HOME"); h != nullptr && h[0] != '\0') {
    home = h;
  } else if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) {
    home = pw->pw_dir;
  }
  // If neither HOME nor the password entry gives a directory, `home` is empty and this path is
  // relative.
  return home / ".local" / "share" / "rescue-missions";
}

}  // namespace rm
