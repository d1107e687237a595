// Builds scene objects from scene and template files (JSON with comments).
//
// Everything is checked before a scene starts: syntax, unknown keys, behaviours, fields and bound
// operations, value types, tags, layers, templates, overrides and dangling references. A failure
// throws DataError with one line naming the file, object path, component and field.
//
// The work is split over a few files: this one builds objects and components, TemplateInstances.cpp
// turns template names into staged objects and applies overrides, JsonFieldReader hands values to
// fields and ObjectIndex resolves the object paths once a file's objects exist.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/scene/LoadContext.h"
#include "platform/Objects.h"
#include "platform/Registry.h"

namespace rm::engine {

class Engine;
class SceneManager;

class SceneLoader {
 public:
  SceneLoader(Engine& engine, SceneManager& scenes) : engine_(engine), scenes_(scenes) {}

  // Parses a file; syntax errors and numbers out of range name the line and column.
  static std::shared_ptr<const nlohmann::json> parseFile(const std::filesystem::path& file,
                                                         const std::string& label);
  // Builds the root objects of a scene document, staged (in no scene, not active yet).
  std::vector<GameObject*> buildScene(const nlohmann::json& doc, const std::string& label);

  // A template built for code that places it at run time: staged, references inside resolved from its
  // root, except the '/' paths, which name objects of the scene it lands in and wait in `sceneRefs`.
  struct StagedTemplate {
    GameObject* root = nullptr;
    std::vector<PendingRef> sceneRefs;
  };
  StagedTemplate buildTemplate(const std::string& name);

  bool templateExists(const std::string& name) const;
  // Why a template name is not acceptable ("../x", "/x", "a b"), or an empty string.
  static std::string templateNameProblem(const std::string& name);
  Engine& engine() { return engine_; }

 private:
  // Where an instance's references started in its file's lists; overrides drop the ones they replace.
  struct RefMarks {
    size_t refs = 0;
    size_t sceneRefs = 0;
  };

  GameObject& buildObject(const nlohmann::json& j, LoadContext& ctx, Transform* parent,
                          const std::string& parentPath, int depth);
  // The object's own keys: tag, layer, active, pose, then added components and children.
  void applyObjectKeys(GameObject& go, const nlohmann::json& j, LoadContext& ctx, const std::string& where,
                       const std::string& path, int depth);
  void addComponent(GameObject& go, const nlohmann::json& c, LoadContext& ctx, const std::string& objectPath);

  // The one place a template name becomes a staged root object (built, overrides of nested instances
  // applied, its own references resolved); its '/' paths move to `outer`.
  GameObject& stageTemplate(const std::string& name, LoadContext& outer, const std::string& where,
                            const std::string& instancePath, int depth);
  GameObject& buildTemplateRoot(const std::string& name, LoadContext& ctx, const std::string& where,
                                int depth);
  void applyOverrides(GameObject& instance, const nlohmann::json& list, LoadContext& ctx,
                      const std::string& where, const std::string& instancePath, int depth, RefMarks marks);
  void overrideComponent(GameObject& part, const nlohmann::json& entry, LoadContext& ctx,
                         const std::string& where, RefMarks marks);
  void overrideObject(GameObject& part, const nlohmann::json& entry, LoadContext& ctx,
                      const std::string& where, const std::string& partPath, int depth);
  std::filesystem::path templateFile(const std::string& name) const;
  std::shared_ptr<const nlohmann::json> templateDocument(const std::string& name, std::string& label);

  Engine& engine_;
  SceneManager& scenes_;
  std::map<std::string, std::shared_ptr<const nlohmann::json>> templateCache_;
  std::vector<std::string> templateChain_;  // templates being built, outermost first
};

[[noreturn]] void failAt(const LoadContext& ctx, const std::string& where, const std::string& message);
std::string inQuotes(const std::string& s);

}  // namespace rm::engine
