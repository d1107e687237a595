// Pedestrians and traffic per frame: 100 of each against 1,000 of each. A frame is 0.02 s, so
// each holds one physics step; the cost must grow no faster than the crowd. Walkers alone, and the
// same cars parked (their TrafficCar off), show which part of a frame is ours and which the world's.
// Then the game's own pedestrian and traffic prefabs in a frame of level 0 as it plays.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "bench/BenchGame.h"
#include "engine/scene/SceneManager.h"
#include "frontend/LevelSelection.h"
#include "platform/Game.h"

using namespace rm;
using rm::bench::BenchGame;

namespace {

std::string num(float v) { return std::to_string(v); }

std::string point(const std::string& name, float x, float z) {
  return R"({"name": ")" + name + R"(", "position": [)" + num(x) + ", 0, " + num(z) + "]}";
}

// A square route of four points, side `side`, with its corner at (x, z).
std::string route(const std::string& name, float x, float z, float side) {
  const std::string p = name + "/";
  return R"({"name": ")" + name + R"(", "components": [{"type": "Waypoints", "points": [")" + p + "A\", \"" +
         p + "B\", \"" + p + "C\", \"" + p + R"(D"]}], "children": [)" + point("A", x, z + side) + "," +
         point("B", x + side, z + side) + "," + point("C", x + side, z) + "," + point("D", x, z) + "]}";
}

// Walkers on shared routes on one side, each car on a lane of its own on the other, all on one ground.
std::string crowdScene(int walkers, int cars, bool driving) {
  std::string s = R"({"objects": [{"name": "Ground", "components": [{"type": "PlaneCollider"}]})";
  const int routes = std::max(walkers / 10, 1);
  for (int r = 0; r < routes; ++r)
    s += "," + route("R" + std::to_string(r), -20.0f - (r % 10) * 15.0f, (r / 10) * 15.0f, 10.0f);
  for (int i = 0; i < walkers; ++i) {
    const int r = i % routes;
    s += R"(,{"name": "W)" + std::to_string(i) + R"(", "position": [)" + num(-20.0f - (r % 10) * 15.0f) +
         ", 0, " + num((r / 10) * 15.0f) + R"(],
      "components": [{"type": "Walker", "speed": )" +
         num(1.0f + (i % 7) * 0.1f) + R"(},
        {"type": "PathFollower", "path": "R)" +
         std::to_string(r) + R"(", "index": )" + std::to_string(i % 4) + R"(},
        {"type": "WalkAnimation"},
        {"type": "Animator", "length": 1, "playWhile": "Walk", "tracks": [{"target": "W)" +
         std::to_string(i) + R"(/Legs",
          "rotation": [{"time": 0, "value": [-20, 0, 0]}, {"time": 0.5, "value": [20, 0, 0]}, {"time": 1, "value": [-20, 0, 0]}]}]}],
      "children": [{"name": "Legs"}]})";
  }
  const int side = 32;  // cars on a grid, 25 m apart
  for (int i = 0; i < cars; ++i) {
    const float x = 20.0f + (i % side) * 25.0f, z = (i / side) * 25.0f;
    s += "," + route("L" + std::to_string(i), x, z, 12.0f);
    s += R"(,{"name": "C)" + std::to_string(i) + R"(", "position": [)" + num(x) + ", 0.5, " + num(z) + R"(],
      "components": [{"type": "Rigidbody", "mass": 1000}, {"type": "BoxCollider", "size": [2, 1, 4]},
                     {"type": "TrafficCar", "enabled": )" +
         (driving ? "true" : "false") + R"(, "lane": "L)" + std::to_string(i) + R"(", "speed": 8}]})";
  }
  return s + "]}";
}

// Per-frame cost of a scene, once the cars are up to speed and the bodies have settled.
void runFrames(benchmark::State& state, const std::string& scene, int items) {
  BenchGame game(scene);
  if (!game.host->start("S")) {
    state.SkipWithError("the generated scene does not load");
    return;
  }
  for (int i = 0; i < 100; ++i) game.host->frame(0.02f);
  for (auto _ : state) game.host->frame(0.02f);
  state.SetItemsProcessed(state.iterations() * items);
}

}  // namespace

static void BM_CrowdFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  runFrames(state, crowdScene(n, n, true), 2 * n);
}
BENCHMARK(BM_CrowdFrame)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

static void BM_WalkersFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  runFrames(state, crowdScene(n, 0, false), n);
}
BENCHMARK(BM_WalkersFrame)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

static void BM_ParkedCarsFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  runFrames(state, crowdScene(0, n, false), n);
}
BENCHMARK(BM_ParkedCarsFrame)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

namespace {

// The game's assets with one more template folder, "bench/", for what a bench adds to a scene.
struct LevelBench {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("rescue-bench-level-" + std::to_string(getpid()));
  std::unique_ptr<engine::GameHost> host;

  explicit LevelBench(const std::string& crowdTemplate) {
    const std::filesystem::path real = std::filesystem::path(RM_SOURCE_DIR) / "assets";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "assets/templates/bench");
    for (const char* f : {"build.json", "materials.json"})
      std::filesystem::copy_file(real / f, dir / "assets" / f);
    std::filesystem::create_directory_symlink(real / "scenes", dir / "assets/scenes");
    for (const auto& entry : std::filesystem::directory_iterator(real / "templates"))
      std::filesystem::create_directory_symlink(entry.path(),
                                                dir / "assets/templates" / entry.path().filename());
    std::ofstream(dir / "assets/templates/bench/Crowd.json") << crowdTemplate;
    engine::HostOptions o;
    o.assets = dir / "assets";
    o.saveDir = dir / "save";
    o.echoLog = false;
    o.keepLogHistory = false;
    host = std::make_unique<engine::GameHost>(o);
  }
  ~LevelBench() {
    host.reset();
    std::filesystem::remove_all(dir);
  }
};

// Pedestrians of the game's prefab on square routes of 12 m (ten to a route) and traffic cars on
// square lanes of 16 m (one to a lane), side by side on a ground of their own beside the town.
std::string levelCrowd(int walkers, int cars) {
  std::string s = R"({"object": {"name": "Crowd", "children": [
    {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [2000, 1, 2000]}]})";
  const int routes = std::max(walkers / 10, 1);
  const int perRow = 20;
  for (int r = 0; r < routes; ++r)
    s += "," + route("R" + std::to_string(r), -(r % perRow) * 16.0f, (r / perRow) * 16.0f, 12.0f);
  const char* people[] = {"Pedestrian", "PedestrianRed", "PedestrianGreen", "PedestrianYellow"};
  for (int i = 0; i < walkers; ++i) {
    const int r = i % routes;
    s += R"(,{"name": "W)" + std::to_string(i) + R"(", "template": "world/)" + people[i % 4] +
         R"(", "position": [)" + num(-(r % perRow) * 16.0f) + ", 0, " + num((r / perRow) * 16.0f) +
         R"(], "overrides": [{"type": "PathFollower", "fields": {"path": "R)" + std::to_string(r) +
         R"(", "index": )" + std::to_string(i % 4) + "}}]}";
  }
  const char* models[] = {"TrafficCar", "TrafficHatchback", "TrafficVan", "TrafficPickup"};
  for (int i = 0; i < cars; ++i) {
    const float x = 30.0f + (i % 32) * 24.0f, z = (i / 32) * 24.0f;
    s += "," + route("L" + std::to_string(i), x, z, 16.0f);
    s += R"(,{"name": "C)" + std::to_string(i) + R"(", "template": "world/)" + models[i % 4] +
         R"(", "position": [)" + num(x) + ", 0, " + num(z) +
         R"(], "overrides": [{"type": "TrafficCar", "lane": "L)" + std::to_string(i) + R"("}]})";
  }
  return s + "]}}";
}

// A frame of level 0 with the vehicle driving, and the crowd walking and driving beside the town.
void levelFrames(benchmark::State& state, int walkers, int cars) {
  LevelBench bench(levelCrowd(walkers, cars));
  engine::GameHost& host = *bench.host;
  LevelSelection::LevelNo = 0;
  host.start("Splash");
  if (!host.start("SampleScene")) {
    state.SkipWithError("the gameplay scene does not load");
    return;
  }
  host.engine.sceneManager().instantiate(TemplateRef{"bench/Crowd"}, {400, 0, 0}, Quat::identity());
  host.engine.input().setAxis("Vertical", 1.0f);
  for (int i = 0; i < 120; ++i) host.frame(1.0f / 60.0f);  // the cars up to speed, the walkers on their way
  for (auto _ : state) host.frame(1.0f / 60.0f);
  state.counters["x_real_time"] =
      benchmark::Counter(static_cast<double>(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
  state.SetItemsProcessed(state.iterations() * (walkers + cars));
}

}  // namespace

static void BM_Level0CrowdFrame(benchmark::State& state) {
  levelFrames(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
}
BENCHMARK(BM_Level0CrowdFrame)
    ->Args({0, 0})
    ->Args({100, 50})
    ->Args({100, 100})
    ->Args({1000, 1000})
    ->Unit(benchmark::kMicrosecond);
