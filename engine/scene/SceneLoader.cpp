#include "engine/scene/SceneLoader.h"

#include <fstream>
#include <set>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/scene/SceneManager.h"
#include "platform/UI.h"

namespace rm::engine {

using nlohmann::json;

namespace {

std::string quote(const std::string& s) { return "\"" + s + "\""; }

const char* jsonTypeName(const json& j) {
  switch (j.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "a boolean";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned: return "an integer";
    case json::value_t::number_float: return "a number";
    case json::value_t::string: return "a string";
    case json::value_t::array: return "an array";
    case json::value_t::object: return "an object";
    default: return "a value";
  }
}

// Scene data for one field, with the place it came from for messages.
class JsonFieldReader final : public FieldReader {
 public:
  JsonFieldReader(const json& value, SceneLoader::Context& ctx, std::string where, std::string field,
                  SceneLoader& loader)
      : value_(value), ctx_(ctx), where_(std::move(where)), field_(std::move(field)), loader_(loader) {}

  bool isNull() const override { return value_.is_null(); }
  bool isNumber() const override { return value_.is_number(); }
  bool isString() const override { return value_.is_string(); }
  bool isArray() const override { return value_.is_array(); }
  bool isObject() const override { return value_.is_object(); }

  int asInt() override {
    if (value_.is_number_integer()) {
      auto v = value_.get<long long>();
      if (v < INT32_MIN || v > INT32_MAX) fail("integer out of range");
      return static_cast<int>(v);
    }
    if (value_.is_number_float()) {
      double d = value_.get<double>();
      if (d == static_cast<double>(static_cast<long long>(d)) && d >= INT32_MIN && d <= INT32_MAX)
        return static_cast<int>(d);
    }
    wrong("an integer");
  }
  float asFloat() override {
    if (!value_.is_number()) wrong("a number");
    return value_.get<float>();
  }
  bool asBool() override {
    if (!value_.is_boolean()) wrong("true or false");
    return value_.get<bool>();
  }
  std::string asString() override {
    if (!value_.is_string()) wrong("a string");
    return value_.get<std::string>();
  }
  size_t arraySize() override {
    if (!value_.is_array()) wrong("an array");
    return value_.size();
  }
  void element(size_t index, const std::function<void(FieldReader&)>& read) override {
    JsonFieldReader r(value_.at(index), ctx_, where_, field_ + "[" + std::to_string(index) + "]", loader_);
    read(r);
  }
  bool member(std::string_view name, const std::function<void(FieldReader&)>& read) override {
    if (!value_.is_object()) wrong("an object");
    auto it = value_.find(std::string(name));
    if (it == value_.end()) return false;
    JsonFieldReader r(*it, ctx_, where_, field_ + "." + std::string(name), loader_);
    read(r);
    return true;
  }
  std::vector<std::string> memberNames() override {
    std::vector<std::string> out;
    if (value_.is_object())
      for (auto& [k, v] : value_.items()) out.push_back(k);
    return out;
  }
  void reference(std::string wanted, std::function<bool(GameObject&)> assign) override {
    if (!value_.is_string()) wrong("an object path (a string)");
    ctx_.refs.push_back({value_.get<std::string>(), std::move(wanted), std::move(assign), location()});
  }
  Object* asset(const std::string& kind, const std::string& name) override {
    if (kind == "material") {
      if (Material* m = loader_.engine().material(name)) return m;
      fail("no material " + quote(name) + " in materials.json");
    }
    fail("unknown asset kind " + quote(kind));
  }
  void templateName(std::function<void(const std::string&)> assign) override {
    std::string name = asString();
    if (!loader_.templateExists(name)) fail("no template " + quote(name) + " in assets/templates");
    assign(name);
  }
  [[noreturn]] void fail(const std::string& message) override {
    throw DataError(ctx_.label + ": " + location() + ": " + message);
  }

 private:
  std::string location() const { return where_ + ", field " + quote(field_); }
  [[noreturn]] void wrong(const char* expected) {
    fail(std::string("expected ") + expected + ", found " + jsonTypeName(value_));
  }
  const json& value_;
  SceneLoader::Context& ctx_;
  std::string where_;
  std::string field_;
  SceneLoader& loader_;
};

[[noreturn]] void failAt(const SceneLoader::Context& ctx, const std::string& where, const std::string& message) {
  throw DataError(ctx.label + ": " + where + ": " + message);
}

const std::set<std::string>& objectKeys() {
  static const std::set<std::string> keys{"name",     "tag",   "layer",      "active",  "position",
                                          "rotation", "scale", "components", "children", "template"};
  return keys;
}

}  // namespace

std::shared_ptr<const json> SceneLoader::parseFile(const std::filesystem::path& file, const std::string& label) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw DataError(label + ": cannot open the file");
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string text = ss.str();
  try {
    return std::make_shared<const json>(json::parse(text, nullptr, true, /*ignore_comments=*/true));
  } catch (const json::parse_error& e) {
    // Turn the byte offset into line:column for people editing the file.
    size_t line = 1, col = 1;
    for (size_t i = 0; i + 1 < e.byte && i < text.size(); ++i) {
      if (text[i] == '\n') {
        ++line;
        col = 1;
      } else {
        ++col;
      }
    }
    std::string what = e.what();
    auto pos = what.find("syntax error");
    throw DataError(label + ":" + std::to_string(line) + ":" + std::to_string(col) + ": " +
                    (pos != std::string::npos ? what.substr(pos) : what));
  }
}

std::vector<GameObject*> SceneLoader::buildScene(const json& doc, const std::string& label) {
  Context ctx{label, {}};
  std::vector<GameObject*> roots;
  try {
    if (!doc.is_object()) failAt(ctx, "top level", "expected an object with \"objects\"");
    for (auto& [k, v] : doc.items())
      if (k != "objects") failAt(ctx, "top level", "unknown key " + quote(k));
    auto it = doc.find("objects");
    if (it == doc.end() || !it->is_array()) failAt(ctx, "top level", "expected \"objects\": [...]");
    for (auto& o : *it) roots.push_back(&buildObject(o, ctx, nullptr, ""));
    resolve(ctx, roots, false);
  } catch (...) {
    for (GameObject* r : roots) scenes_.deleteStaged(*r);
    throw;
  }
  return roots;
}

bool SceneLoader::templateExists(const std::string& name) const {
  return std::filesystem::exists(engine_.assets() / "templates" / (name + ".json"));
}

std::shared_ptr<const json> SceneLoader::templateDocument(const std::string& name, std::string& label) {
  label = "templates/" + name + ".json";
  auto it = templateCache_.find(name);
  if (it != templateCache_.end()) return it->second;
  auto doc = parseFile(engine_.assets() / "templates" / (name + ".json"), label);
  templateCache_[name] = doc;
  return doc;
}

GameObject& SceneLoader::buildTemplate(const std::string& name) {
  if (templateDepth_ > 16) throw DataError("templates/" + name + ".json: templates nest too deep (a cycle?)");
  std::string label;
  auto doc = templateDocument(name, label);
  Context ctx{label, {}};
  ++templateDepth_;
  GameObject* root = nullptr;
  try {
    if (!doc->is_object() || !doc->contains("object"))
      failAt(ctx, "top level", "expected an object with \"object\": {...}");
    for (auto& [k, v] : doc->items())
      if (k != "object") failAt(ctx, "top level", "unknown key " + quote(k));
    root = &buildObject(doc->at("object"), ctx, nullptr, "");
    resolve(ctx, {root}, true);
  } catch (...) {
    --templateDepth_;
    if (root) scenes_.deleteStaged(*root);
    throw;
  }
  --templateDepth_;
  return *root;
}

GameObject& SceneLoader::buildObject(const json& j, Context& ctx, Transform* parent, const std::string& parentPath) {
  const std::string guessName = j.is_object() && j.contains("name") && j["name"].is_string()
                                    ? j["name"].get<std::string>()
                                    : std::string("?");
  const std::string path = parentPath.empty() ? guessName : parentPath + "/" + guessName;
  const std::string where = "object " + quote(path);
  if (!j.is_object()) failAt(ctx, where, "expected an object {...}");
  for (auto& [k, v] : j.items())
    if (!objectKeys().count(k)) failAt(ctx, where, "unknown key " + quote(k));

  GameObject* goPtr = nullptr;
  if (auto t = j.find("template"); t != j.end()) {
    if (!t->is_string()) failAt(ctx, where, "\"template\" must be a template name");
    const std::string tname = t->get<std::string>();
    if (!templateExists(tname)) failAt(ctx, where, "no template " + quote(tname) + " in assets/templates");
    goPtr = &buildTemplate(tname);
    if (!j.contains("name")) goPtr->setName(goPtr->name());
  } else {
    if (!j.contains("name") || !j["name"].is_string()) failAt(ctx, where, "every object needs a \"name\"");
    goPtr = &scenes_.newObject(guessName);
  }
  GameObject& go = *goPtr;
  if (parent) go.transform().setParent(parent, false);
  try {
    if (j.contains("name")) go.setName(guessName);
    if (auto it = j.find("tag"); it != j.end()) {
      if (!it->is_string()) failAt(ctx, where, "\"tag\" must be a string");
      std::string tag = it->get<std::string>();
      if (!scenes_.settings().hasTag(tag)) failAt(ctx, where, "unknown tag " + quote(tag) + " (add it to build.json)");
      go.setTag(tag);
    }
    if (auto it = j.find("layer"); it != j.end()) {
      if (!it->is_string()) failAt(ctx, where, "\"layer\" must be a layer name");
      int layer = scenes_.settings().layerFromName(it->get<std::string>());
      if (layer < 0) failAt(ctx, where, "unknown layer " + quote(it->get<std::string>()));
      go.setLayer(layer);
    }
    if (auto it = j.find("active"); it != j.end()) {
      if (!it->is_boolean()) failAt(ctx, where, "\"active\" must be true or false");
      go.setActiveSelfInternal(it->get<bool>());
    }
    auto readPose = [&](const char* key, auto apply) {
      auto it = j.find(key);
      if (it == j.end()) return;
      JsonFieldReader r(*it, ctx, where + ", component \"Transform\"", key, *this);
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
      for (auto& c : *it) buildObject(c, ctx, &go.transform(), path);
    }
  } catch (...) {
    if (!parent) scenes_.deleteStaged(go);  // children hang off a parent that the caller deletes
    throw;
  }
  return go;
}

void SceneLoader::addComponent(GameObject& go, const json& c, Context& ctx, const std::string& objectPath) {
  const std::string where = "object " + quote(objectPath);
  if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
    failAt(ctx, where, "each component needs a \"type\"");
  const std::string typeName = c["type"].get<std::string>();
  const std::string cwhere = where + ", component " + quote(typeName);
  if (typeName == "Transform") failAt(ctx, cwhere, "set the pose with the object's position, rotation and scale");
  const ComponentType* type = ComponentRegistry::instance().find(typeName);
  if (!type) failAt(ctx, cwhere, "unknown component type " + quote(typeName));
  std::unique_ptr<Component> comp = type->create();
  comp->setTypeInternal(type);
  Component& ref = *comp;
  ref.attachInternal(&go);
  for (auto& [k, v] : c.items()) {
    if (k == "type") continue;
    if (k == "enabled") {
      if (!v.is_boolean()) failAt(ctx, cwhere + ", field \"enabled\"", "expected true or false");
      ref.setEnabledInternal(v.get<bool>());
      continue;
    }
    const FieldDesc* f = type->field(k);
    if (!f) failAt(ctx, cwhere, "unknown field " + quote(k));
    JsonFieldReader r(v, ctx, cwhere, k, *this);
    f->read(ref, r);
  }
  go.attach(std::move(comp));
}

void SceneLoader::resolve(Context& ctx, const std::vector<GameObject*>& roots, bool relativeToRoot) {
  for (auto& ref : ctx.refs) {
    GameObject* target = nullptr;
    if (relativeToRoot) {
      Transform* t = roots.front()->transform().find(ref.path.empty() ? "." : ref.path);
      target = t ? &t->gameObject() : nullptr;
    } else {
      std::string_view p = ref.path;
      size_t slash = p.find('/');
      std::string_view first = p.substr(0, slash);
      for (GameObject* r : roots)
        if (r->name() == first) {
          if (slash == std::string_view::npos) {
            target = r;
          } else if (Transform* t = r->transform().find(p.substr(slash + 1))) {
            target = &t->gameObject();
          }
          if (target) break;
        }
    }
    if (!target) throw DataError(ctx.label + ": " + ref.where + ": no object at path " + quote(ref.path));
    if (!ref.assign(*target))
      throw DataError(ctx.label + ": " + ref.where + ": object " + quote(ref.path) + " lacks " + ref.wanted);
  }
  ctx.refs.clear();
}

}  // namespace rm::engine
