// Scenes of the build list, the surviving objects, templates, removal queues and scene switches.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/scene/BuildSettings.h"
#include "engine/scene/SceneLoader.h"
#include "platform/Scenes.h"

namespace rm::engine {

class Engine;

class SceneManager final : public Scenes {
 public:
  explicit SceneManager(Engine& engine);
  ~SceneManager() override;

  // ---- Scenes ----
  void load(std::string_view name) override;
  void load(int buildIndex) override;
  std::shared_ptr<LoadOperation> loadAsync(std::string_view name) override;
  std::shared_ptr<LoadOperation> loadAsync(int buildIndex) override;
  Scene& activeScene() override { return *active_; }
  int sceneCountInBuild() const override { return static_cast<int>(settings_.scenes.size()); }
  std::string sceneNameAt(int buildIndex) const override;
  GameObject& create(std::string name, Transform* parent = nullptr) override;
  GameObject& instantiate(const TemplateRef& templ, Vec3 position, Quat rotation,
                          Transform* parent = nullptr) override;
  void destroy(GameObject& object, float delaySeconds = 0.0f) override;
  void destroy(Component& component) override;
  void dontDestroyOnLoad(GameObject& object) override;
  GameObject* find(std::string_view pathOrName) override;
  GameObject* findWithTag(std::string_view tag) override;
  std::vector<GameObject*> findAllWithTag(std::string_view tag) override;
  int layerFromName(std::string_view name) const override { return settings_.layerFromName(name); }
  std::string layerName(int layer) const override { return settings_.layerName(layer); }

  // ---- engine side ----
  // Loads a scene now, replacing the current one (start-up, tests). Returns false and logs the
  // one-line reason when the scene is missing or its file is bad; the old scene stays.
  bool loadNow(std::string_view name);
  // Checks a scene file without loading it; returns the error text or an empty string.
  std::string check(std::string_view name);
  const BuildSettings& settings() const { return settings_; }
  bool settingsOk() const { return settingsError_.empty(); }
  const std::string& settingsError() const { return settingsError_; }
  Scene* persistentScene() { return persistent_.get(); }
  // Every live object of the active and the persistent scene, roots first then depth first.
  std::vector<GameObject*> allObjects() const;
  // Object by path in the loaded scenes ("Canvas/Panel/Button"), active or not.
  GameObject* findByPath(std::string_view path) const;
  void beginFrame();
  void endFrame();
  void unloadEverything();
  // Called by the engine once an object has had its last callbacks: frees it.
  void forget(GameObject& object);
  // Makes a new object owned by this manager but not yet in any scene (the loader builds here).
  GameObject& newObject(std::string name);
  void deleteStaged(GameObject& root);
  int liveObjectCount() const { return static_cast<int>(owned_.size()); }
  // Keeps the tag index true when an object's tag changes.
  void retagged(GameObject& object, const std::string& oldTag);

 private:
  struct PendingLoad {
    std::string name;
    int buildIndex = 0;
    std::shared_ptr<const nlohmann::json> document;
    std::shared_ptr<LoadOperation> operation;  // null for a plain load
    int framesWaited = 0;
  };
  // Resolves a name to a build index, logging and throwing when it is not in the build list.
  int requireScene(std::string_view name, const char* how);
  std::optional<PendingLoad> prepare(int buildIndex);
  void switchTo(PendingLoad& pending);
  void unloadActive();
  void unindex(GameObject& object);
  // The live, active objects tagged `tag`, in hierarchy order (as allObjects lists them).
  std::vector<GameObject*> tagged(std::string_view tag) const;
  bool hierarchyOrder(std::vector<GameObject*>& objects) const;

  Engine& engine_;
  BuildSettings settings_;
  std::string settingsError_;
  SceneLoader loader_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  std::unordered_map<GameObject*, std::unique_ptr<GameObject>> owned_;
  // Every owned object by tag, but for "Untagged": the tag searches that behaviours make every
  // frame read a handful of objects instead of walking the whole scene.
  struct TagHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, std::unordered_set<GameObject*>, TagHash, std::equal_to<>> byTag_;
  std::optional<PendingLoad> pending_;
  struct Removal {
    Ref<GameObject> object;
    double at;
  };
  std::vector<Removal> removals_;
  std::vector<Ref<Component>> componentRemovals_;
};

}  // namespace rm::engine
