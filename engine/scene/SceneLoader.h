// Builds scene objects from scene and template files (JSON with comments).
//
// Everything is checked before a scene starts: syntax, unknown keys, behaviours, fields and bound
// operations, value types, tags, layers, templates and dangling references. A failure throws
// DataError with one line naming the file, object path, component and field.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/Objects.h"
#include "platform/Registry.h"

namespace rm::engine {

class Engine;
class SceneManager;

class SceneLoader {
 public:
  SceneLoader(Engine& engine, SceneManager& scenes) : engine_(engine), scenes_(scenes) {}

  // Parses a file; syntax errors name the line and column.
  static std::shared_ptr<const nlohmann::json> parseFile(const std::filesystem::path& file, const std::string& label);
  // Builds the root objects of a scene document, staged (in no scene, not active yet).
  std::vector<GameObject*> buildScene(const nlohmann::json& doc, const std::string& label);
  // Builds a template's object tree, staged; references inside resolve from its root.
  GameObject& buildTemplate(const std::string& name);
  bool templateExists(const std::string& name) const;
  Engine& engine() { return engine_; }

  struct PendingRef {
    std::string path;
    std::string wanted;
    std::function<bool(GameObject&)> assign;
    std::string where;  // "object \"A/B\", component \"X\", field \"f\""
  };
  struct Context {
    std::string label;  // file name for messages
    std::vector<PendingRef> refs;
  };

 private:
  GameObject& buildObject(const nlohmann::json& j, Context& ctx, Transform* parent, const std::string& parentPath);
  void addComponent(GameObject& go, const nlohmann::json& c, Context& ctx, const std::string& objectPath);
  void resolve(Context& ctx, const std::vector<GameObject*>& roots, bool relativeToRoot);
  std::shared_ptr<const nlohmann::json> templateDocument(const std::string& name, std::string& label);

  Engine& engine_;
  SceneManager& scenes_;
  std::map<std::string, std::shared_ptr<const nlohmann::json>> templateCache_;
  int templateDepth_ = 0;
};

}  // namespace rm::engine
