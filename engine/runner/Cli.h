// The `rescue` program's command line: options, the headless loop, and the exit status.
#pragma once

#include <optional>
#include <string>
#include <vector>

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
};

// Parses argv; on a bad argument returns nothing and sets `error` to one line.
std::optional<CliOptions> parseCli(const std::vector<std::string>& args, std::string& error);
std::string cliUsage();
// Runs the program; returns the exit status (0 = ran as asked, 1 = a check failed, 2 = bad input).
int runCli(int argc, char** argv);

}  // namespace rm::engine
