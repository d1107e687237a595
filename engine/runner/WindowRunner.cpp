#include "engine/runner/WindowRunner.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/device/Locales.h"
#include "engine/render/Renderer.h"
#include "engine/render/RendererBuiltins.h"
#include "engine/runner/GameHost.h"
#include "engine/runner/Script.h"
#include "engine/runner/WindowInput.h"
#include "engine/scene/SceneManager.h"
#include "engine/window/StartupTrace.h"
#include "engine/window/Window.h"

namespace rm::engine {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Real frame times longer than this (a breakpoint, a dragged window) count as this long, so the
// game does not leap ahead.
constexpr float kMaxFrameTime = 0.1f;

int fail(const std::string& message) {
  std::fprintf(stderr, "rescue: %s\n", message.c_str());
  return 2;
}

// Destroyed in reverse order: the host, then the renderer, then the window and its GL context.
struct Session {
  std::unique_ptr<window::Window> window;
  std::unique_ptr<gfx::Renderer> renderer;
  std::unique_ptr<GameHost> host;
};

// A hidden window makes the run a headless one that draws: fixed frames, the fake clock, the fixed
// locale. A shown window is the game as people play it.
std::string openSession(Session& s, const CliOptions& o, bool hidden) {
  if (hidden) {
    s.window =
        window::Window::createOffscreen(o.width, o.height, o.gles ? window::GlApi::Es : window::GlApi::Core);
  } else {
    window::WindowConfig c;
    c.width = o.width;
    c.height = o.height;
    c.vsync = o.benchFrames == 0;
    c.gl = o.gles ? window::GlApi::Es : window::GlApi::Core;
    s.window = window::Window::create(c);
  }
  if (!s.window) return window::Window::lastError();
  std::string error;
  s.renderer = gfx::Renderer::create(&error);
  if (!s.renderer) return "renderer: " + error;
  window::startupMark("shaders");
  HostOptions h;
  h.headless = hidden;
  h.fakeClock = hidden;
  h.recordBrowser = hidden;
  h.locale = hidden ? "en-US" : systemLocaleName();
  h.assets = o.assets;
  h.saveDir = o.saveDir;
  h.seed = o.seed;
  h.logFile = o.logFile;
  h.remoteConfig = o.remoteConfig;
  h.screenSize = {static_cast<float>(s.window->drawableWidth()),
                  static_cast<float>(s.window->drawableHeight())};
  h.renderer = s.renderer.get();
  s.host = std::make_unique<GameHost>(h);
  std::string problem = startGame(*s.host, o);
  window::startupMark("scene load");
  return problem;
}

// Shows each frame at the start of the next one's drawing (see Renderer::setBeforeDraw), so the
// rasterizer finishes a frame while the game updates the next. Whatever is left is shown when the
// run ends.
class LateSwap {
 public:
  LateSwap(window::Window& win, gfx::Renderer& renderer) : win_(win), renderer_(renderer) {
    renderer_.setBeforeDraw([this] { show(); });
  }
  ~LateSwap() {
    renderer_.setBeforeDraw(nullptr);
    show();
  }
  LateSwap(const LateSwap&) = delete;
  LateSwap& operator=(const LateSwap&) = delete;
  void drawn() { unshown_ = true; }
  void show() {
    if (!unshown_) return;
    unshown_ = false;
    renderer_.finishPicture();
    win_.swapBuffers();
  }

 private:
  window::Window& win_;
  gfx::Renderer& renderer_;
  bool unshown_ = false;
};

Vec2 pointerScale(const window::Window& w) {
  if (w.width() <= 0 || w.height() <= 0) return {1, 1};
  return {static_cast<float>(w.drawableWidth()) / w.width(),
          static_cast<float>(w.drawableHeight()) / w.height()};
}

// Pumps the window's events into the game; false once the window is closed.
bool pump(window::Window& win, WindowInput& input, bool& textOn) {
  bool alive = true;
  for (const window::Event& e : win.pollEvents()) {
    switch (input.handle(e)) {
      case WindowInput::Action::Quit:
        alive = false;
        break;
      case WindowInput::Action::ToggleFullscreen:
        win.setFullscreen(!win.fullscreen());
        break;
      case WindowInput::Action::None:
        break;
    }
    if (e.type == window::EventType::Resized) input.setPointerScale(pointerScale(win));
  }
  if (input.wantsText() != textOn) {
    textOn = !textOn;
    win.setTextInput(textOn);
  }
  return alive;
}

int play(Session& s, const CliOptions& o, std::optional<Script> script, bool hidden) {
  GameHost& host = *s.host;
  window::Window& win = *s.window;
  WindowInput input(host);
  input.setPointerScale(pointerScale(win));
  bool textOn = false;
  win.setTextInput(false);
  std::optional<ScriptRunner> runner;
  if (script) runner.emplace(host, input, std::move(*script), static_cast<float>(o.frameTime));
  // Scripts count their waits in fixed frames, so a scripted run keeps to them in the window too.
  const bool fixedFrames = hidden || runner.has_value();

  long long frame = 0;
  double elapsed = 0;
  bool scriptRunning = runner.has_value();
  bool shot = false;
  auto last = SteadyClock::now() - std::chrono::milliseconds(16);
  auto due = [&] {
    return (o.frames >= 0 && frame >= o.frames) || (o.seconds >= 0 && elapsed >= o.seconds - 1e-9);
  };
  LateSwap swap(win, *s.renderer);
  while (!due() && !host.device->quitRequested()) {
    if (!pump(win, input, textOn)) break;
    if (input.minimized() && !hidden) {
      // Nothing to show: wait for the window to come back without spinning.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      last = SteadyClock::now();
      continue;
    }
    if (runner && scriptRunning) {
      scriptRunning = runner->beforeFrame();
      if (runner->failed() || runner->quitRequested()) break;
      if (!scriptRunning && o.frames < 0 && o.seconds < 0) break;
    }
    input.beforeFrame();
    const auto now = SteadyClock::now();
    const float real = std::chrono::duration<float>(now - last).count();
    last = now;
    const float dt = fixedFrames ? static_cast<float>(o.frameTime) : clamp(real, 0.0f, kMaxFrameTime);
    host.frame(dt);
    swap.drawn();
    ++frame;
    elapsed += dt;
    if (due() && !o.screenshot.empty()) {
      if (!s.renderer->screenshot(o.screenshot)) {
        host.shutdown();
        return fail("cannot write the screenshot " + o.screenshot);
      }
      shot = true;
    }
    if (frame == 1) {
      swap.show();  // start-up ends with a picture on screen
      window::startupMark("first frame");
    }
  }
  swap.show();
  host.shutdown();
  if (runner && runner->failed()) {
    std::fprintf(stderr, "rescue: %s\n", runner->failure().c_str());
    return 1;
  }
  if (!o.screenshot.empty() && !shot) {
    std::fprintf(stderr, "rescue: the run ended after %lld frames, before the screenshot's\n", frame);
    return 1;
  }
  return 0;
}

int bench(Session& s, const CliOptions& o, const std::optional<Script>& script, bool hidden) {
  GameHost& host = *s.host;
  window::Window& win = *s.window;
  SceneManager& scenes = host.engine.sceneManager();
  const std::string scene = o.scene.empty() ? scenes.sceneNameAt(0) : o.scene;
  std::string label = scene;
  for (const auto& [name, value] : o.gameOptions) label += " " + name + " " + std::to_string(value);
  std::printf("bench: %s, %dx%d, %s, %lld frames per quality level, %s\n", label.c_str(), win.drawableWidth(),
              win.drawableHeight(), hidden ? "hidden window" : "window", o.benchFrames,
              s.renderer->glVersion().c_str());
  std::fflush(stdout);
  win.setVsync(false);
  WindowInput input(host);
  bool textOn = false;
  bool alive = true;
  // Game time runs in fixed frames so every level sees the same frames of the same scene. Frames
  // are swapped as in play, late, and a frame's time runs from its start to the next one's; the
  // last frame of a run is waited for, so its drawing counts too.
  // A script (--play) drives every quality level's run from its start, warm-up included, so the
  // frames measured are the same moment of the same flight or drive; once it ends, the keys it
  // holds stay down until the level's run is over.
  std::vector<double> frameMs;
  LateSwap swap(win, *s.renderer);
  std::optional<ScriptRunner> runner;
  bool scriptRunning = false;
  auto run = [&](long long n) {
    frameMs.clear();
    auto start = SteadyClock::now();
    for (long long i = 0; i < n && alive; ++i) {
      alive = pump(win, input, textOn);
      if (runner && scriptRunning) {
        scriptRunning = runner->beforeFrame();
        if (runner->failed()) alive = false;
        if (!alive) break;
      }
      input.beforeFrame();
      host.frame(static_cast<float>(o.frameTime));
      swap.drawn();
      if (i + 1 == n) {
        swap.show();
        host.render->waitForGpu();
      }
      const auto end = SteadyClock::now();
      frameMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
      start = end;
    }
  };
  const int first = o.benchQuality >= 0 ? o.benchQuality : 0, last = o.benchQuality >= 0 ? o.benchQuality : 2;
  for (int level = first; level <= last && alive; ++level) {
    if (level > first && !host.start(scene)) return fail("cannot reload " + scene);
    host.render->holdQuality(level);
    if (script) {
      if (runner) runner->releaseKeys();
      runner.emplace(host, input, *script, static_cast<float>(o.frameTime));
      scriptRunning = true;
    }
    run(o.benchWarmup);  // shaders, atlases and caches settle first (or the game moves on)
    const auto t0 = SteadyClock::now();
    const double cpu0 = processCpuMs();
    run(o.benchFrames);
    if (runner && runner->failed()) break;
    const double seconds = std::chrono::duration<double>(SteadyClock::now() - t0).count();
    const double cpuPerFrame = (processCpuMs() - cpu0) / static_cast<double>(o.benchFrames);
    const gfx::FrameStats& st = host.render->stats();
    // The median frame and the CPU time (every thread, the rasterizer's too) are steadier than the
    // mean on a shared machine, where another process can take the cores for a few frames.
    std::nth_element(frameMs.begin(), frameMs.begin() + frameMs.size() / 2, frameMs.end());
    const double median = frameMs.empty() ? 0.0 : frameMs[frameMs.size() / 2];
    std::printf(
        "quality %d: %.1f fps (%.2f ms a frame, median %.2f ms, CPU %.2f ms; last frame %d draw calls, %d "
        "instances, %ld triangles, %d cameras)\n",
        level, o.benchFrames / seconds, 1000.0 * seconds / o.benchFrames, median, cpuPerFrame, st.drawCalls,
        st.instances, st.triangles, st.cameras);
    std::fflush(stdout);
  }
  const long kb = peakMemoryKb();
  if (kb >= 0) std::printf("peak memory (VmHWM): %.1f MB\n", kb / 1024.0);
  host.shutdown();
  if (runner && runner->failed()) {
    std::fprintf(stderr, "rescue: %s\n", runner->failure().c_str());
    return 1;
  }
  return alive ? 0 : 1;
}

}  // namespace

double processCpuMs() {
  rusage u{};
  if (getrusage(RUSAGE_SELF, &u) != 0) return 0.0;
  auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  return ms(u.ru_utime) + ms(u.ru_stime);
}

long peakMemoryKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

int runWindowed(const CliOptions& o) {
  std::optional<Script> script;
  if (!o.play.empty()) {
    std::string error;
    script = loadScript(o, error);
    if (!script) return fail(error);
  }
  const bool hidden = o.headless;
  if (hidden && o.frames < 0 && o.seconds < 0 && !script && o.benchFrames == 0)
    return fail("a headless run needs --frames, --seconds or --play to know when to stop");
  // A benchmark plays levels and so writes saved keys: without --save-dir they go to a directory
  // of its own, removed afterwards, and the player's saved game is never touched.
  CliOptions opts = o;
  std::filesystem::path ownStore;
  if (o.benchFrames > 0 && o.saveDir.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "rescue-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
      return fail("cannot make a directory for the benchmark's saved keys in " + pattern);
    ownStore = pattern;
    opts.saveDir = pattern;
  }
  audio::Audio::prepareBuiltinClips();  // beside the window and renderer set-up
  gfx::prepareRendererBuiltins();       // beside the window and its GL context
  int status = 0;
  {
    Session s;  // closed (and its store flushed) before the benchmark's directory goes
    if (std::string problem = openSession(s, opts, hidden); !problem.empty())
      status = s.host ? failOnce(*s.host, problem) : fail(problem);
    else
      status =
          opts.benchFrames > 0 ? bench(s, opts, script, hidden) : play(s, opts, std::move(script), hidden);
  }
  if (!ownStore.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(ownStore, ignored);
  }
  return status;
}

}  // namespace rm::engine
