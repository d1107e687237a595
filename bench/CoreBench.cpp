// Engine core: per-frame dispatch against a bare loop of virtual calls, and loading a scene.
#include <benchmark/benchmark.h>

#include "bench/BenchGame.h"
#include "engine/scene/SceneManager.h"
#include "platform/Game.h"

using namespace rm;
using rm::bench::BenchGame;

namespace {

// The empty onFrame leaves only the cost of reaching it to measure.
class Ticker : public Behaviour {
 public:
  Ref<GameObject> link;
  void onFrame() override {}
};

// Each object links to the next and the last wraps to the first: with 3 objects, O2 links to O0.
// Each also has a child, so 1000 objects put 2000 in the scene.
std::string generatedScene(int objects) {
  std::string s = R"({"objects": [)";
  for (int i = 0; i < objects; ++i) {
    if (i) s += ",";
    s += R"({"name": "O)" + std::to_string(i) +
         R"(", "position": [1, 2, 3], "components": [{"type": "Ticker", "link": "O)" +
         std::to_string((i + 1) % objects) + R"("}], "children": [{"name": "Child"}]})";
  }
  return s + "]}";
}

}  // namespace

// The generated scene text uses these two names, "Ticker" and "link", so they must change
// together.
RM_COMPONENT(Ticker) { t.field("link", &Ticker::link); }

static void BM_FrameDispatch10k(benchmark::State& state) {
  BenchGame game(R"({"objects": []})");
  game.host->start("S");
  for (int i = 0; i < 10000; ++i)
    game.host->engine.scenes().create("T" + std::to_string(i)).addComponent<Ticker>();
  game.host->frame(0.001f);  // runs the start pass
  for (auto _ : state) game.host->frame(0.001f);
  // Counts one item per component per frame, so the rate compares directly with the plain loop's.
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_FrameDispatch10k)->Unit(benchmark::kMicrosecond);

// The baseline: as many components, called through base pointers without running an engine frame.
static void BM_PlainVirtualLoop10k(benchmark::State& state) {
  BenchGame game(R"({"objects": []})");
  game.host->start("S");
  std::vector<Behaviour*> list;
  for (int i = 0; i < 10000; ++i)
    list.push_back(&game.host->engine.scenes().create("T" + std::to_string(i)).addComponent<Ticker>());
  for (auto _ : state) {
    for (Behaviour* b : list) b->onFrame();
    // Makes the compiler assume memory has changed, so it keeps each pass over the list.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_PlainVirtualLoop10k)->Unit(benchmark::kMicrosecond);

// The scene file is written once, before timing starts; each iteration loads it again.
static void BM_LoadScene1000Objects(benchmark::State& state) {
  BenchGame game(generatedScene(1000));
  for (auto _ : state) {
    if (!game.host->engine.sceneManager().loadNow("S")) state.SkipWithError("load failed");
  }
}
BENCHMARK(BM_LoadScene1000Objects)->Unit(benchmark::kMillisecond);
