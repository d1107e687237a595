// Level 3 headless while the helicopter flies: a frame of 1/60 s and how much faster than real
// time the mission runs on one core.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "bench/BenchGame.h"
#include "engine/core/Writers.h"
#include "engine/scene/SceneManager.h"
#include "frontend/LevelSelection.h"
#include "helicopter/GameCanvas.h"

using namespace rm;

namespace {

// From the load to the helicopter in the air, banked into a wide circle round its pad (clear of
// the mid-level gate, so no cutscene takes over).
bool takeOff(engine::GameHost& host) {
  LevelSelection::LevelNo = 3;
  host.start("SampleScene");
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) host.frame(1.0f / 60.0f);
  };
  auto click = [&](const char* path) {
    if (GameObject* g = host.engine.sceneManager().findByPath(path)) host.ui.click(*g);
  };
  frames(200);
  click("HUD/SkipButton");
  frames(80);
  click("HUD/Description1/Go");
  frames(2);
  if (GameCanvas* hud = GameCanvas::Instance.get()) hud->slider_Propeller->setValue(50);
  auto& input = engine::InputState::of(host.engine.input());
  input.setAxis("Vertical", 0.6f);
  input.setAxis("Horizontal", 0.5f);
  frames(300);
  GameObject* heli = host.engine.sceneManager().findByPath("Vehicles/Helicopter");
  return heli && heli->activeInHierarchy() && heli->transform().position().y > 5.0f;
}

}  // namespace

static void BM_HelicopterFlightFrame(benchmark::State& state) {
  bench::GameOnAssets host("heli");
  host->start("Splash");
  if (!takeOff(*host)) state.SkipWithError("the helicopter did not take off");
  int frames = 0;
  for (auto _ : state) {
    host->frame(1.0f / 60.0f);
    // Start over every 40 s of game time, long before the tank runs dry.
    if (++frames == 2400) {
      state.PauseTiming();
      takeOff(*host);
      frames = 0;
      state.ResumeTiming();
    }
  }
  state.counters["sim_speed"] = bench::simSpeed(state);
}
BENCHMARK(BM_HelicopterFlightFrame)->Unit(benchmark::kMicrosecond);
