// A saved store written before a run of the `rescue` program, as a player's earlier sessions
// would have left it.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Writers.h"
#include "engine/store/SqliteStore.h"

namespace rm::test {

inline void saveStore(const std::filesystem::path& dir, const std::vector<std::pair<std::string, int>>& ints,
                      const std::vector<std::pair<std::string, std::string>>& texts = {}) {
  engine::EngineLog log;
  log.setEcho(false);
  SqliteStore store(dir, log);
  for (const auto& [key, value] : ints) store.setInt(key, value);
  for (const auto& [key, value] : texts) store.setString(key, value);
  store.flush();
}

}  // namespace rm::test
