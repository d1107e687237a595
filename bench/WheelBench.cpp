// A menu frame with the fortune wheel turning: the disc's pins and segments passing the pointer in
// 2D contacts, the chasing rim lights and the prize text, beside the same frame with the wheel at
// rest.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "bench/BenchGame.h"
#include "engine/scene/SceneManager.h"
#include "wheel/FortuneWheel.h"
#include "wheel/FortuneWheelConfig.h"

using namespace rm;

namespace {

// The menu of a returning player with the wheel page open.
bench::GameOnAssets wheelPage() {
  bench::GameOnAssets host("wheel");
  host->store->setInt("accept", 1);
  host->start("Splash");
  host->start("MainMenu");
  for (int i = 0; i < 2; ++i) host->frame(1.0f / 60.0f);
  host->engine.sceneManager().findByPath("Canvas/Panels/Home/Wheel")->getComponent<Button>()->click();
  host->frame(1.0f / 60.0f);
  return host;
}

void wheelFrame(benchmark::State& state, bool turning) {
  auto host = wheelPage();
  GameObject* panel = host->engine.sceneManager().findByPath("Canvas/Panels/Wheel");
  FortuneWheel* wheel = panel ? panel->getComponent<FortuneWheel>() : nullptr;
  FortuneWheelConfig* config = FortuneWheelConfig::Instance(host->engine.sceneManager());
  if (!wheel || !config) {
    state.SkipWithError("no wheel on the menu");
    return;
  }
  if (turning) {
    // A spin that never ends, at three turns a second: about the speed of a spin's first seconds.
    config->duration = 3600;
    config->speedMultiplier = 3 * 3600;
    config->animationCurve.clear();
    wheel->onClickSpinNow();
    for (int i = 0; i < 60; ++i) host->frame(1.0f / 60.0f);
    if (!wheel->spinning) state.SkipWithError("the wheel does not turn");
  }
  for (auto _ : state) host->frame(1.0f / 60.0f);
  // What a second of these frames does: segments entered by the pointer, pins ticking (a tick that
  // starts as another ends is not seen, so this is a lower bound).
  int entered = 0, ticks = 0;
  for (int f = 0; f < 60; ++f) {
    const int before = wheel->SelectedReward();
    int playing = 0;
    for (auto& src : wheel->audSource) playing += src->isPlaying();
    host->frame(1.0f / 60.0f);
    entered += wheel->SelectedReward() != before;
    int now = 0;
    for (auto& src : wheel->audSource) now += src->isPlaying();
    ticks += now > playing;
  }
  state.counters["segments/s"] = entered;
  state.counters["ticks/s"] = ticks;  // ticks that found a free source; at least this many pins hit
}

void BM_WheelFrameTurning(benchmark::State& state) { wheelFrame(state, true); }
void BM_WheelFrameAtRest(benchmark::State& state) { wheelFrame(state, false); }

}  // namespace

BENCHMARK(BM_WheelFrameTurning)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WheelFrameAtRest)->Unit(benchmark::kMicrosecond);
