// Loading scenes: "SampleScene" from its parts, and generated scenes of template instances with
// overrides at two sizes, to show that the load time grows linearly with the number of objects.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "bench/BenchGame.h"
#include "engine/runner/GameHost.h"
#include "engine/scene/SceneManager.h"
#include "platform/Game.h"

using namespace rm;

namespace {

class BenchCrate : public Behaviour {
 public:
  Ref<GameObject> link;
  Ref<GameObject> manager;
  int number = 0;
};

// A crate with a lid and a label; the scene places groups of ten, each overriding a field, a reference
// into another group and the lid of each instance.
constexpr const char* kCrate =
    R"({"object": {"name": "Crate", "children": [{"name": "Lid"}, {"name": "Label"}],
  "components": [{"type": "BenchCrate", "link": "Lid", "manager": "/Manager"}]}})";
constexpr int kPerGroup = 10;
constexpr int kObjectsPerInstance = 3;

std::string generatedScene(int objects) {
  const int groups = std::max(1, objects / (kPerGroup * kObjectsPerInstance + 1));
  std::string s = R"({"objects": [{"name": "Manager"})";
  for (int g = 0; g < groups; ++g) {
    s += R"(, {"name": "G)" + std::to_string(g) + R"(", "children": [)";
    for (int i = 0; i < kPerGroup; ++i) {
      if (i) s += ",";
      const std::string other = "G" + std::to_string((g + 1) % groups) + "/C" + std::to_string(i);
      s += R"({"name": "C)" + std::to_string(i) + R"(", "template": "bench/Crate", "position": [)" +
           std::to_string(i) + R"(, 0, 0], "overrides": [{"type": "BenchCrate", "number": )" +
           std::to_string(i) + R"(, "link": ")" + other + R"("}, {"path": "Lid", "active": false}]})";
    }
    s += "]}";
  }
  return s + "]}";
}

// Flat: every root with a child and a reference to the next root, the shape that used to grow
// quadratically (each reference searched the list of roots).
std::string flatScene(int objects) {
  std::string s = R"({"objects": [)";
  const int roots = objects / 2;
  for (int i = 0; i < roots; ++i) {
    if (i) s += ",";
    s += R"({"name": "O)" + std::to_string(i) + R"(", "components": [{"type": "BenchCrate", "link": "O)" +
         std::to_string((i + 1) % roots) + R"(/Child"}], "children": [{"name": "Child"}]})";
  }
  return s + "]}";
}

// Loads "S" again and again; the counter "per_object" should stay flat from 1,000 to 10,000.
void loadRepeatedly(benchmark::State& state, const std::string& sceneText) {
  bench::BenchGame game(sceneText, {{"bench/Crate", kCrate}});
  int objects = 0;
  for (auto _ : state) {
    if (!game.host->engine.sceneManager().loadNow("S")) state.SkipWithError("load failed");
    objects = game.host->engine.sceneManager().liveObjectCount();
  }
  state.counters["objects"] = objects;
  state.counters["per_object"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * objects,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

RM_COMPONENT(BenchCrate) {
  t.field("link", &BenchCrate::link);
  t.field("manager", &BenchCrate::manager);
  t.field("number", &BenchCrate::number);
}

static void BM_SceneLoadSampleScene(benchmark::State& state) {
  bench::GameOnAssets host("sample");
  host->start("Splash");
  for (auto _ : state)
    if (!host->engine.sceneManager().loadNow("SampleScene")) state.SkipWithError("load failed");
}
BENCHMARK(BM_SceneLoadSampleScene)->Unit(benchmark::kMillisecond);

// Objects in the scene (instances count their lid and label).
static void BM_SceneLoadInstances(benchmark::State& state) {
  loadRepeatedly(state, generatedScene(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_SceneLoadInstances)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

static void BM_SceneLoadFlat(benchmark::State& state) {
  loadRepeatedly(state, flatScene(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_SceneLoadFlat)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
