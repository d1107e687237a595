// Everything one run of the game needs, wired together: log, saved store, clock, locale,
// device, the engine and its UI events. Tests build one per case; the `rescue` program builds one.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/ads/HouseAdNetwork.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/DrawCallbacks.h"
#include "engine/core/Engine.h"
#include "engine/crowds/CrowdSystem.h"
#include "engine/device/BrowserOpener.h"
#include "engine/device/Clocks.h"
#include "engine/device/Locales.h"
#include "engine/device/SystemDevice.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/particles/ParticleSimulation.h"
#include "engine/physics/Physics2DSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/VehicleSystem.h"
#include "engine/remote/RemoteConfigClient.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/SqliteStore.h"
#include "engine/ui/UiEvents.h"

namespace rm::engine {

struct HostOptions {
  std::filesystem::path assets;   // empty: findAssets()
  std::filesystem::path saveDir;  // empty: SqliteStore::defaultDirectory()
  bool headless = true;
  // Headless runs are reproducible: a fake clock, a fixed locale and a recording browser.
  bool fakeClock = true;
  std::string locale = "en-US";
  bool recordBrowser = true;
  uint64_t seed = 1;
  bool echoLog = true;
  bool keepLogHistory = true;
  std::string logFile;
  Vec2 screenSize{1280, 720};
  // The GL renderer to draw with (a window's or a hidden one's); null draws nothing.
  gfx::Renderer* renderer = nullptr;
  // Where the remote configuration comes from (an http(s) address or a file); empty: the build
  // setting "remoteConfigUrl".
  std::string remoteConfig;
};

class GameHost {
 public:
  explicit GameHost(HostOptions options);
  ~GameHost();

  // Loads a scene now (start-up); false when it is missing or bad (the reason is logged).
  bool start(const std::string& scene);
  // One frame of `dt` seconds.
  void frame(float dt) { engine.frame(dt); }
  // Saves and ends callbacks; called by the destructor too.
  void shutdown();

  static std::filesystem::path findAssets();

  HostOptions options;
  engine::EngineLog log;
  std::unique_ptr<SqliteStore> store;
  std::unique_ptr<Clock> clock;
  FakeClock* fakeClock = nullptr;  // set when options.fakeClock
  std::unique_ptr<Locale> locale;
  std::unique_ptr<BrowserOpener> browser;
  RecordingBrowserOpener* recordingBrowser = nullptr;
  std::unique_ptr<SystemDevice> device;
  std::unique_ptr<Engine> enginePtr;
  Engine& engine;
  UiEvents ui;
  DrawCallbacks drawCallbacks;
  PhysicsSystem physics;
  VehicleSystem vehicles;
  AudioSystem audio;
  Physics2DSystem physics2d;
  // Per-frame systems run in this order: agents and walkers move, then animation poses, then
  // particles are emitted from where everything ended up.
  NavigationSystem navigation;
  CrowdSystem crowds;
  AnimationSystem animation;
  ParticleSimulation particles;
  std::unique_ptr<RenderSystem> render;  // with options.renderer
  std::unique_ptr<HouseAdNetwork> ads;
  std::unique_ptr<RemoteConfigClient> remote;

 private:
  Engine& makeEngine();
  void makeOnlineServices();
  bool shutDown_ = false;
};

}  // namespace rm::engine
