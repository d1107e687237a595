// Finds objects by path while a file's references resolve, in time linear in the number of lookups:
// roots and wide child lists are indexed by name once instead of searched for every reference.
#pragma once

#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/scene/LoadContext.h"

namespace rm::engine {

class ObjectIndex {
 public:
  // Paths start at these roots ("A/B": the first root named A that has a child B).
  explicit ObjectIndex(const std::vector<GameObject*>& roots);

  // "A/B/C" (or "/A/B/C") from the roots.
  GameObject* fromRoots(std::string_view path);
  // "B/C" below `base`; "." and "" are `base` itself. Same rules as Transform::find.
  GameObject* below(GameObject& base, std::string_view path);

 private:
  Transform* child(Transform& parent, std::string_view name);

  std::unordered_map<std::string_view, std::vector<GameObject*>> roots_;
  // Children by name (the first of a name), built for a parent the first time it is searched.
  std::unordered_map<const Transform*, std::unordered_map<std::string_view, Transform*>> children_;
};

// Fills every pending reference; the first that fails throws DataError naming its file and field.
// Scene mode looks paths up from the roots; template mode below the single root.
void resolveFromRoots(std::vector<PendingRef>& refs, const std::vector<GameObject*>& roots);
void resolveBelow(std::vector<PendingRef>& refs, GameObject& root);

}  // namespace rm::engine
