// The `rescue` program's command line: options, the headless loop, and the exit status.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/runner/Script.h"

namespace rm::engine {

struct CliOptions {
  bool headless = false;
  bool help = false;
  bool printStore = false;
  std::string scene;  // empty: the first scene of the build list
  std::string checkScene;
  long long frames = -1;
  double seconds = -1;
  std::string play;
  std::string saveDir;
  std::string logFile;
  std::string assets;
  unsigned long long seed = 1;
  double frameTime = 1.0 / 60.0;
  // The game's own options ("--level 2"), applied in order before the first scene loads.
  std::vector<std::pair<std::string, int>> gameOptions;
  std::string remoteConfig;        // remote flags from this address or file instead of the build setting
  std::string screenshot;          // PNG of the last frame of a --frames / --seconds run
  long long benchFrames = 0;       // > 0: frames per second at each quality level, then exit
  int benchQuality = -1;           // >= 0: only this quality level is measured
  long long benchWarmup = 60;      // frames played before each measurement (past an opening cutscene, say)
  bool gles = false;               // draw on an OpenGL ES 3.0 context (also RM_GLES=1)
  int width = 1280, height = 720;  // the window's (or hidden window's) size in pixels
};

class GameHost;

// Parses argv; on a bad argument returns nothing and sets `error` to one line.
std::optional<CliOptions> parseCli(const std::vector<std::string>& args, std::string& error);
std::string cliUsage();
// Applies the game options and loads the start-up scene, then the one asked for (as the game
// starts at its first scene, the start-up scene's surviving objects exist whichever is asked for).
// Returns an empty string or the one-line reason it failed.
std::string startGame(GameHost& host, const CliOptions& o);
// The script of --play, checked against the names of the game's assets.
std::optional<Script> loadScript(const CliOptions& o, std::string& error);
// Prints "rescue: PROBLEM" on standard error unless the log printed it as an error already;
// returns the exit status of bad input.
int failOnce(const GameHost& host, const std::string& problem);
// Runs the program; returns the exit status (0 = ran as asked, 1 = a check failed, 2 = bad input).
int runCli(int argc, char** argv);

}  // namespace rm::engine
