// Pedestrians and traffic per frame: 100 of each against 1,000 of each. A frame is 0.02 s, so
// each holds one physics step; the cost must grow no faster than the crowd. Walkers alone, and the
// same cars parked (their TrafficCar off), show which part of a frame is ours and which the world's.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench/BenchGame.h"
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
