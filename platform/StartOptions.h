// Command-line options that the game itself understands. A game file registers one once; the
// `rescue` program applies it before the first scene loads ("--level 2").
#pragma once

#include <functional>
#include <string>

namespace rm {

struct StartOption {
  std::string name;  // "--level"
  std::string help;  // one line for --help
  int minValue = 0;
  int maxValue = 0;
  std::function<void(int)> apply;
  std::string scene;  // the scene that reads it; given without --scene of that name, it is refused
};

// Registers at static-initialisation time; returns true so it can initialise a static.
bool registerStartOption(StartOption option);
const StartOption* findStartOption(const std::string& name);
std::string startOptionsHelp();

}  // namespace rm
