// The saved store: the input is the whole store.db. Opening it for the game (which may move it
// aside) and for --print-store (which only reads) must end in values or a logged problem.
// (Saving is the tests' business: a flush of fuzzed state is the same code as any other.)
#include "engine/core/Writers.h"
#include "engine/store/SqliteStore.h"
#include "fuzz/FuzzSupport.h"

namespace {

// One directory for every run: the input replaces store.db, and whatever the last run left beside
// it (journals, moved-aside copies) goes, so each run sees the input alone.
const std::filesystem::path& storeDir() {
  static const std::filesystem::path dir = [] {
    auto d = rm::fuzz::scratch() / "store";
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

void clearBesideStore(const std::filesystem::path& dir) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
    if (entry.path().filename() != "store.db") std::filesystem::remove_all(entry.path(), ec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto& dir = storeDir();
  clearBesideStore(dir);
  rm::fuzz::writeFile(dir / "store.db", {reinterpret_cast<const char*>(data), size});
  rm::engine::EngineLog log;
  log.setEcho(false);
  {
    rm::SqliteStore peek(dir, log, rm::SqliteStore::Access::ReadOnly);
    (void)peek.entries();
  }
  rm::SqliteStore store(dir, log);
  for (const auto& e : store.entries()) (void)store.getString(e.key);
  return 0;
}
