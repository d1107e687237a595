// Level 3 in combat, headless: the helicopter hovering over the base with ten enemy units firing
// at it, its gun firing, the radar camera following. The fight itself keeps some twenty
// projectiles in flight: the units at their own firing intervals, the gun a round a second. The
// barrage (units firing twice as often, the gun held down) keeps nearly sixty.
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

struct Fight {
  float enemyInterval;  // seconds between an enemy's missiles; 0 keeps each unit's own
  float gunInterval;    // seconds between rounds
};
constexpr Fight kFight{0.0f, 1.0f};
constexpr Fight kBarrage{2.0f, 0.12f};

// The mission past its intro and briefing, the helicopter over the town with ten units in range.
bench::GameOnAssets combat(const Fight& fight, std::string& error) {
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
    if (fight.enemyInterval > 0) ai.Firing_Interval = fight.enemyInterval;
    ++enemies;
  }
  if (enemies != 10) error = "expected ten enemies, found " + std::to_string(enemies);
  GunController::Instance->Machinegun_Firing_Interval = fight.gunInterval;
  GunController::Instance->Ammo_Machinegun = 1000000;
  GameCanvas::Instance->isFiringUpdate = 1;
  frames(*host, 600);  // the sky fills with rounds and missiles (an enemy missile that misses lives 10 s)
  return host;
}

// One frame of 1/60 s of that fight.
void combatFrames(benchmark::State& state, const Fight& fight) {
  std::string error;
  auto host = combat(fight, error);
  if (!error.empty()) state.SkipWithError(error.c_str());
  // The count walks every object of the level, which leaves the caches full of scenery the next
  // frame then has to fetch again (a fifth of the frame's time when counted after every frame): it
  // samples one frame in 64.
  constexpr int64_t kCountEvery = 64;
  long long projectiles = 0;
  int64_t counted = 0, frame = 0;
  for (auto _ : state) {
    host->frame(1.0f / 60.0f);
    if (frame++ % kCountEvery != 0) continue;
    state.PauseTiming();
    projectiles += alive(*host);
    ++counted;
    state.ResumeTiming();
  }
  state.counters["projectiles"] = static_cast<double>(projectiles) / std::max<int64_t>(1, counted);
  state.counters["sim_speed"] = bench::simSpeed(state);
}

}  // namespace

static void BM_Level3CombatFrame(benchmark::State& state) { combatFrames(state, kFight); }
BENCHMARK(BM_Level3CombatFrame)->Unit(benchmark::kMicrosecond);

static void BM_Level3CombatBarrageFrame(benchmark::State& state) { combatFrames(state, kBarrage); }
BENCHMARK(BM_Level3CombatBarrageFrame)->Unit(benchmark::kMicrosecond);
