#include "engine/scene/SceneManager.h"

#include <algorithm>

#include "engine/core/Access.h"
#include "engine/core/Engine.h"
#include "engine/scene/ObjectIndex.h"

namespace rm::engine {

SceneManager::SceneManager(Engine& engine) : engine_(engine), loader_(engine, *this) {
  // A bad settings file stops the run before any scene (the runner exits with status 2).
  settingsError_ = BuildSettings::read(engine.assets() / "build.json", settings_);
  if (!settingsError_.empty()) engine.log().error(settingsError_);
  if (std::string error = engine.loadMaterials(); !error.empty()) {
    engine.log().error(error);
    if (settingsError_.empty()) settingsError_ = error;
  }
  for (auto& [button, keys] : settings_.buttons)
    for (auto& key : keys) engine.input().mapButton(button, key);
  active_ = std::make_unique<Scene>("(none)", -1);
  persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", -1);
}

SceneManager::~SceneManager() = default;

std::string SceneManager::sceneNameAt(int buildIndex) const {
  if (buildIndex < 0 || buildIndex >= sceneCountInBuild()) return {};
  return settings_.scenes[static_cast<size_t>(buildIndex)];
}

int SceneManager::requireScene(std::string_view name, const char* how) {
  int index = settings_.sceneIndex(name);
  if (index < 0) {
    std::string msg = std::string("scenes: cannot ") + how + " \"" + std::string(name) +
                      "\": it is not in the build list (names match exactly, case included)";
    engine_.log().error(msg);
    throw EngineError(msg);
  }
  return index;
}

std::optional<SceneManager::PendingLoad> SceneManager::prepare(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= sceneCountInBuild()) {
    std::string msg = "scenes: build index " + std::to_string(buildIndex) +
                      " is outside the build list (0.." + std::to_string(sceneCountInBuild() - 1) + ")";
    engine_.log().error(msg);
    throw EngineError(msg);
  }
  const std::string& name = settings_.scenes[static_cast<size_t>(buildIndex)];
  const std::string label = "scenes/" + name + ".json";
  try {
    auto doc = SceneLoader::parseFile(engine_.assets() / "scenes" / (name + ".json"), label);
    return PendingLoad{name, buildIndex, doc, nullptr, 0};
  } catch (const DataError& e) {
    engine_.log().error(e.what());
    throw;
  }
}

void SceneManager::load(std::string_view name) { load(requireScene(name, "load")); }

void SceneManager::load(int buildIndex) {
  pending_ = prepare(buildIndex);  // switched in at the end of this frame
}

std::shared_ptr<LoadOperation> SceneManager::loadAsync(std::string_view name) {
  return loadAsync(requireScene(name, "load"));
}

std::shared_ptr<LoadOperation> SceneManager::loadAsync(int buildIndex) {
  pending_ = prepare(buildIndex);
  pending_->operation = std::make_shared<LoadOperation>();
  return pending_->operation;
}

bool SceneManager::loadNow(std::string_view name) {
  int index = settings_.sceneIndex(name);
  if (index < 0) {
    engine_.log().error("scenes: no scene \"" + std::string(name) +
                        "\" in the build list (names match exactly, case included)");
    return false;
  }
  try {
    auto p = prepare(index);
    switchTo(*p);
    return true;
  } catch (const EngineError&) {
    return false;  // already logged
  }
}

std::string SceneManager::check(std::string_view name) {
  int index = settings_.sceneIndex(name);
  if (index < 0) return "scenes: no scene \"" + std::string(name) + "\" in the build list";
  try {
    const std::string label = "scenes/" + std::string(name) + ".json";
    auto doc = SceneLoader::parseFile(engine_.assets() / "scenes" / (std::string(name) + ".json"), label);
    auto roots = loader_.buildScene(*doc, label);
    for (GameObject* r : roots) deleteStaged(*r);
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

namespace {
// Sky, ambient light and fog belong to a scene: the next one starts from the defaults (a storm or
// a night sky must not follow the player into the menus). Quality, pixel lights and global
// keywords are the device's and stay.
void resetLighting(RenderSettings& rs) {
  const RenderSettings fresh;
  rs.skybox = fresh.skybox;
  rs.reflectionIntensity = fresh.reflectionIntensity;
  rs.ambientSky = fresh.ambientSky;
  rs.ambientEquator = fresh.ambientEquator;
  rs.ambientGround = fresh.ambientGround;
  rs.ambientIntensity = fresh.ambientIntensity;
  rs.fog = fresh.fog;
  rs.fogColor = fresh.fogColor;
  rs.fogDensity = fresh.fogDensity;
}
}  // namespace

void SceneManager::switchTo(PendingLoad& p) {
  const std::string label = "scenes/" + p.name + ".json";
  std::vector<GameObject*> roots;
  try {
    roots = loader_.buildScene(*p.document, label);
  } catch (const DataError& e) {
    engine_.log().error(e.what());
    throw;
  }
  unloadActive();
  resetLighting(engine_.renderSettings());
  active_ = std::make_unique<Scene>(p.name, p.buildIndex);
  for (GameObject* r : roots) {
    Access::roots(*active_).push_back(r);
    std::vector<GameObject*> stack{r};
    while (!stack.empty()) {
      GameObject* g = stack.back();
      stack.pop_back();
      Access::setScene(*g, active_.get());
      for (Transform* c : g->transform().children()) stack.push_back(&c->gameObject());
    }
  }
  engine_.time().markLevelLoaded();
  std::vector<GameObject*> snapshot = active_->rootObjects();
  for (GameObject* r : snapshot) engine_.activateTree(*r);
  if (p.operation) Access::setDone(*p.operation);
}

namespace {
// Destroys a scene's roots in scene order. The list is reversed first so that each root leaves from
// its back, which keeps unloading a scene of many roots linear.
void destroyRoots(Engine& engine, Scene& scene) {
  auto& list = Access::roots(scene);
  std::reverse(list.begin(), list.end());
  const std::vector<GameObject*> inOrder(list.rbegin(), list.rend());
  for (GameObject* r : inOrder) engine.destroyNow(*r);
  list.clear();
}
}  // namespace

void SceneManager::unloadActive() { destroyRoots(engine_, *active_); }

void SceneManager::unloadEverything() {
  pending_.reset();
  destroyRoots(engine_, *active_);
  destroyRoots(engine_, *persistent_);
  // Staged leftovers (never part of a scene).
  std::vector<GameObject*> rest;
  for (auto& [p, o] : owned_)
    if (!o->transform().parent()) rest.push_back(p);
  for (GameObject* r : rest) deleteStaged(*r);
}

GameObject& SceneManager::newObject(std::string name) {
  auto go = std::make_unique<GameObject>(engine_, std::move(name));
  GameObject& ref = *go;
  owned_[&ref] = std::move(go);
  return ref;
}

void SceneManager::deleteStaged(GameObject& root) {
  // Without recursion and without detaching each child from its parent's list one by one.
  if (Transform* p = root.transform().parent()) Access::detachChild(*p, &root.transform());
  std::vector<GameObject*> all{&root};
  for (size_t i = 0; i < all.size(); ++i)
    for (Transform* c : all[i]->transform().children()) all.push_back(&c->gameObject());
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    unindex(**it);
    owned_.erase(*it);
  }
}

void SceneManager::forget(GameObject& go) {
  if (Transform* p = go.transform().parent()) {
    Access::detachChild(*p, &go.transform());
  } else if (Scene* s = go.scene()) {
    auto& roots = Access::roots(*s);
    auto it = std::find(roots.rbegin(), roots.rend(), &go);  // an unloading scene's next root is last
    if (it != roots.rend()) roots.erase(std::next(it).base());
  }
  unindex(go);
  owned_.erase(&go);
}

GameObject& SceneManager::create(std::string name, Transform* parent) {
  GameObject& go = newObject(std::move(name));
  Scene* scene = parent ? parent->gameObject().scene() : active_.get();
  Access::setScene(go, scene);
  if (parent)
    go.transform().setParent(parent, false);
  else
    Access::roots(*scene).push_back(&go);
  engine_.activateTree(go);
  return go;
}

GameObject& SceneManager::instantiate(const TemplateRef& templ, Vec3 position, Quat rotation,
                                      Transform* parent) {
  if (!templ) throw MissingReference("instantiate: no template set");
  SceneLoader::StagedTemplate staged;
  try {
    staged = loader_.buildTemplate(templ.name);
  } catch (const DataError& e) {
    engine_.log().error(e.what());
    throw;
  }
  GameObject* root = staged.root;
  Scene* scene = parent ? parent->gameObject().scene() : active_.get();
  std::vector<GameObject*> stack{root};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    Access::setScene(*g, scene);
    for (Transform* c : g->transform().children()) stack.push_back(&c->gameObject());
  }
  if (parent) {
    Access::setParentPointer(root->transform(), parent);
    Access::appendChild(*parent, &root->transform());
  } else {
    Access::roots(*scene).push_back(root);
  }
  // '/' paths in the template name objects of the scene it now stands in.
  try {
    resolveFromRoots(staged.sceneRefs, scene->rootObjects());
  } catch (const DataError& e) {
    if (parent) {
      Access::detachChild(*parent, &root->transform());
    } else {
      auto& roots = Access::roots(*scene);
      roots.erase(std::remove(roots.begin(), roots.end(), root), roots.end());
    }
    deleteStaged(*root);
    engine_.log().error(e.what());
    throw;
  }
  root->transform().setPositionAndRotation(position, rotation);
  engine_.activateTree(*root);
  return *root;
}

void SceneManager::destroy(GameObject& object, float delaySeconds) {
  if (object.destroying()) return;
  if (delaySeconds <= 0.0f) {
    engine_.retire(object);  // no further callbacks from now on
    removals_.push_back({Ref<GameObject>(object), 0.0});
  } else {
    removals_.push_back({Ref<GameObject>(object), engine_.time().time() + delaySeconds});
  }
}

void SceneManager::destroy(Component& component) {
  if (dynamic_cast<Transform*>(&component))
    throw EngineError("a transform cannot be removed from its object");
  componentRemovals_.push_back(Ref<Component>(component));
}

void SceneManager::dontDestroyOnLoad(GameObject& object) {
  Transform& root = object.transform().root();
  GameObject& go = root.gameObject();
  if (go.scene() == persistent_.get()) return;
  if (Scene* s = go.scene()) {
    auto& roots = Access::roots(*s);
    roots.erase(std::remove(roots.begin(), roots.end(), &go), roots.end());
  }
  Access::roots(*persistent_).push_back(&go);
  std::vector<GameObject*> stack{&go};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    Access::setScene(*g, persistent_.get());
    for (Transform* c : g->transform().children()) stack.push_back(&c->gameObject());
  }
}

std::vector<GameObject*> SceneManager::allObjects() const {
  std::vector<GameObject*> out;
  auto walk = [&out](auto& self, GameObject* g) -> void {
    out.push_back(g);
    for (Transform* c : g->transform().children()) self(self, &c->gameObject());
  };
  for (Scene* s : {active_.get(), persistent_.get()})
    for (GameObject* r : s->rootObjects()) walk(walk, r);
  return out;
}

GameObject* SceneManager::findByPath(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (Scene* s : {active_.get(), persistent_.get()})
    for (GameObject* r : s->rootObjects()) {
      if (r->name() != first || r->destroying()) continue;
      if (slash == std::string_view::npos) return r;
      if (Transform* t = r->transform().find(path.substr(slash + 1))) return &t->gameObject();
    }
  return nullptr;
}

namespace {
// The first active object below `g`, itself included, in allObjects' order that `match` takes.
// Searches by name run often (a marker, a camera): they walk in place, allocating nothing, and
// skip inactive branches (the levels not played), whose objects are never active in the hierarchy.
template <class Match>
GameObject* firstBelow(GameObject* g, const Match& match) {
  if (!g->activeInHierarchy()) return nullptr;
  if (match(*g)) return g;
  for (Transform* c : g->transform().children())
    if (GameObject* found = firstBelow(&c->gameObject(), match)) return found;
  return nullptr;
}
}  // namespace

GameObject* SceneManager::find(std::string_view pathOrName) {
  if (pathOrName.find('/') != std::string_view::npos) return findByPath(pathOrName);
  auto named = [pathOrName](const GameObject& g) {
    return g.activeInHierarchy() && !g.destroying() && g.name() == pathOrName;
  };
  for (Scene* s : {active_.get(), persistent_.get()})
    for (GameObject* r : s->rootObjects())
      if (GameObject* g = firstBelow(r, named)) return g;
  return nullptr;
}

namespace {
constexpr std::string_view kUntagged = "Untagged";
}  // namespace

void SceneManager::retagged(GameObject& object, const std::string& oldTag) {
  if (!owned_.contains(&object)) return;
  if (oldTag != kUntagged)
    if (auto it = byTag_.find(oldTag); it != byTag_.end()) it->second.erase(&object);
  if (object.tag() != kUntagged) byTag_[object.tag()].insert(&object);
}

void SceneManager::unindex(GameObject& object) {
  if (object.tag() == kUntagged) return;
  if (auto it = byTag_.find(object.tag()); it != byTag_.end()) it->second.erase(&object);
}

// Sorts objects of the loaded scenes into hierarchy order: active scene before the surviving
// objects, then roots in order, each object before its children, children in order. Each object
// is keyed by its chain of sibling positions; false (the list left as it was) when finding those
// positions would cost more than walking the scenes.
bool SceneManager::hierarchyOrder(std::vector<GameObject*>& objects) const {
  size_t budget = owned_.size() + 64;
  // Every object's key (scene, then its place among the roots, then down to its own place among
  // its siblings) in one buffer: the gun's target search sorts the enemies every frame.
  std::vector<int> keys;
  struct Keyed {
    size_t begin, end;
    GameObject* object;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(objects.size());
  auto position = [&budget](const auto& list, const auto* item) -> int {
    const auto it = std::find(list.begin(), list.end(), item);
    const size_t steps = static_cast<size_t>(it - list.begin()) + 1;
    budget = steps > budget ? 0 : budget - steps;
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
  };
  for (GameObject* g : objects) {
    const size_t begin = keys.size();
    const Transform* t = &g->transform();
    for (const Transform* p = t->parent(); p; t = p, p = p->parent())
      keys.push_back(position(p->children(), t));
    const Scene* scene = t->gameObject().scene();
    keys.push_back(position(scene->rootObjects(), &t->gameObject()));
    keys.push_back(scene == active_.get() ? 0 : 1);
    if (budget == 0) return false;
    // Not reachable from its scene's roots (on its way out): the walk would not meet it either.
    if (std::find(keys.begin() + begin, keys.end(), -1) != keys.end()) {
      keys.resize(begin);
      continue;
    }
    std::reverse(keys.begin() + begin, keys.end());
    keyed.push_back({begin, keys.size(), g});
  }
  std::sort(keyed.begin(), keyed.end(), [&keys](const Keyed& a, const Keyed& b) {
    return std::lexicographical_compare(keys.begin() + a.begin, keys.begin() + a.end, keys.begin() + b.begin,
                                        keys.begin() + b.end);
  });
  objects.resize(keyed.size());
  for (size_t i = 0; i < keyed.size(); ++i) objects[i] = keyed[i].object;
  return true;
}

std::vector<GameObject*> SceneManager::tagged(std::string_view tag) const {
  std::vector<GameObject*> out;
  auto live = [this](const GameObject* g) {
    return g->activeInHierarchy() && !g->destroying() &&
           (g->scene() == active_.get() || g->scene() == persistent_.get());
  };
  if (tag != kUntagged) {
    const auto it = byTag_.find(tag);
    if (it == byTag_.end()) return out;
    for (GameObject* g : it->second)
      if (live(g)) out.push_back(g);
    if (out.size() < 2 || hierarchyOrder(out)) return out;
    out.clear();
  }
  for (GameObject* g : allObjects())
    if (g->tag() == tag && live(g)) out.push_back(g);
  return out;
}

GameObject* SceneManager::findWithTag(std::string_view tag) {
  const std::vector<GameObject*> all = tagged(tag);
  return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> SceneManager::findAllWithTag(std::string_view tag) { return tagged(tag); }

void SceneManager::beginFrame() {
  if (!pending_ || !pending_->operation) return;
  // A background load shows progress over a few frames before it may switch.
  ++pending_->framesWaited;
  Access::setProgress(*pending_->operation,
                      std::min(0.9f, 0.3f * static_cast<float>(pending_->framesWaited)));
}

void SceneManager::endFrame() {
  // Removals due now; a removal may queue more, so loop over a moving list.
  if (!removals_.empty()) {
    const double now = engine_.time().time();
    std::vector<Removal> due, later;
    for (auto& r : removals_) (r.at <= now ? due : later).push_back(r);
    removals_ = std::move(later);
    for (auto& r : due)
      if (GameObject* g = r.object.get()) engine_.destroyNow(*g);
  }
  if (!componentRemovals_.empty()) {
    auto list = std::move(componentRemovals_);
    componentRemovals_.clear();
    for (auto& r : list)
      if (Component* c = r.get()) engine_.destroyComponentNow(*c);
  }
  if (pending_) {
    bool ready =
        !pending_->operation || (pending_->operation->allowActivation && pending_->framesWaited >= 3);
    if (ready) {
      PendingLoad p = std::move(*pending_);
      pending_.reset();
      try {
        switchTo(p);
      } catch (const EngineError&) {
        // logged; the old scene keeps running
      }
    }
  }
}

}  // namespace rm::engine
