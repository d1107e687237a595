/*
 * Builds a tree of objects from parsed scene JSON. buildScene checks the top level and calls
 * buildObject for each root; that creates the object or stages a template, and applyObjectKeys
 * then sets its properties, adds components and recurses into children. Object paths read from
 * fields gather in the LoadContext shared by the whole file and are resolved only after the last
 * root is built. Problems in the data throw DataError, and the staged objects are deleted on the
 * way out, so a scene is returned whole or not at all.
 */
#include "engine/scene/SceneLoader.h"

#include <string_view>

#include "engine/core/Access.h"
#include "engine/core/Engine.h"
#include "engine/scene/JsonFieldReader.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/ObjectIndex.h"
#include "engine/scene/SceneManager.h"

namespace rm::engine {

using nlohmann::json;

std::string inQuotes(const std::string& s) { return "\"" + s + "\""; }

// Always throws. Callers rely on that and use the checked value on the next line without an else.
void failAt(const LoadContext& ctx, const std::string& where, const std::string& message) {
  throw DataError(ctx.label + ": " + where + ": " + message);
}

namespace {

// A new object key must be added to this list as well as to the code that reads it, or buildObject
// refuses it as unknown.
bool isObjectKey(std::string_view k) {
  static constexpr std::string_view keys[] = {"name",     "tag",      "layer",    "active",
                                              "position", "rotation", "scale",    "components",
                                              "children", "template", "overrides"};
  for (std::string_view key : keys)
    if (k == key) return true;
  return false;
}

}  // namespace

std::shared_ptr<const json> SceneLoader::parseFile(const std::filesystem::path& file,
                                                   const std::string& label) {
  return parseJsonFile(file, label);
}

std::vector<GameObject*> SceneLoader::buildScene(const json& doc, const std::string& label) {
  // Not a template, so listFor puts paths that begin with '/' in refs too.
  LoadContext ctx{label, false, {}, {}};
  std::vector<GameObject*> roots;
  try {
    if (!doc.is_object()) failAt(ctx, "top level", "expected an object with \"objects\"");
    for (auto& [k, v] : doc.items())
      if (k != "objects") failAt(ctx, "top level", "unknown key " + inQuotes(k));
    auto it = doc.find("objects");
    if (it == doc.end() || !it->is_array()) failAt(ctx, "top level", "expected \"objects\": [...]");
    // With the space reserved, push_back cannot fail to allocate after an object has been built,
    // which would leave that object out of the cleanup below.
    roots.reserve(it->size());
    for (auto& o : *it) roots.push_back(&buildObject(o, ctx, nullptr, "", 1));
    // Must wait for the last root: a field may name an object that appears later in the file.
    resolveFromRoots(ctx.refs, roots);
  } catch (...) {
    // Holds only finished roots; one that failed while its keys were applied has already been
    // deleted by buildObject.
    for (GameObject* r : roots) scenes_.deleteStaged(*r);
    throw;
  }
  return roots;
}

GameObject& SceneLoader::buildObject(const json& j, LoadContext& ctx, Transform* parent,
                                     const std::string& parentPath, int depth) {
  // The name is looked up before anything is checked so that errors can say where they are: a
  // nameless child of "A" is reported as "A/?".
  const bool named = j.is_object() && j.contains("name") && j["name"].is_string();
  const std::string guessName = named ? j["name"].get<std::string>() : std::string("?");
  std::string path = parentPath.empty() ? guessName : parentPath + "/" + guessName;
  std::string where = "object " + inQuotes(path);
  // Tested before anything is created or recursed into. Roots have depth 1, so an object at depth
  // 101 is refused.
  if (depth > kMaxObjectDepth)
    failAt(ctx, where, "objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
  if (!j.is_object()) failAt(ctx, where, "expected an object {...}");
  for (auto& [k, v] : j.items())
    if (!isObjectKey(k)) failAt(ctx, where, "unknown key " + inQuotes(k));

  GameObject* goPtr = nullptr;
  // Taken before the template is staged, so references added to these lists from here on lie
  // behind the marks, and applyOverrides can tell them from earlier ones.
  RefMarks marks{ctx.refs.size(), ctx.sceneRefs.size()};
  auto t = j.find("template");
  if (t != j.end()) {
    if (!t->is_string()) failAt(ctx, where, "\"template\" must be a template name");
    const std::string tname = t->get<std::string>();
    goPtr = &stageTemplate(tname, ctx, where, path, depth);
    // An instance without its own name keeps the template root's name, and the path has to follow
    // it for the messages of its children.
    if (!named) {
      path = parentPath.empty() ? goPtr->name() : parentPath + "/" + goPtr->name();
      where = "object " + inQuotes(path);
    }
    where += " (template " + inQuotes(tname) + ")";
  } else {
    if (!named) failAt(ctx, where, "every object needs a \"name\"");
    if (j.contains("overrides"))
      failAt(ctx, where, "\"overrides\" apply to a template instance (add \"template\")");
    goPtr = &scenes_.newObject(guessName);
  }
  GameObject& go = *goPtr;
  // Attached before its keys are read, so when one of them fails, deleting the topmost object
  // removes this one too.
  if (parent) go.transform().setParent(parent, false);
  try {
    if (named) go.setName(guessName);
    applyObjectKeys(go, j, ctx, where, path, depth);
    // Overrides come after the object's own keys, so they also see the components and children
    // added by those keys.
    if (auto it = j.find("overrides"); it != j.end()) applyOverrides(go, *it, ctx, where, path, depth, marks);
  } catch (...) {
    if (!parent) scenes_.deleteStaged(go);  // children hang off a parent that the caller deletes
    throw;
  }
  return go;
}

// Applies only the keys present, so a template instance keeps the template's value for the rest.
// The order is the one written here, not the file's.
void SceneLoader::applyObjectKeys(GameObject& go, const json& j, LoadContext& ctx, const std::string& where,
                                  const std::string& path, int depth) {
  if (auto it = j.find("tag"); it != j.end()) {
    if (!it->is_string()) failAt(ctx, where, "\"tag\" must be a string");
    std::string tag = it->get<std::string>();
    if (!scenes_.settings().hasTag(tag))
      failAt(ctx, where, "unknown tag " + inQuotes(tag) + " (add it to build.json)");
    go.setTag(tag);
  }
  if (auto it = j.find("layer"); it != j.end()) {
    if (!it->is_string()) failAt(ctx, where, "\"layer\" must be a layer name");
    int layer = scenes_.settings().layerFromName(it->get<std::string>());
    // A negative number is how layerFromName reports an unknown name.
    if (layer < 0) failAt(ctx, where, "unknown layer " + inQuotes(it->get<std::string>()));
    go.setLayer(layer);
  }
  if (auto it = j.find("active"); it != j.end()) {
    if (!it->is_boolean()) failAt(ctx, where, "\"active\" must be true or false");
    Access::setActiveSelf(go, it->get<bool>());
  }
  // Errors name a "Transform" component although the key sits on the object itself. `apply` runs
  // at once, while the reader and the poseWhere it refers to are still alive.
  auto readPose = [&](const char* key, auto apply) {
    auto it = j.find(key);
    if (it == j.end()) return;
    const std::string poseWhere = where + ", component \"Transform\"";
    JsonFieldReader r(*it, ctx, poseWhere, key, *this);
    apply(r);
  };
  readPose("position", [&](FieldReader& r) {
    Vec3 v;
    FieldCodec<Vec3>::read(r, v);
    go.transform().setLocalPosition(v);
  });
  readPose("rotation", [&](FieldReader& r) {
    Quat q;
    FieldCodec<Quat>::read(r, q);
    go.transform().setLocalRotation(q);
  });
  readPose("scale", [&](FieldReader& r) {
    Vec3 v;
    FieldCodec<Vec3>::read(r, v);
    go.transform().setLocalScale(v);
  });
  if (auto it = j.find("components"); it != j.end()) {
    if (!it->is_array()) failAt(ctx, where, "\"components\" must be an array");
    for (auto& c : *it) addComponent(go, c, ctx, path);
  }
  if (auto it = j.find("children"); it != j.end()) {
    if (!it->is_array()) failAt(ctx, where, "\"children\" must be an array");
    // The result can be dropped: the child is already parented to `go` and is deleted with it if a
    // later step fails.
    for (auto& c : *it) buildObject(c, ctx, &go.transform(), path, depth + 1);
  }
}

// Creates one component from its "type" and fills it field by field. The unique_ptr owns it until
// attach, so an error in a field destroys it before it joins the object.
void SceneLoader::addComponent(GameObject& go, const json& c, LoadContext& ctx,
                               const std::string& objectPath) {
  auto typeIt = c.is_object() ? c.find("type") : c.end();
  if (!c.is_object() || typeIt == c.end() || !typeIt->is_string())
    failAt(ctx, "object " + inQuotes(objectPath), "each component needs a \"type\"");
  const std::string& typeName = typeIt->get_ref<const std::string&>();
  const std::string cwhere = "object " + inQuotes(objectPath) + ", component " + inQuotes(typeName);
  if (typeName == "Transform")
    failAt(ctx, cwhere, "set the pose with the object's position, rotation and scale");
  const ComponentType* type = ComponentRegistry::instance().find(typeName);
  if (!type) failAt(ctx, cwhere, "unknown component type " + inQuotes(typeName));
  std::unique_ptr<Component> comp = type->create();
  // Type and owner are set before the fields are read, because the reader below is given this
  // component as the owner of the references it meets.
  Access::setType(*comp, type);
  Component& ref = *comp;
  Access::setOwner(ref, &go);
  for (auto& [k, v] : c.items()) {
    if (k == "type") continue;
    // Handled ahead of the field lookup, so "enabled" works for each type without an entry in its
    // table.
    if (k == "enabled") {
      if (!v.is_boolean()) failAt(ctx, cwhere + ", field \"enabled\"", "expected true or false");
      Access::initEnabled(ref, v.get<bool>());
      continue;
    }
    const FieldDesc* f = type->field(k);
    if (!f) failAt(ctx, cwhere, "unknown field " + inQuotes(k));
    JsonFieldReader r(v, ctx, cwhere, k, *this, &ref);
    f->read(ref, r);
  }
  go.attach(std::move(comp));
}

}  // namespace rm::engine
