// Scenes: loading by name or build index (at once or in the background), the active scene,
// creating, instantiating, finding and destroying scene objects.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Objects.h"
#include "platform/Registry.h"

namespace rm {

class Scene {
 public:
  Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
  const std::string& name() const { return name_; }
  // Position in the build list; -1 for the engine's own scene of surviving objects.
  int buildIndex() const { return buildIndex_; }
  const std::vector<GameObject*>& rootObjects() const { return roots_; }

 private:
  friend class engine::Access;
  std::string name_;
  int buildIndex_;
  std::vector<GameObject*> roots_;
};

// A background load: parsed now, switched in on a later frame.
class LoadOperation {
 public:
  float progress() const { return progress_; }  // 0..1; 1 once the new scene is active
  bool isDone() const { return done_; }
  // While false the load waits at 0.9 and the old scene keeps running.
  bool allowActivation = true;

 private:
  friend class engine::Access;
  float progress_ = 0.0f;
  bool done_ = false;
};

class Scenes {
 public:
  virtual ~Scenes() = default;
  // Replaces every scene object (but the surviving ones) at the end of this frame. The name
  // must match a build-list entry exactly; otherwise one error is logged and this throws, which
  // ends the calling callback.
  virtual void load(std::string_view name) = 0;
  virtual void load(int buildIndex) = 0;
  // Completes on a later frame; the old scene's objects keep running until then.
  virtual std::shared_ptr<LoadOperation> loadAsync(std::string_view name) = 0;
  virtual std::shared_ptr<LoadOperation> loadAsync(int buildIndex) = 0;
  virtual Scene& activeScene() = 0;
  virtual int sceneCountInBuild() const = 0;
  virtual std::string sceneNameAt(int buildIndex) const = 0;

  // A new empty object in the active scene (or under `parent`).
  virtual GameObject& create(std::string name, Transform* parent = nullptr) = 0;
  // An object file from assets/templates, placed at a world pose.
  virtual GameObject& instantiate(const TemplateRef& templ, Vec3 position, Quat rotation,
                                  Transform* parent = nullptr) = 0;
  // Removal happens at the end of the frame (or after the delay, in scaled seconds); from now on
  // the object gets no callbacks, and every Ref to it reads as absent once it is removed.
  virtual void destroy(GameObject& object, float delaySeconds = 0.0f) = 0;
  virtual void destroy(Component& component) = 0;
  // Keeps a root object (and its children) alive across scene loads.
  virtual void dontDestroyOnLoad(GameObject& object) = 0;

  // "Level0/Car" is a path from a scene root; a plain name finds the first active object of
  // that name anywhere. Inactive objects are found by path only.
  virtual GameObject* find(std::string_view pathOrName) = 0;
  virtual GameObject* findWithTag(std::string_view tag) = 0;
  virtual std::vector<GameObject*> findAllWithTag(std::string_view tag) = 0;
  // Layer number for a layer name from the build settings; -1 when unknown.
  virtual int layerFromName(std::string_view name) const = 0;
  virtual std::string layerName(int layer) const = 0;
};

}  // namespace rm
