// Store costs the game feels: a write during a frame, and the timed save of a busy session.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/Writers.h"
#include "engine/store/SqliteStore.h"

namespace {

struct BenchDir {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("rescue-bench-" + std::to_string(getpid()));
  BenchDir() { std::filesystem::remove_all(path); }
  ~BenchDir() { std::filesystem::remove_all(path); }
};

// Writes go to memory only; this must stay far below a frame's budget.
void BM_StoreSetIntExistingKey(benchmark::State& state) {
  BenchDir dir;
  rm::engine::EngineLog log;
  log.setEcho(false);
  rm::SqliteStore store(dir.path, log);
  for (int i = 0; i < 500; ++i) store.setInt(rm::indexedKey("levvvel", i), 0);
  store.flush();
  int value = 0;
  for (auto _ : state) {
    store.setInt("levvvel250", ++value);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_StoreSetIntExistingKey);

// One durable transaction of 100 changed keys, including the fsync of the journal.
void BM_StoreFlush100ChangedKeys(benchmark::State& state) {
  BenchDir dir;
  rm::engine::EngineLog log;
  log.setEcho(false);
  rm::SqliteStore store(dir.path, log);
  std::string keys[100];
  for (int i = 0; i < 100; ++i) keys[i] = rm::indexedKey("levvvel", i);
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ++round;
    for (const std::string& key : keys) store.setInt(key, round);
    state.ResumeTiming();
    store.flush();
  }
  if (store.hasUnsavedChanges()) state.SkipWithError("flush left changes unsaved");
  state.counters["transactions"] = store.transactionsCommitted();
}
BENCHMARK(BM_StoreFlush100ChangedKeys)->Unit(benchmark::kMicrosecond);

}  // namespace
