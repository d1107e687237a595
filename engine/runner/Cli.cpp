/*
 * Reads the command line, checks it, and either answers at once or plays the game without a window
 * or hands over to runWindowed. runCli drives it: parseCli fills a CliOptions or gives an error
 * text, --help and --print-store end early, and the rest goes to runHeadless or the windowed
 * runner. startGame, loadScript and failOnce have external linkage, unlike the local helpers. Exit
 * status 2 means a bad option or a failed start, 1 a failed script or a store with errors, and 0
 * success.
 */
#include "engine/runner/Cli.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "engine/runner/GameHost.h"
#include "engine/runner/Script.h"
#include "engine/runner/WindowInput.h"
#include "engine/runner/WindowRunner.h"
#include "engine/scene/SceneManager.h"
#include "engine/window/StartupTrace.h"
#include "engine/window/Window.h"
#include "platform/StartOptions.h"

namespace rm::engine {

namespace {

// The whole text has to be the number: "12x" stops at the x, so ptr is not the end and it is
// refused. from_chars also refuses a leading space or plus sign, an empty text and a value too
// large for the type.
bool toNumber(const std::string& s, long long& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
bool toNumber(const std::string& s, double& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Returns the exit status, so callers can report and leave in one statement.
int fail(const std::string& message) {
  std::fprintf(stderr, "rescue: %s\n", message.c_str());
  return 2;
}

// A variable that is set but empty counts as not set.
bool displayPresent() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

// An address must be http or https; anything else must be a file that is there.
std::string checkRemoteConfig(const std::string& where) {
  // Empty means the option was not given; parseCli refuses an empty value before this runs.
  if (where.empty()) return {};
  if (looksLikeUrl(where))
    return net::isHttpUrl(where) ? ""
                                 : "--remote-config takes only http:// and https:// addresses, not \"" +
                                       net::redactUrl(where) + "\"";
  // With an error_code the test does not throw; an unreadable path gives false and ends in the
  // same message. A folder is refused too.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(where, ec)) return "--remote-config: no such file \"" + where + "\"";
  return {};
}

}  // namespace

// Written by hand apart from the start options at the end, so a change to an option or its range
// in parseCli needs one here too.
std::string cliUsage() {
  return "usage: rescue [options]\n"
         "  --headless            run without a window (needs --frames, --seconds or --play)\n"
         "  --scene NAME          start in this scene (default: the first of the build list)\n"
         "  --frames N            stop after N frames\n"
         "  --seconds S           stop after S seconds of game time\n"
         "  --play SCRIPT         drive the game with an input script\n"
         "  --save-dir DIR        keep the saved store in DIR\n"
         "  --print-store         print every saved key as key<TAB>type<TAB>value and exit\n"
         "  --log-file FILE       also write the log to FILE\n"
         "  --seed N              seed of the random numbers (default 1)\n"
         "  --frame-time S        headless frame length in seconds (default 1/60)\n"
         "  --assets DIR          the assets folder\n"
         "  --check-scene NAME    check a scene file and exit\n"
         "  --screenshot FILE     write a PNG of the last frame (with --frames or --seconds);\n"
         "                        headless runs draw it in a hidden window\n"
         "  --bench-frames N      frames per second over N frames at each quality level\n"
         "  --bench-warmup N      frames played before each measurement (default 60)\n"
         "  --bench-quality N     measure only quality level N (0..2)\n"
         "  --size WxH            window size in pixels (default 1280x720; 2340x1080 is a tall phone)\n"
         "  --gles                draw on an OpenGL ES 3.0 context instead of OpenGL 3.3 core\n"
         "                        (the environment variable RM_GLES=1 does the same)\n"
         "  --remote-config URL|FILE  take the remote flags from this http(s) address or JSON file\n"
         "  --help                this text\n" +
         startOptionsHelp();
}

// Goes through the arguments once, left to right, and stops at the first error with the text in
// error. Given twice, an option keeps its last value, except that start options are collected in
// order. Rules that join several options are checked after the loop, so the order they are typed
// in does not matter.
std::optional<CliOptions> parseCli(const std::vector<std::string>& args, std::string& error) {
  CliOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](const char* what) -> const std::string* {
      if (i + 1 >= args.size()) {
        error = a + " needs " + what;
        return nullptr;
      }
      // Moves i past the value, so the loop does not read it as an option. The reference a still
      // names the option itself. The next argument is taken whatever it looks like: "--scene
      // --headless" asks for a scene called "--headless".
      return &args[++i];
    };
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--print-store") {
      o.printStore = true;
    } else if (a == "--gles") {
      o.gles = true;
    } else if (a == "--scene" || a == "--check-scene" || a == "--play" || a == "--save-dir" ||
               a == "--log-file" || a == "--assets" || a == "--screenshot" || a == "--remote-config") {
      const std::string* v = value("a value");
      if (!v) return std::nullopt;
      if (v->empty()) {
        error = a + " needs a non-empty value";
        return std::nullopt;
      }
      if (a == "--scene") o.scene = *v;
      if (a == "--check-scene") o.checkScene = *v;
      if (a == "--play") o.play = *v;
      if (a == "--save-dir") o.saveDir = *v;
      if (a == "--log-file") o.logFile = *v;
      if (a == "--assets") o.assets = *v;
      if (a == "--screenshot") o.screenshot = *v;
      if (a == "--remote-config") o.remoteConfig = *v;
    } else if (a == "--size") {
      const std::string* v = value("a size WxH");
      if (!v) return std::nullopt;
      // Splits at the first x: "1280x720" gives "1280" and "720", while "1280x720x2" leaves
      // "720x2", which toNumber refuses.
      const size_t x = v->find('x');
      long long w = 0, h = 0;
      if (x == std::string::npos || !toNumber(v->substr(0, x), w) || !toNumber(v->substr(x + 1), h) ||
          w < 64 || h < 64 || w > 8192 || h > 8192) {
        error = "--size needs a size WxH from 64x64 to 8192x8192, not \"" + *v + "\"";
        return std::nullopt;
      }
      o.width = static_cast<int>(w);
      o.height = static_cast<int>(h);
    } else if (a == "--bench-quality") {
      const std::string* v = value("a quality level");
      if (!v) return std::nullopt;
      // Left without a value on purpose of the test below: || reads n only after toNumber has
      // succeeded.
      long long n;
      if (!toNumber(*v, n) || n < 0 || n > 2) {
        error = "--bench-quality needs a quality level 0, 1 or 2, not \"" + *v + "\"";
        return std::nullopt;
      }
      o.benchQuality = static_cast<int>(n);
    } else if (a == "--bench-frames" || a == "--bench-warmup") {
      const std::string* v = value("a whole number");
      if (!v) return std::nullopt;
      long long n;
      // Zero warm-up frames make sense, but a measurement needs at least one frame.
      const long long least = a == "--bench-frames" ? 1 : 0;
      if (!toNumber(*v, n) || n < least) {
        error = a + " needs a whole number >= " + std::to_string(least) + ", not \"" + *v + "\"";
        return std::nullopt;
      }
      (a == "--bench-frames" ? o.benchFrames : o.benchWarmup) = n;
    } else if (a == "--frames" || a == "--seed") {
      const std::string* v = value("a whole number");
      if (!v) return std::nullopt;
      long long n;
      // Negative numbers are refused here because a negative frames value means "no limit" further
      // down. --frames 0 is accepted and plays no frame.
      if (!toNumber(*v, n) || n < 0) {
        error = a + " needs a whole number >= 0, not \"" + *v + "\"";
        return std::nullopt;
      }
      if (a == "--frames") o.frames = n;
      if (a == "--seed") o.seed = static_cast<unsigned long long>(n);
    } else if (a == "--seconds" || a == "--frame-time") {
      const std::string* v = value("a number of seconds");
      if (!v) return std::nullopt;
      double d;
      // A length of 0 seconds is a valid limit, but a frame time of 0 would never move the game's
      // clock on, so that one must be above 0 and at most 1.
      if (!toNumber(*v, d) || d < 0 || (a == "--frame-time" && (d <= 0 || d > 1))) {
        error = a + " needs a number of seconds" + std::string(a == "--frame-time" ? " in (0, 1]" : " >= 0") +
                ", not \"" + *v + "\"";
        return std::nullopt;
      }
      if (a == "--seconds") o.seconds = d;
      if (a == "--frame-time") o.frameTime = d;
    } else if (const StartOption* game = findStartOption(a)) {
      const std::string* v = value("a whole number");
      if (!v) return std::nullopt;
      long long n;
      if (!toNumber(*v, n) || n < game->minValue || n > game->maxValue) {
        error = a + " needs a whole number from " + std::to_string(game->minValue) + " to " +
                std::to_string(game->maxValue) + ", not \"" + *v + "\"";
        return std::nullopt;
      }
      // The cast fits as long as the option's own limits do, since n was just checked against
      // them. The value is only stored here; startGame applies it.
      o.gameOptions.emplace_back(a, static_cast<int>(n));
    } else {
      error = "unknown option \"" + a + "\" (see --help)";
      return std::nullopt;
    }
  }
  for (const auto& [name, value] : o.gameOptions) {
    // Not null: only names that findStartOption knew were added to the list.
    const StartOption* game = findStartOption(name);
    // The scene has to be named with --scene, even if it would be the default. --check-scene plays
    // nothing, so the rule is dropped for it.
    if (!game->scene.empty() && o.scene != game->scene && o.checkScene.empty()) {
      error = name + " is for the scene " + game->scene + " (add --scene " + game->scene + ")";
      return std::nullopt;
    }
  }
  if (std::string why = checkRemoteConfig(o.remoteConfig); !why.empty()) {
    error = why;
    return std::nullopt;
  }
  // Negative means not given. --play alone is not enough, as a script names no last frame here; a
  // benchmark is let through because it counts its own frames.
  if (!o.screenshot.empty() && o.frames < 0 && o.seconds < 0 && o.benchFrames == 0) {
    error = "--screenshot needs --frames N or --seconds S to know which frame to keep";
    return std::nullopt;
  }
  return o;
}

namespace {

// Tabs, newlines and backslashes in keys and texts are escaped, so each entry stays one line of
// three tab-separated fields.
std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      // The backslash must be escaped as well, or a text holding a backslash and a t would look
      // the same as an escaped tab.
      case '\\':
        out += "\\\\";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Only reads: a damaged or unusable store is reported (exit status 1), never moved or repaired.
int printStore(const CliOptions& o) {
  engine::EngineLog log;
  // Echo is off and the history kept, so messages are printed below with the program's prefix on
  // stderr and stdout carries only the table.
  log.setEcho(false);
  log.keepHistory(true);
  SqliteStore store(o.saveDir.empty() ? SqliteStore::defaultDirectory() : std::filesystem::path(o.saveDir),
                    log, SqliteStore::Access::ReadOnly);
  for (const auto& line : log.history()) std::fprintf(stderr, "rescue: %s\n", line.text.c_str());
  for (const auto& e : store.entries())
    std::printf("%s\t%s\t%s\n", escaped(e.key).c_str(), SqliteStore::typeName(e.type),
                escaped(e.value).c_str());
  // Asked last, so errors logged while the entries were read count too.
  return log.errorCount() > 0 ? 1 : 0;
}

}  // namespace

// Gives status 2 either way, but prints the problem only if the log does not already hold an error
// with exactly this text.
int failOnce(const GameHost& host, const std::string& problem) {
  for (const LogLine& line : host.log.history())
    if (line.level == LogLevel::Error && line.text == problem) return 2;
  return fail(problem);
}

// The script's vocabulary comes from the assets folder, so the folder is settled first: the one
// given, or else the one findAssets returns.
std::optional<Script> loadScript(const CliOptions& o, std::string& error) {
  const std::filesystem::path assets =
      o.assets.empty() ? GameHost::findAssets() : std::filesystem::path(o.assets);
  return Script::load(o.play, error, ScriptVocabulary::fromAssets(assets.string()));
}

// Brings the host to the scene the run begins in; an empty result means success. Option names must
// come from parseCli, as the lookup's result is used without a test.
std::string startGame(GameHost& host, const CliOptions& o) {
  SceneManager& scenes = host.engine.sceneManager();
  if (!scenes.settingsOk()) return scenes.settingsError();
  // Applied before any scene starts, so the scenes find the values in place.
  for (const auto& [name, value] : o.gameOptions) findStartOption(name)->apply(value);
  const std::string first = o.scene.empty() ? scenes.sceneNameAt(0) : o.scene;
  const auto& hist = host.log.history();
  // With another scene asked for, scene 0 is still started first and has to succeed. If --scene
  // names scene 0 itself, this is skipped and it starts only once. On failure the last log line
  // serves as the reason.
  if (first != scenes.sceneNameAt(0) && !host.start(scenes.sceneNameAt(0)))
    return hist.empty() ? "cannot load the start-up scene" : hist.back().text;
  if (!host.start(first)) return hist.empty() ? "cannot load scene \"" + first + "\"" : hist.back().text;
  return {};
}

namespace {

// Plays with a fixed frame length and no window. The script is loaded and the stop rule checked
// before the host is made, so those mistakes end the run before any game set-up.
int runHeadless(const CliOptions& o) {
  std::optional<Script> script;
  if (!o.play.empty()) {
    std::string error;
    script = loadScript(o, error);
    if (!script) return fail(error);
  }
  // Checking a scene needs no limit because it returns before the loop.
  if (o.frames < 0 && o.seconds < 0 && !script && o.checkScene.empty())
    return fail("a headless run needs --frames, --seconds or --play to know when to stop");

  HostOptions h;
  h.headless = true;
  h.assets = o.assets;
  h.saveDir = o.saveDir;
  h.seed = o.seed;
  h.logFile = o.logFile;
  h.remoteConfig = o.remoteConfig;
  GameHost host(h);
  SceneManager& scenes = host.engine.sceneManager();
  if (!scenes.settingsOk()) return failOnce(host, scenes.settingsError());
  if (!o.checkScene.empty()) {
    std::string problem = scenes.check(o.checkScene);
    if (!problem.empty()) return failOnce(host, problem);
    std::printf("%s: ok\n", o.checkScene.c_str());
    return 0;
  }
  if (std::string problem = startGame(host, o); !problem.empty()) return failOnce(host, problem);
  window::startupMark("scene load");
  // Keys reach the game as the keyboard's do: held arrows drive, Escape pauses.
  WindowInput devices(host);
  std::optional<ScriptRunner> runner;
  // The runner is declared after the host and the devices it is given, so it is destroyed before
  // them.
  if (script) runner.emplace(host, devices, std::move(*script), static_cast<float>(o.frameTime));

  long long frame = 0;
  double elapsed = 0;
  bool scriptRunning = runner.has_value();
  for (;;) {
    // Tested before the frame is played, so --frames 3 plays frames 0, 1 and 2. With both limits
    // given, the first one reached ends the run.
    if (o.frames >= 0 && frame >= o.frames) break;
    // The small margin absorbs rounding: sixty additions of 1/60 can end just below 1, and without
    // it --seconds 1 could play a 61st frame.
    if (o.seconds >= 0 && elapsed >= o.seconds - 1e-9) break;
    if (host.device->quitRequested()) break;
    if (runner && scriptRunning) {
      // Once this returns false the script is not asked again, and the game plays on without it up
      // to the frame or time limit.
      scriptRunning = runner->beforeFrame();
      if (runner->failed() || runner->quitRequested()) break;
      // Without a frame or time limit the script decides when the run ends.
      if (!scriptRunning && o.frames < 0 && o.seconds < 0) break;
    }
    // The order is script, devices, game: input the script gives is then seen in the same frame.
    devices.beforeFrame();
    host.frame(static_cast<float>(o.frameTime));
    if (++frame == 1) window::startupMark("first frame");
    elapsed += o.frameTime;
  }
  // The host is shut down before a script failure is reported, so a failed run closes the same way
  // as a good one.
  host.shutdown();
  if (runner && runner->failed()) {
    std::fprintf(stderr, "rescue: %s\n", runner->failure().c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int runCli(int argc, char** argv) {
  window::startupMark("libraries");  // exec, loading and linking the libraries, static set-up
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto o = parseCli(args, error);
  if (!o) return fail(error);
  bool envEs = false;
  if (!window::Window::glesFromEnvironment(envEs, error)) return fail(error);
  // Either source turns ES on; the environment variable cannot undo --gles.
  o->gles = o->gles || envEs;
  if (o->help) {
    std::fputs(cliUsage().c_str(), stdout);
    return 0;
  }
  if (o->printStore) return printStore(*o);
  if (!o->logFile.empty()) {
    // Checked before the game starts: a run asked to keep its log must be able to.
    std::FILE* f = std::fopen(o->logFile.c_str(), "a");
    if (!f) return fail("--log-file: cannot write " + o->logFile + " (" + std::strerror(errno) + ")");
    std::fclose(f);
  }
  // --headless alone does not decide: "--headless --screenshot a.png --frames 5" still needs GL
  // and goes to runWindowed, while --check-scene goes to runHeadless whatever else is given.
  const bool drawn = !o->headless || !o->screenshot.empty() || o->benchFrames > 0;
  if (!drawn || !o->checkScene.empty()) return runHeadless(*o);
  // The cheap look at the environment comes first; displayAvailable is called only if a display is
  // named.
  if (!displayPresent() || !window::Window::displayAvailable()) {
    // If a display is named, it was displayAvailable that failed, so the window code's last error
    // is the reason.
    const std::string why = displayPresent() ? window::Window::lastError() : "DISPLAY is not set";
    if (o->headless)
      return fail(std::string(o->benchFrames > 0 ? "--bench-frames" : "--screenshot") +
                  " draws in a hidden window, which needs a display (" + why + "); try xvfb-run");
    return fail("no display found (" + why + "); run with --headless to play without a window");
  }
  return runWindowed(*o);
}

}  // namespace rm::engine
