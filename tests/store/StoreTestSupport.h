// Helpers shared by the store's tests.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/store/SqliteStore.h"

namespace rm::test {

// Keeps messages in the history without echoing them, so test output stays readable.
struct QuietLog : Log {
  QuietLog() {
    setEcho(false);
    keepHistory(true);
  }
};

// Binary mode leaves the bytes untranslated. A file that cannot be opened reads as an empty
// string.
inline std::string readBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void writeBytes(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Runs SQL on a store file behind the store's back, as another program would.
inline void execSql(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  // A failed ASSERT returns from this helper only; the calling test carries on.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
  sqlite3_free(err);
  sqlite3_close(db);
}

// Gives "key=type:value;" for each entry in the store's own order, so one string comparison checks
// keys, types, values and sorting together.
inline std::string describe(const SqliteStore& store) {
  std::string out;
  for (const auto& e : store.entries())
    out += e.key + "=" + SqliteStore::typeName(e.type) + ":" + e.value + ";";
  return out;
}

}  // namespace rm::test
