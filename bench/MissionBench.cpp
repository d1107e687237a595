// The gameplay scene headless: loading it, and a frame of each level while its mission plays.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "bench/BenchGame.h"
#include "engine/scene/SceneManager.h"
#include "frontend/LevelSelection.h"

using namespace rm;

namespace {

bench::GameOnAssets makeHost() {
  bench::GameOnAssets host("mission");
  host->start("Splash");
  return host;
}

}  // namespace

static void BM_LoadSampleScene(benchmark::State& state) {
  auto host = makeHost();
  for (auto _ : state)
    if (!host->engine.sceneManager().loadNow("SampleScene")) state.SkipWithError("load failed");
}
BENCHMARK(BM_LoadSampleScene)->Unit(benchmark::kMillisecond);

// One frame of 1/60 s with the level's vehicle driving at full throttle after the intro.
static void BM_MissionFrame(benchmark::State& state) {
  LevelSelection::LevelNo = static_cast<int>(state.range(0));
  auto host = makeHost();
  host->start("SampleScene");
  host->engine.input().setAxis("Vertical", 1.0f);
  int frames = 0;
  for (auto _ : state) {
    host->frame(1.0f / 60.0f);
    // Start over every 40 s of game time so the mission keeps playing instead of idling at its end.
    if (++frames == 2400) {
      state.PauseTiming();
      host->start("SampleScene");
      frames = 0;
      state.ResumeTiming();
    }
  }
  state.counters["sim_speed"] = bench::simSpeed(state);
}
BENCHMARK(BM_MissionFrame)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);
