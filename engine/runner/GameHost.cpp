/*
 * Builds what one run needs in dependency order and takes it down again. The constructor's
 * initializer list calls makeEngine(), which sets up the log, store, clock, locale, browser and
 * device and hands them to a new engine; the systems built on that engine follow, then the
 * optional render system and the ad and remote-configuration clients. start() loads a scene, and
 * shutdown() ends the run.
 */
#include "engine/runner/GameHost.h"

#include <unistd.h>

#include <cstdlib>

#include "engine/scene/SceneManager.h"

namespace rm::engine {

// RM_ASSETS wins and is returned unchecked. Otherwise the folders above the executable are tried
// from the nearest up: /work/build/bin/rescue tries /work/build/bin, /work/build, then /work. The
// source tree is the last resort.
std::filesystem::path GameHost::findAssets() {
  if (const char* env = std::getenv("RM_ASSETS"); env && *env) return env;
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    for (auto dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path())
      if (std::filesystem::exists(dir / "assets" / "build.json")) return dir / "assets";
  }
  return std::filesystem::path(RM_SOURCE_DIR) / "assets";
}

// Runs while `engine` is being initialized, so it may fill in just the members declared before
// `engine`; a later member would be constructed afterwards and lose what was stored. Reordering
// the declarations in the header can break this.
Engine& GameHost::makeEngine() {
  if (options.assets.empty()) options.assets = findAssets();
  log.setEcho(options.echoLog);
  log.keepHistory(options.keepLogHistory);
  if (!options.logFile.empty() && !log.openFile(options.logFile))
    log.error("log: cannot write the log file " + options.logFile);
  store = std::make_unique<SqliteStore>(
      options.saveDir.empty() ? SqliteStore::defaultDirectory() : options.saveDir, log);
  if (options.fakeClock) {
    auto fc = std::make_unique<FakeClock>();
    // Taken before the move, because `clock` becomes the owner; with the system clock it stays
    // null.
    fakeClock = fc.get();
    clock = std::move(fc);
  } else {
    clock = std::make_unique<SystemClock>();
  }
  locale = makeLocale(options.locale);
  if (!locale) {
    log.warning("device: unknown locale \"" + options.locale + "\", using en-US");
    locale = makeLocale("en-US");
  }
  if (options.recordBrowser) {
    auto rb = std::make_unique<RecordingBrowserOpener>();
    recordingBrowser = rb.get();
    browser = std::move(rb);
  } else {
    browser = std::make_unique<SystemBrowserOpener>();
  }
  BuildSettings settings;
  BuildSettings::read(options.assets / "build.json", settings);  // the engine reports errors itself
  device = std::make_unique<SystemDevice>(*clock, *locale, settings.packageId, log, *browser);
  device->setPages({settings.urls.begin(), settings.urls.end()});
  EngineConfig config;
  config.assets = options.assets;
  config.store = store.get();
  config.device = device.get();
  config.log = &log;
  config.seed = options.seed;
  config.screenSize = options.screenSize;
  enginePtr = std::make_unique<Engine>(config);
  return *enginePtr;
}

GameHost::GameHost(HostOptions opts)
    : options(std::move(opts)),
      engine(makeEngine()),
      ui(engine),
      drawCallbacks(engine),
      physics(engine),
      vehicles(engine, physics),
      audio(engine, options.headless ? audio::Backend::Silent : audio::Backend::Auto),
      physics2d(engine),
      navigation(engine),
      crowds(engine),
      animation(engine),
      particles(engine) {
  if (options.renderer) render = std::make_unique<RenderSystem>(engine, ui, drawCallbacks, *options.renderer);
  makeOnlineServices();
}

void GameHost::makeOnlineServices() {
  BuildSettings settings;
  BuildSettings::read(options.assets / "build.json", settings);
  AdSettings adSettings;
  if (std::string problem = adSettings.apply(settings.values); !problem.empty())
    log.error("build.json: " + problem);
  ads = std::make_unique<HouseAdNetwork>(engine, adSettings);
  ads->setWaitForAnswers(options.headless);
  RemoteConfigSource source;
  source.location = options.remoteConfig;
  // A location from the options is used as given, while a relative file from build.json is
  // resolved against the assets folder: "flags.json" becomes ASSETS/flags.json.
  if (source.location.empty()) {
    source.location = settings.values["remoteConfigUrl"];
    // A file named in the build settings is one of the assets.
    if (!source.location.empty() && !looksLikeUrl(source.location) &&
        std::filesystem::path(source.location).is_relative())
      source.location = (options.assets / source.location).string();
  }
  remote = std::make_unique<RemoteConfigClient>(engine, source);
  remote->setWaitForAnswers(options.headless);
}

GameHost::~GameHost() { shutdown(); }

bool GameHost::start(const std::string& scene) { return engine.sceneManager().loadNow(scene); }

void GameHost::shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  // Unloading comes before the flush, so that whatever the closing scenes write to the store is
  // still saved.
  enginePtr->sceneManager().unloadEverything();
  store->flush();
}

}  // namespace rm::engine
