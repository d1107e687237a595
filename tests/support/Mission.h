// The real game assets in a throw-away save folder: for tests that play the gameplay scene.
#pragma once

#include <memory>
#include <string>

#include "engine/runner/GameHost.h"
#include "engine/scene/SceneManager.h"
#include "frontend/LevelSelection.h"
#include "frontend/VehicleSelectionN.h"
#include "support/TempDir.h"

namespace rm::test {

class Mission {
 public:
  // Starts as `rescue --scene SampleScene --level N` does: start-up scene first, then the mission.
  explicit Mission(int level, int frameCount = 0) {
    engine::HostOptions o;
    o.assets = std::filesystem::path(RM_SOURCE_DIR) / "assets";
    o.saveDir = dir_ / "save";
    o.echoLog = false;
    host = std::make_unique<engine::GameHost>(o);
    LevelSelection::LevelNo = level;
    VehicleSelectionN::_index = 0;
    host->start("Splash");
    host->start("SampleScene");
    frames(frameCount);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) host->frame(1.0f / 60.0f);
  }
  void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }
  GameObject* find(const std::string& path) { return host->engine.sceneManager().findByPath(path); }
  GameObject& object(const std::string& path) {
    GameObject* g = find(path);
    if (!g) throw std::runtime_error("no object " + path);
    return *g;
  }
  bool active(const std::string& path) { return object(path).activeInHierarchy(); }
  // Puts `vehicle` on the road in, `metres` short of level `level`'s finish zone and facing it, as
  // if it had driven the route there (the routes of levels 2 and 4 end going north up that road).
  void nearFinish(const std::string& vehicle, int level, float metres = 12.0f) {
    const Vec3 zone = object("Levels/Level" + std::to_string(level) + "/FinishZone").transform().position();
    object(vehicle).transform().setPositionAndRotation({2.5f, 0.6f, zone.z - metres}, Quat::identity());
  }
  void click(const std::string& path) {
    std::string why = host->ui.click(object(path));
    if (!why.empty()) throw std::runtime_error("cannot click " + path + ": " + why);
  }
  Store& store() { return *host->store; }
  engine::EngineLog& log() { return host->log; }
  engine::Engine& engine() { return host->engine; }

  TempDir dir_;
  std::unique_ptr<engine::GameHost> host;
};

}  // namespace rm::test
