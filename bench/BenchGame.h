// A game host over a throw-away assets folder holding one generated scene "S" and, if given,
// templates by name ("bench/Crate" -> assets/templates/bench/Crate.json).
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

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

}  // namespace rm::bench
