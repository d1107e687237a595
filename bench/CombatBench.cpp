// Level 3 in combat, headless: the helicopter hovering over the base with ten enemy launchers
// firing at it, its gun firing, some twenty projectiles in flight and the radar camera following.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "bench/BenchGame.h"
#include "engine/scene/SceneManager.h"
#include "frontend/LevelSelection.h"
#include "helicopter/EnemyAI.h"
#include "helicopter/GameCanvas.h"
#include "helicopter/Gasoline.h"
#include "helicopter/GunController.h"
#include "helicopter/HelicopterController.h"
#include "helicopter/RadarSystem.h"

using namespace rm;

namespace {

void frames(engine::GameHost& host, int n) {
  for (int i = 0; i < n; ++i) host.frame(1.0f / 60.0f);
}

bool click(engine::GameHost& host, const char* path) {
  GameObject* g = host.engine.sceneManager().findByPath(path);
  return g && host.ui.click(*g).empty();
}

int alive(engine::GameHost& host) {
  int n = 0;
  for (GameObject* g : host.engine.sceneManager().allObjects())
    if (!g->destroying() && (g->name() == "Bullet" || g->name() == "Missile" || g->name() == "EnemyMissile"))
      ++n;
  return n;
}

// The mission past its intro and briefing, the helicopter over the town with ten launchers in range.
bench::GameOnAssets combat(std::string& error) {
  bench::GameOnAssets host("combat");
  LevelSelection::LevelNo = 3;
  host->start("Splash");
  host->start("SampleScene");
  frames(*host, 200);
  if (!click(*host, "HUD/SkipButton")) error = "no skip button";
  frames(*host, 80);
  if (!click(*host, "HUD/Description1/Go")) error = "no briefing";
  frames(*host, 2);
  Scenes& scenes = host->engine.sceneManager();
  // The level's own units, and launchers beyond the town's end until there are ten.
  const int own = static_cast<int>(scenes.findAllWithTag("Enemy").size());
  for (int i = 0; i < 10 - own; ++i)
    scenes.instantiate(TemplateRef{"helicopter/EnemyLauncher"}, {-30.0f + 12.0f * i, 0, 260},
                       Quat::euler(0, 180, 0));
  frames(*host, 2);
  HelicopterController* heli = HelicopterController::Instance.get();
  if (!heli || !GunController::Instance || !RadarSystem::Instance) {
    error = "no helicopter, weapons or radar";
    return host;
  }
  heli->Health = 1e9f;  // it is shot at for as long as the benchmark runs
  Gasoline::Instance->FuelConsumptionRate = 0.0f;
  heli->transform().setPosition({0, 45, 215});
  GameCanvas::Instance->slider_Propeller->setValue(60.0f);
  int enemies = 0;
  for (GameObject* g : scenes.findAllWithTag("Enemy")) {
    EnemyAI& ai = g->require<EnemyAI>();
    ai.Range = 1000.0f;
    ai.Firing_Interval = 2.0f;
    ++enemies;
  }
  if (enemies != 10) error = "expected ten enemies, found " + std::to_string(enemies);
  GunController::Instance->Machinegun_Firing_Interval = 0.12f;
  GunController::Instance->Ammo_Machinegun = 1000000;
  GameCanvas::Instance->isFiringUpdate = 1;
  frames(*host, 300);  // the sky fills with rounds and missiles
  return host;
}

}  // namespace

// One frame of 1/60 s of that fight.
static void BM_Level3CombatFrame(benchmark::State& state) {
  std::string error;
  auto host = combat(error);
  if (!error.empty()) state.SkipWithError(error.c_str());
  long long projectiles = 0;
  for (auto _ : state) {
    host->frame(1.0f / 60.0f);
    state.PauseTiming();
    projectiles += alive(*host);
    state.ResumeTiming();
  }
  state.counters["projectiles"] = static_cast<double>(projectiles) / std::max<int64_t>(1, state.iterations());
  state.counters["sim_speed"] = bench::simSpeed(state);
}
BENCHMARK(BM_Level3CombatFrame)->Unit(benchmark::kMicrosecond);
