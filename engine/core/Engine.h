// The engine: owns the services, the scenes and the frame loop. The runner (window or headless)
// creates one, feeds it input and frame times and calls frame() once per frame.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scheduler.h"
#include "engine/core/Writers.h"
#include "platform/Services.h"

namespace rm::engine {

class SceneManager;
class RenderTargetData;

// A part of the engine that runs at fixed points of the frame (physics, audio, renderer).
class System {
 public:
  virtual ~System() = default;
  virtual void fixedStep(float dt) {}  // after the behaviours' physics-step pass
  virtual void afterFixedStep() {}     // contacts are delivered here
  virtual void frame(float dt) {}      // after the per-frame pass, before sequences
  virtual void lateFrame(float dt) {}  // after the late pass: drawing
  virtual void componentAttached(Component& c) {}
  virtual void activationChanged(Component& c, bool active) {}
  virtual void componentRemoved(Component& c) {}
  // Its object is being destroyed at the end of the frame: it gets no further callbacks, and is
  // reported inactive and removed then.
  virtual void componentRetired(Component& c) {}
};

struct EngineConfig {
  std::filesystem::path assets;  // the assets folder (scenes/, templates/, build.json)
  Store* store = nullptr;        // required
  Device* device = nullptr;      // required
  Log* log = nullptr;            // required
  uint64_t seed = 1;
  Vec2 screenSize{1280, 720};
};

class Engine final : public Services {
 public:
  explicit Engine(const EngineConfig& config);
  ~Engine() override;

  // ---- Services ----
  // The writable kinds: engine code advances the clock and feeds input through its Engine.
  FrameClock& time() override { return time_; }
  InputState& input() override { return input_; }
  Store& store() override { return *config_.store; }
  Log& log() override { return *config_.log; }
  Random& random() override { return random_; }
  Device& device() override { return *config_.device; }
  Scenes& scenes() override;
  SequenceScheduler& sequences() override { return scheduler_; }
  Physics& physics() override;
  void setPhysics(Physics* physics) { physics_ = physics; }
  Vehicles& vehicles() override;
  void setVehicles(Vehicles* vehicles) { vehicles_ = vehicles; }
  AudioListener& audio() override;
  RenderSettings& renderSettings() override { return renderSettings_; }
  // The renderer's targets while a renderer draws the run, else targetData().
  RenderTargets& renderTargets() override;
  void setRenderTargets(RenderTargets* targets) { renderTargets_ = targets; }
  RenderTargetData& targetData() { return *targetData_; }
  Material* material(const std::string& name) override;
  // Reads assets/materials.json (absent is fine); returns the one-line reason on failure.
  std::string loadMaterials();
  void setAudio(AudioListener* audio) { audio_ = audio; }
  AdNetwork& ads() override;
  void setAds(AdNetwork* ads) { ads_ = ads; }
  RemoteConfig& remoteConfig() override;
  void setRemoteConfig(RemoteConfig* remote) { remote_ = remote; }
  void guarded(const Component* where, const char* callback, const std::function<void()>& fn) override;
  Vec2 screenSize() const override { return config_.screenSize; }
  void activeChanged(GameObject& object) override;
  void enabledChanged(Component& component) override;
  void componentAttached(Component& component) override;
  void tagChanged(GameObject& object, const std::string& oldTag) override;

  // ---- frame loop ----
  // One frame: start pass, physics steps, per-frame pass, sequences, late pass, drawing, then
  // removals and scene switches. `realDelta` is the frame's real duration in seconds.
  void frame(float realDelta);
  // Application pause/resume (window focus or minimise, a script's pause/resume).
  void setPaused(bool paused);
  bool paused() const { return paused_; }
  void setScreenSize(Vec2 size) { config_.screenSize = size; }
  const std::filesystem::path& assets() const { return config_.assets; }
  SceneManager& sceneManager() { return *scenes_; }
  Scheduler& scheduler() { return scheduler_; }
  void addSystem(System* system) { systems_.push_back(system); }
  void removeSystem(System* system);
  const std::vector<System*>& systems() const { return systems_; }
  int64_t physicsStepCount() const { return physicsSteps_; }

  // ---- object lifecycle (used by the scene manager) ----
  // Brings a freshly built subtree to life: created and enabled callbacks where active.
  void activateTree(GameObject& root);
  // Removes an object and its children now: disabled and destroyed callbacks, sequences ended.
  void destroyNow(GameObject& object);
  void destroyComponentNow(Component& component);
  // Marks an object and its children as being destroyed: they leave the dispatch lists at once.
  void retire(GameObject& object);
  // Names a component for error lines: "Scene:Path Type".
  static std::string describe(const Component* c);

  // Contacts and draw callbacks, sent to every active behaviour on the object in component order.
  void sendToBehaviours(GameObject& object, const char* callback, const std::function<void(Behaviour&)>& fn);

 private:
  void updateActivity(GameObject& object, bool parentActive);
  void behaviourBecameActive(Behaviour& b);
  void behaviourBecameInactive(Behaviour& b);
  void addToLists(Behaviour& b);
  void removeFromLists(Behaviour& b);
  void runStartPass();
  void runPass(int list, const char* callback, void (Behaviour::*hook)());
  void compactLists();
  void notifySystemsActivation(GameObject& object, bool active);

  EngineConfig config_;
  FrameClock time_;
  InputState input_;
  Random random_;
  Scheduler scheduler_;
  std::unique_ptr<SceneManager> scenes_;
  std::vector<System*> systems_;
  std::vector<Behaviour*> lists_[3];
  bool listsDirty_ = false;
  std::vector<Ref<Behaviour>> pendingStart_;
  double fixedAccumulator_ = 0.0;
  int64_t physicsSteps_ = 0;
  bool paused_ = false;
  Physics* physics_ = nullptr;
  Vehicles* vehicles_ = nullptr;
  AudioListener* audio_ = nullptr;
  AdNetwork* ads_ = nullptr;
  RemoteConfig* remote_ = nullptr;
  RenderSettings renderSettings_;
  std::unique_ptr<RenderTargetData> targetData_;
  RenderTargets* renderTargets_ = nullptr;
  std::map<std::string, std::unique_ptr<Material>, std::less<>> materials_;
  double lastAutosave_ = 0.0;
};

}  // namespace rm::engine
