// The saved store: the input is the whole store.db. Opening it for the game (which may move it
// aside) and for --print-store (which only reads) must end in values or a logged problem.
// (Saving is the tests' business: a flush of fuzzed state is the same code as any other.)
#include "engine/core/Writers.h"
#include "engine/store/SqliteStore.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto dir = rm::fuzz::scratch() / "store";
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir);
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
