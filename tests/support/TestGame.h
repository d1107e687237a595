// A game host over a throw-away assets folder: tests write small scene files and step frames.
#pragma once

#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "engine/runner/GameHost.h"
#include "engine/scene/SceneManager.h"
#include "support/TempDir.h"

namespace rm::test {

class TestGame {
 public:
  // `scenes` maps scene names (build order = map order unless `order` is given) to file text.
  using Files = std::map<std::string, std::string>;
  // A single scene.
  TestGame(const std::string& name, const std::string& text) : TestGame(Files{{name, text}}) {}
  explicit TestGame(Files scenes, std::vector<std::string> order = {}, Files templates = {})
      : TestGame(setupOf(std::move(scenes), std::move(order), std::move(templates))) {}

  // Everything a test may give: scenes, templates, the shared materials, a renderer to draw with.
  struct Setup {
    Files scenes;
    std::vector<std::string> order;
    Files templates;
    std::string materials;  // text of assets/materials.json; empty: none
    gfx::Renderer* renderer = nullptr;
    Vec2 screen{1280, 720};
    std::string tags = R"(["Obstacle"])";       // JSON of build.json's tag list
    std::string layers = R"({"8": "Player"})";  // and of its layer names
  };
  static Setup setupOf(Files scenes, std::vector<std::string> order, Files templates) {
    Setup s;
    s.scenes = std::move(scenes);
    s.order = std::move(order);
    s.templates = std::move(templates);
    return s;
  }
  explicit TestGame(Setup setup) {
    std::filesystem::create_directories(dir_ / "assets/scenes");
    std::filesystem::create_directories(dir_ / "assets/templates");
    if (setup.order.empty())
      for (auto& [name, text] : setup.scenes) setup.order.push_back(name);
    std::string list;
    for (auto& n : setup.order) list += (list.empty() ? "\"" : ", \"") + n + "\"";
    write("assets/build.json",
          "{\"scenes\": [" + list + "], \"tags\": " + setup.tags + ", \"layers\": " + setup.layers + "}");
    for (auto& [name, text] : setup.scenes) write("assets/scenes/" + name + ".json", text);
    for (auto& [name, text] : setup.templates) write("assets/templates/" + name + ".json", text);
    if (!setup.materials.empty()) write("assets/materials.json", setup.materials);
    engine::HostOptions o;
    o.assets = dir_ / "assets";
    o.saveDir = dir_ / "save";
    o.echoLog = false;
    o.renderer = setup.renderer;
    o.screenSize = setup.screen;
    host = std::make_unique<engine::GameHost>(o);
  }

  void write(const std::string& rel, const std::string& text) {
    std::filesystem::create_directories((dir_ / rel).parent_path());  // templates live in sub-folders
    std::ofstream(dir_ / rel) << text;
  }
  bool start(const std::string& scene) { return host->start(scene); }
  void frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) host->frame(dt);
  }
  engine::Engine& engine() { return host->engine; }
  engine::EngineLog& log() { return host->log; }
  GameObject* find(const std::string& path) { return host->engine.sceneManager().findByPath(path); }
  template <class T>
  T& component(const std::string& path) {
    GameObject* go = find(path);
    if (!go) throw std::runtime_error("no object " + path);
    T* c = go->getComponent<T>();
    if (!c) throw std::runtime_error("no component on " + path);
    return *c;
  }
  int errorLines() const {
    int n = 0;
    for (auto& l : host->log.history()) n += l.level == LogLevel::Error;
    return n;
  }
  const std::filesystem::path& dir() const { return dir_.path(); }

  TempDir dir_;
  std::unique_ptr<engine::GameHost> host;
};

}  // namespace rm::test
