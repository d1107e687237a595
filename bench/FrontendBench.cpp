// The front end headless: loading the start-up scene and the menu, the menu-to-mission switch, and
// a menu frame (to set beside a mission frame of MissionBench).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "bench/BenchGame.h"
#include "engine/scene/SceneManager.h"
#include "frontend/LevelSelection.h"

using namespace rm;

namespace {

bench::GameOnAssets makeHost() {
  bench::GameOnAssets host("frontend");
  // A returning player: the menu opens on its home panel.
  host->store->setInt("accept", 1);
  host->start("Splash");
  return host;
}

void loadScene(benchmark::State& state, const char* scene) {
  auto host = makeHost();
  for (auto _ : state)
    if (!host->engine.sceneManager().loadNow(scene)) state.SkipWithError("load failed");
}

}  // namespace

static void BM_LoadSplash(benchmark::State& state) { loadScene(state, "Splash"); }
BENCHMARK(BM_LoadSplash)->Unit(benchmark::kMillisecond);

static void BM_LoadMainMenu(benchmark::State& state) { loadScene(state, "MainMenu"); }
BENCHMARK(BM_LoadMainMenu)->Unit(benchmark::kMillisecond);

// The load after the level list's 4 s wait: the menu goes, the gameplay scene comes.
static void BM_MenuToMission(benchmark::State& state) {
  auto host = makeHost();
  LevelSelection::LevelNo = 0;
  for (auto _ : state) {
    state.PauseTiming();
    host->engine.sceneManager().loadNow("MainMenu");
    host->frame(1.0f / 60.0f);
    state.ResumeTiming();
    if (!host->engine.sceneManager().loadNow("SampleScene")) state.SkipWithError("load failed");
  }
}
BENCHMARK(BM_MenuToMission)->Unit(benchmark::kMillisecond);

// One frame of 1/60 s on the menu's home panel, over the garage backdrop.
static void BM_MenuFrame(benchmark::State& state) {
  auto host = makeHost();
  host->start("MainMenu");
  for (auto _ : state) host->frame(1.0f / 60.0f);
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond);
