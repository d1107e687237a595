// Template instances: names to files, the chain of open templates, and overrides of an instance's parts.
#include <algorithm>

#include "engine/core/Access.h"
#include "engine/core/Engine.h"
#include "engine/scene/GltfImport.h"
#include "engine/scene/JsonFieldReader.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/ObjectIndex.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"

namespace rm::engine {

using nlohmann::json;

// The empty check comes first because front() and back() need at least one character. Dots and
// slashes pass the character loop, so the later searches judge how they are combined: "a/../b" and
// even "a..b" fail on "..", while "props/" and "a//b" fail as an empty folder name.
std::string SceneLoader::templateNameProblem(const std::string& name) {
  auto problem = [&name](const char* what) { return "bad template name " + inQuotes(name) + ": " + what; };
  if (name.empty()) return problem("it is empty");
  if (name.front() == '/') return problem("names are relative to assets/templates (no leading \"/\")");
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
              c == '-' || c == '.' || c == '/';
    if (!ok) return problem("use letters, digits, \"_\", \"-\", \".\" and \"/\" only");
  }
  if (name.find("..") != std::string::npos) return problem("\"..\" is not allowed");
  if (name.back() == '/' || name.find("//") != std::string::npos) return problem("empty folder name");
  return {};
}

std::filesystem::path SceneLoader::templateFile(const std::string& name) const {
  // A model name already carries its file extension, while other names get ".json" appended.
  if (gltf::isModelName(name)) return engine_.assets() / "templates" / name;
  return engine_.assets() / "templates" / (name + ".json");
}

// The name is checked before it can become a path. A cached document counts as existing without a
// look at the disk, and the error_code overload turns a file system error into false instead of an
// exception.
bool SceneLoader::templateExists(const std::string& name) const {
  if (!templateNameProblem(name).empty()) return false;
  if (templateCache_.count(name)) return true;
  std::error_code ec;
  return std::filesystem::is_regular_file(templateFile(name), ec);
}

// The label is filled in before the cache lookup, so callers get it on a hit too. A document
// enters the cache only after it was read without throwing, so a failed file is read again on the
// next request.
std::shared_ptr<const json> SceneLoader::templateDocument(const std::string& name, std::string& label) {
  const bool model = gltf::isModelName(name);
  label = "templates/" + name + (model ? "" : ".json");
  auto it = templateCache_.find(name);
  if (it != templateCache_.end()) return it->second;
  auto doc = model ? std::make_shared<const json>(gltf::importTemplate(
                         templateFile(name), name, label, engine_.material("Paint") ? "Paint" : ""))
                   : parseJsonFile(templateFile(name), label);
  templateCache_[name] = doc;
  return doc;
}

// Marking `outer` as a template makes stageTemplate leave the '/' paths in outer.sceneRefs, from
// where they move to the result for the caller to resolve.
SceneLoader::StagedTemplate SceneLoader::buildTemplate(const std::string& name) {
  LoadContext outer{"templates/" + name + ".json", true, {}, {}};
  if (std::string problem = templateNameProblem(name); !problem.empty()) throw DataError(problem);
  if (!templateExists(name)) throw DataError("no template " + inQuotes(name) + " in assets/templates");
  std::vector<std::string> saved;
  // The nested build starts with an empty chain. If "a" were still listed as open, building "a"
  // from such a callback would be reported as a template including itself. Both exits below put
  // the saved chain back.
  saved.swap(templateChain_);  // code may instantiate from inside a loader callback
  StagedTemplate out;
  try {
    out.root = &stageTemplate(name, outer, "template " + inQuotes(name), "", 1);
  } catch (...) {
    templateChain_ = std::move(saved);
    throw;
  }
  templateChain_ = std::move(saved);
  out.sceneRefs = std::move(outer.sceneRefs);
  return out;
}

// Checks the request against `outer`, then builds in a context of its own, so the root it returns
// has its inner references resolved before the caller applies overrides. On success the caller
// takes charge of the staged root.
GameObject& SceneLoader::stageTemplate(const std::string& name, LoadContext& outer, const std::string& where,
                                       const std::string& instancePath, int depth) {
  auto here = [&] { return where + " (template " + inQuotes(name) + ")"; };
  if (std::string problem = templateNameProblem(name); !problem.empty()) failAt(outer, here(), problem);
  // The message starts at the first occurrence of the name, leaving out the templates that merely
  // led there: with s, a and b open, asking for a again gives "a -> b -> a".
  if (std::find(templateChain_.begin(), templateChain_.end(), name) != templateChain_.end()) {
    std::string chain;
    for (auto it = std::find(templateChain_.begin(), templateChain_.end(), name); it != templateChain_.end();
         ++it)
      chain += *it + " -> ";
    failAt(outer, here(), "template " + inQuotes(name) + " includes itself: " + chain + name);
  }
  // Tested before the push, so no more than kMaxTemplateDepth templates are open at once.
  if (templateChain_.size() >= static_cast<size_t>(kMaxTemplateDepth))
    failAt(outer, here(), "templates nest deeper than " + std::to_string(kMaxTemplateDepth) + " levels");
  if (!templateExists(name)) failAt(outer, where, "no template " + inQuotes(name) + " in assets/templates");

  std::string label;
  auto doc = templateDocument(name, label);
  // Fresh lists keep the references of the file being built around this one out of resolveBelow,
  // and errors in the body carry this template's label.
  LoadContext ctx{label, true, {}, {}};
  templateChain_.push_back(name);
  GameObject* root = nullptr;
  try {
    if (!doc->is_object() || !doc->contains("object"))
      failAt(ctx, "top level", "expected an object with \"object\": {...}");
    for (auto& [k, v] : doc->items())
      if (k != "object") failAt(ctx, "top level", "unknown key " + inQuotes(k));
    root = &buildObject(doc->at("object"), ctx, nullptr, "", depth);
    resolveBelow(ctx.refs, *root);
  } catch (const DataError& e) {
    // Every exit must pop the name, or a later use of the same template would look like a cycle.
    // `root` is set only once buildObject has returned, so the deletion here serves a failure in
    // resolveBelow.
    templateChain_.pop_back();
    if (root) scenes_.deleteStaged(*root);
    // A mistake inside a template also names the instance of the scene file that brought it in.
    const std::string what = e.what();
    // Errors pass unchanged through nested templates, and the suffix is added at the level where
    // `outer` is the scene file. If a scene places t1 and t1 contains a broken t2, the message
    // names t2's file and then the instance of t1.
    if (!outer.isTemplate && !instancePath.empty() && what.rfind(outer.label + ":", 0) != 0)
      throw DataError(what + " (instance " + inQuotes(instancePath) + " in " + outer.label + ")");
    throw;
  } catch (...) {
    templateChain_.pop_back();
    if (root) scenes_.deleteStaged(*root);
    throw;
  }
  templateChain_.pop_back();
  // Paths from the scene's roots wait for the file that places this instance.
  auto& up = outer.isTemplate ? outer.sceneRefs : outer.refs;
  for (PendingRef& r : ctx.sceneRefs) {
    // Each level with an instance path overwrites this text, so the outermost placement is the one
    // finally named.
    if (!instancePath.empty()) r.instance = inQuotes(instancePath) + " in " + outer.label;
    up.push_back(std::move(r));
  }
  return *root;
}

// Entries apply in list order, and each path is looked up when its turn comes, so a later entry
// can replace an earlier value or address a child that an earlier entry added.
void SceneLoader::applyOverrides(GameObject& instance, const json& list, LoadContext& ctx,
                                 const std::string& where, const std::string& instancePath, int depth,
                                 RefMarks marks) {
  if (!list.is_array()) failAt(ctx, where, "\"overrides\" must be an array of entries");
  for (const json& entry : list) {
    if (!entry.is_object()) failAt(ctx, where, "each override is an object {\"path\", \"type\", ...}");
    std::string path = ".";
    if (auto p = entry.find("path"); p != entry.end()) {
      if (!p->is_string()) failAt(ctx, where, "an override's \"path\" is a string");
      path = p->get<std::string>();
    }
    const std::string owhere = where + ", override " + inQuotes(path);
    if (!path.empty() && path[0] == '/') failAt(ctx, owhere, "override paths are relative to the instance");
    Transform* part = instance.transform().find(path.empty() ? "." : path);
    if (!part) failAt(ctx, owhere, "no object at this path in the instance");
    // Depth counts on from the instance: with the instance at 3, its part "Arm/Hand" is at 5.
    int partDepth = depth;
    for (Transform* t = part; t != &instance.transform(); t = t->parent()) ++partDepth;
    if (entry.contains("type")) {
      overrideComponent(part->gameObject(), entry, ctx, owhere, marks);
    } else {
      std::string partPath = instancePath;
      // Walking upwards yields the names last to first, so each goes in right after the instance
      // path: "Tank" becomes "Tank/Gun", then "Tank/Turret/Gun".
      for (Transform* t = part; t != &instance.transform(); t = t->parent())
        partPath.insert(instancePath.size(), "/" + t->gameObject().name());
      overrideObject(part->gameObject(), entry, ctx, owhere, partPath, partDepth);
    }
  }
}

// The entry must contain "type", as applyOverrides has checked: operator[] on a const json does
// not create a missing key.
void SceneLoader::overrideComponent(GameObject& part, const json& entry, LoadContext& ctx,
                                    const std::string& where, RefMarks marks) {
  if (!entry["type"].is_string()) failAt(ctx, where, "\"type\" must be a component type name");
  const std::string typeName = entry["type"].get<std::string>();
  std::string cwhere = where + ", component " + inQuotes(typeName);
  const ComponentType* type = ComponentRegistry::instance().find(typeName);
  if (!type) failAt(ctx, cwhere, "unknown component type " + inQuotes(typeName));
  int index = 0;
  if (auto it = entry.find("index"); it != entry.end()) {
    // The range is checked on the wide integer, before the cast to int could cut it down.
    if (!it->is_number_integer() || it->get<long long>() < 0 || it->get<long long>() > 1000)
      failAt(ctx, cwhere, "\"index\" is a component number from 0");
    index = static_cast<int>(it->get<long long>());
  }
  Component* target = nullptr;
  int seen = 0;
  // `seen` advances only on components of the requested type. With types A, B, A, index 1 for A
  // picks the third component.
  for (auto& c : part.components())
    if (c->type() == type && seen++ == index) {
      target = c.get();
      break;
    }
  if (!target)
    failAt(ctx, cwhere,
           index == 0
               ? "that part has no " + typeName + " component"
               : "that part has no " + typeName + " component number " + std::to_string(index) + " (from 0)");
  if (index > 0) cwhere += " [" + std::to_string(index) + "]";
  // A field set here replaces what the template wrote, references it was still waiting for included.
  auto setField = [&](const std::string& name, const json& value) {
    if (name == "enabled") {
      if (!value.is_boolean()) failAt(ctx, cwhere + ", field \"enabled\"", "expected true or false");
      Access::initEnabled(*target, value.get<bool>());
      return;
    }
    const FieldDesc* f = type->field(name);
    if (!f) failAt(ctx, cwhere + ", field " + inQuotes(name), "unknown field");
    // Both lists are searched because a nested template's '/' paths land in `refs` under a scene
    // file and in `sceneRefs` under a template. Starting at the marks skips entries older than
    // this instance. This must run before the read below, or a reference queued by the new value
    // would be cancelled along with the old one.
    for (size_t i = marks.refs; i < ctx.refs.size(); ++i)
      if (ctx.refs[i].owner == target && ctx.refs[i].field == name) ctx.refs[i].assign = nullptr;
    for (size_t i = marks.sceneRefs; i < ctx.sceneRefs.size(); ++i)
      if (ctx.sceneRefs[i].owner == target && ctx.sceneRefs[i].field == name)
        ctx.sceneRefs[i].assign = nullptr;
    JsonFieldReader r(value, ctx, cwhere, name, *this, target);
    f->read(*target, r);
  };
  for (auto& [k, v] : entry.items()) {
    if (k == "path" || k == "type" || k == "index") continue;
    if (k == "fields") {  // for fields named like the entry's own keys ("path", "index")
      if (!v.is_object()) failAt(ctx, cwhere, "\"fields\" is an object of field values");
      for (auto& [fk, fv] : v.items()) setField(fk, fv);
      continue;
    }
    setField(k, v);
  }
}

void SceneLoader::overrideObject(GameObject& part, const json& entry, LoadContext& ctx,
                                 const std::string& where, const std::string& partPath, int depth) {
  static const char* const keys[] = {"path",     "active", "tag",        "layer",   "position",
                                     "rotation", "scale",  "components", "children"};
  // All keys are checked before anything is applied, so an unknown one leaves the part untouched.
  // "path" is listed because the entry itself carries it; "name" is not, so an override cannot
  // rename a part.
  for (auto& [k, v] : entry.items())
    if (std::find(std::begin(keys), std::end(keys), k) == std::end(keys))
      failAt(ctx, where, "unknown key " + inQuotes(k) + " (an entry without \"type\" overrides the object)");
  applyObjectKeys(part, entry, ctx, where, partPath, depth);
}

}  // namespace rm::engine
