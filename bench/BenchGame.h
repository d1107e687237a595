// Game hosts for the benchmarks: one over a throw-away assets folder holding one generated scene
// "S" and, if given, templates by name ("bench/Crate" -> assets/templates/bench/Crate.json); one
// over the game's own assets with a save folder of its own.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/runner/GameHost.h"

namespace rm::bench {

struct BenchGame {
  std::filesystem::path dir;
  std::unique_ptr<engine::GameHost> host;
  explicit BenchGame(const std::string& sceneText, const std::map<std::string, std::string>& templates = {}) {
    dir = std::filesystem::temp_directory_path() / ("rescue-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "assets/scenes");
    std::ofstream(dir / "assets/build.json") << R"({"scenes": ["S"]})";
    std::ofstream(dir / "assets/scenes/S.json") << sceneText;
    for (const auto& [name, text] : templates) {
      const auto file = dir / "assets/templates" / (name + ".json");
      std::filesystem::create_directories(file.parent_path());
      std::ofstream(file) << text;
    }
    engine::HostOptions o;
    o.assets = dir / "assets";
    o.saveDir = dir / "save";
    o.echoLog = false;
    o.keepLogHistory = false;
    host = std::make_unique<engine::GameHost>(o);
  }
  ~BenchGame() {
    host.reset();
    std::filesystem::remove_all(dir);
  }
};

// The game's own assets (the source tree's), with a save folder named after the bench that goes
// when this does. Starts no scene.
class GameOnAssets {
 public:
  explicit GameOnAssets(const std::string& name)
      : saveDir_(std::filesystem::temp_directory_path() /
                 ("rescue-bench-" + name + "-" + std::to_string(getpid()))) {
    engine::HostOptions o;
    o.assets = std::filesystem::path(RM_SOURCE_DIR) / "assets";
    o.saveDir = saveDir_;
    o.echoLog = false;
    o.keepLogHistory = false;
    host_ = std::make_unique<engine::GameHost>(o);
  }
  GameOnAssets(GameOnAssets&& other) noexcept
      : saveDir_(std::exchange(other.saveDir_, {})), host_(std::move(other.host_)) {}
  GameOnAssets& operator=(GameOnAssets&&) = delete;
  ~GameOnAssets() {
    host_.reset();  // the store closes before its folder goes
    if (!saveDir_.empty()) std::filesystem::remove_all(saveDir_);
  }
  engine::GameHost* operator->() const { return host_.get(); }
  engine::GameHost& operator*() const { return *host_; }

 private:
  std::filesystem::path saveDir_;
  std::unique_ptr<engine::GameHost> host_;
};

// How many times faster than real time the game ran: each iteration is one frame of 1/60 s.
inline benchmark::Counter simSpeed(const benchmark::State& state) {
  return benchmark::Counter(static_cast<double>(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
}

}  // namespace rm::bench
