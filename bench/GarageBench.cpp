// The garage headless: equipping a part on the menu's shop page (the page's bookkeeping and the
// garage car dressed), and every applier of the gameplay scene's cars re-applying the saved
// choices, as their set-up does when a car comes into play.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "bench/BenchGame.h"
#include "engine/scene/SceneManager.h"
#include "frontend/LevelSelection.h"
#include "garage/BBumper.h"
#include "garage/FBumpers.h"
#include "garage/FrontBumper.h"
#include "garage/RIMSSELECT.h"
#include "garage/TextureApplier.h"
#include "garage/rims.h"

using namespace rm;

namespace {

bench::GameOnAssets makeHost(const char* scene) {
  bench::GameOnAssets host("garage");
  host->store->setInt("accept", 1);
  for (int i = 0; i < 6; ++i) host->store->setInt(indexedKey("rim", i), 1);
  for (int i = 0; i < 4; ++i) host->store->setInt(indexedKey("frontbumber", i), 1);
  host->start("Splash");
  host->engine.sceneManager().loadNow(scene);
  host->frame(1.0f / 60.0f);
  return host;
}

}  // namespace

// Equips item after item of a menu page, `count` items round.
template <class Page>
void equip(benchmark::State& state, const char* panelPath, int count) {
  auto host = makeHost("MainMenu");
  GameObject* panel = host->engine.sceneManager().findByPath(panelPath);
  panel->setActive(true);
  host->frame(1.0f / 60.0f);
  Page* page = panel->getComponent<Page>();
  int i = 0;
  for (auto _ : state) page->SelectNoPlate(i = (i + 1) % count);
}

// One equip on the front-bumper page: highlights, lock marks, the saved key and the garage car's
// bumpers. The page never flushes the store.
static void BM_GarageEquipFrontBumper(benchmark::State& state) {
  equip<FBumpers>(state, "Canvas/Panels/FrontBumper", 4);
}
BENCHMARK(BM_GarageEquipFrontBumper)->Unit(benchmark::kMicrosecond);

// The same on the rim page, which flushes the store after equipping: the flush's disk commit is
// most of it.
static void BM_GarageEquipRim(benchmark::State& state) { equip<rims>(state, "Canvas/Panels/Rims", 6); }
BENCHMARK(BM_GarageEquipRim)->Unit(benchmark::kMicrosecond);

// Every applier of the gameplay scene's cars (ambulance, fire truck, crane truck) running its
// set-up: bumpers, body, trim, tyres and the rim sets of all their wheels.
static void BM_GarageApplyAllAtSetUp(benchmark::State& state) {
  LevelSelection::LevelNo = 0;
  auto host = makeHost("SampleScene");
  host->store->setInt("SelectedRimIndex", 4);  // past the crane truck's rims: its warnings count too
  host->store->setInt("frontbumber", 2);
  host->store->setInt("bump", 1);
  host->store->setInt("CarbodyTexture0", 3);
  std::vector<Behaviour*> appliers;
  for (const char* path : {"Vehicles/Ambulance", "Vehicles/FireTruck", "Vehicles/CraneTruck"})
    for (Behaviour* b : host->engine.sceneManager().findByPath(path)->getComponents<Behaviour>())
      if (dynamic_cast<BBumper*>(b) || dynamic_cast<FrontBumper*>(b) || dynamic_cast<TextureApplier*>(b) ||
          dynamic_cast<RIMSSELECT*>(b))
        appliers.push_back(b);
  if (appliers.size() != 18) state.SkipWithError("expected 18 appliers on the three cars");
  for (auto _ : state)
    for (Behaviour* b : appliers) b->onStart();
  state.counters["appliers"] = static_cast<double>(appliers.size());
}
BENCHMARK(BM_GarageApplyAllAtSetUp)->Unit(benchmark::kMicrosecond);
