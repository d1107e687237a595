/*
 * Turns the object paths collected during loading into objects and hands each one to its
 * reference's assign callback. Each resolve function makes one ObjectIndex for its whole list,
 * goes through the references in order and clears the list at the end; a failure throws first and
 * leaves the list uncleared. The index keys on views of the objects' names, so objects must not be
 * renamed, moved or destroyed while it is in use.
 */
#include "engine/scene/ObjectIndex.h"

#include "platform/Registry.h"

namespace rm::engine {

namespace {
// Below this many children a plain scan is cheaper than building a table.
constexpr size_t kIndexedChildren = 8;

std::string quote(const std::string& s) { return "\"" + s + "\""; }

// A false result from the callback means the object exists but lacks what the field wanted.
void assign(PendingRef& ref, GameObject* target) {
  std::string suffix = ref.instance.empty() ? "" : " (instance " + ref.instance + ")";
  if (!target)
    throw DataError(ref.label + ": " + ref.where + ": no object at path " + quote(ref.path) + suffix);
  if (!ref.assign(*target))
    throw DataError(ref.label + ": " + ref.where + ": object " + quote(ref.path) + " lacks " + ref.wanted +
                    suffix);
}
}  // namespace

ObjectIndex::ObjectIndex(const std::vector<GameObject*>& roots) {
  for (GameObject* r : roots) roots_[r->name()].push_back(r);
}

Transform* ObjectIndex::child(Transform& parent, std::string_view name) {
  const auto& list = parent.children();
  if (list.size() < kIndexedChildren) {
    for (Transform* c : list)
      if (c->gameObject().name() == name) return c;
    return nullptr;
  }
  // Filled on the first search of this parent and not refreshed later. try_emplace keeps the first
  // child of a name, matching the scan above.
  auto [it, fresh] = children_.try_emplace(&parent);
  if (fresh)
    for (Transform* c : list) it->second.try_emplace(c->gameObject().name(), c);
  auto found = it->second.find(name);
  return found == it->second.end() ? nullptr : found->second;
}

GameObject* ObjectIndex::below(GameObject& base, std::string_view path) {
  Transform* cur = &base.transform();
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    Transform* next = part == "." ? cur : child(*cur, part);
    if (!next) return nullptr;
    cur = next;
    // Needed to end the walk: npos + 1 wraps to 0, so remove_prefix would remove nothing and the
    // last part would be searched again.
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return &cur->gameObject();
}

GameObject* ObjectIndex::fromRoots(std::string_view path) {
  if (!path.empty() && path[0] == '/') path.remove_prefix(1);
  size_t slash = path.find('/');
  auto it = roots_.find(path.substr(0, slash));
  if (it == roots_.end()) return nullptr;
  // Roots that share a name are tried in order, but below a root only the first child of a name is
  // followed.
  for (GameObject* r : it->second) {
    if (slash == std::string_view::npos) return r;
    if (GameObject* g = below(*r, path.substr(slash + 1))) return g;
  }
  return nullptr;
}

void resolveFromRoots(std::vector<PendingRef>& refs, const std::vector<GameObject*>& roots) {
  ObjectIndex index(roots);
  for (PendingRef& ref : refs)
    if (ref.assign) assign(ref, index.fromRoots(ref.path));
  refs.clear();
}

void resolveBelow(std::vector<PendingRef>& refs, GameObject& root) {
  ObjectIndex index({});
  for (PendingRef& ref : refs)
    if (ref.assign) assign(ref, index.below(root, ref.path.empty() ? "." : ref.path));
  refs.clear();
}

}  // namespace rm::engine
