// One small scene of a test's over the game's own templates and materials (the pedestrian and
// traffic prefabs as the levels use them), in a throw-away assets folder with the game's tags.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/runner/GameHost.h"
#include "engine/scene/SceneManager.h"
#include "platform/Game.h"
#include "support/TempDir.h"

namespace rm::test {

class WorldScene {
 public:
  explicit WorldScene(const std::string& sceneText) {
    const std::filesystem::path real = std::filesystem::path(RM_SOURCE_DIR) / "assets";
    std::filesystem::create_directories(dir_ / "assets/scenes");
    std::ofstream(dir_ / "assets/build.json")
        << R"({"scenes": ["S"], "tags": ["Obstacle", "Car", "People", "player"], "layers": {"8": "Player"}})";
    std::ofstream(dir_ / "assets/scenes/S.json") << sceneText;
    std::filesystem::copy_file(real / "materials.json", dir_ / "assets/materials.json");
    std::filesystem::create_directory_symlink(real / "templates", dir_ / "assets/templates");
    engine::HostOptions o;
    o.assets = dir_ / "assets";
    o.saveDir = dir_ / "save";
    o.echoLog = false;
    host = std::make_unique<engine::GameHost>(o);
    loaded = host->start("S");
  }

  // Frames of 1/60 s; `seconds` rounds to whole frames.
  void frames(int n) {
    for (int i = 0; i < n; ++i) host->frame(1.0f / 60.0f);
  }
  void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }
  GameObject& object(const std::string& path) {
    GameObject* g = host->engine.sceneManager().findByPath(path);
    if (!g) throw std::runtime_error("no object " + path);
    return *g;
  }
  template <class T>
  T& component(const std::string& path) {
    T* c = object(path).getComponent<T>();
    if (!c) throw std::runtime_error("no component on " + path);
    return *c;
  }
  // Puts a kinematic object where it is to be at the next physics step.
  void place(const std::string& path, Vec3 at) { object(path).transform().setPosition(at); }
  Store& store() { return *host->store; }
  // The error lines so far: what a failed load said.
  std::string errors() const {
    std::string out;
    for (const auto& l : host->log.history())
      if (l.level == LogLevel::Error) out += l.text + "\n";
    return out;
  }
  int lines(LogLevel level, const std::string& containing = "") const {
    int n = 0;
    for (const auto& l : host->log.history())
      n += l.level == level && l.text.find(containing) != std::string::npos;
    return n;
  }

  TempDir dir_;
  std::unique_ptr<engine::GameHost> host;
  bool loaded = false;
};

// The player's vehicle as the behaviours see it: a solid box tagged `tag`, moved by the test.
inline std::string playerBox(Vec3 at, const std::string& tag = "Player") {
  auto n = [](float v) { return std::to_string(v); };
  return R"({"name": "Player", "tag": ")" + tag + R"(", "position": [)" + n(at.x) + ", " + n(at.y) + ", " +
         n(at.z) +
         R"(], "components": [{"type": "Rigidbody", "isKinematic": true, "useGravity": false},
                              {"type": "BoxCollider", "size": [1.8, 0.8, 4.2], "center": [0, 0.5, 0]}]})";
}

}  // namespace rm::test
