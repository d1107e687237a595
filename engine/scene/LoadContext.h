// What the loader carries while it builds the objects of one file (a scene or a template).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Objects.h"

namespace rm::engine {

// An object path read from a field, filled in once every object of its file exists.
struct PendingRef {
  std::string path;  // as written; "/A/B" names an object of the scene the objects land in
  std::string wanted;
  std::function<bool(GameObject&)> assign;  // empty once an override has replaced the field
  std::string label;                        // the file the path was written in
  std::string where;                        // "object \"A/B\", component \"X\", field \"f\""
  std::string instance;                     // for '/' paths of templates: the instance in the scene file
  const Component* owner = nullptr;         // the component whose field `field` this fills
  std::string field;
};

struct LoadContext {
  std::string label;  // file name for messages: "scenes/S.json", "templates/ui/Button.json"
  bool isTemplate = false;
  std::vector<PendingRef> refs;       // resolved from the file's roots (a template's: from its root)
  std::vector<PendingRef> sceneRefs;  // '/' paths written in templates: resolved by the final scene
  std::vector<PendingRef>& listFor(const std::string& path) {
    return isTemplate && !path.empty() && path[0] == '/' ? sceneRefs : refs;
  }
};

// The deepest object tree a file may build (a root is depth 1). Scenes nest a handful of levels; the
// limit keeps a runaway or hostile file from exhausting the stack in the loader and the engine.
inline constexpr int kMaxObjectDepth = 100;
// The most templates that may be open inside one another.
inline constexpr int kMaxTemplateDepth = 32;

}  // namespace rm::engine
