// The table of input-script steps: a step's name, its arguments (each with what it must be), an
// optional further check and what running it does. Adding a step is adding a row in ScriptSteps.cpp.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rm::engine {

class ScriptRunner;
struct ScriptStep;

enum class ArgKind {
  Word,      // any word (an object path, a store key)
  Text,      // the rest of the line, spaces and all
  Number,    // a finite number within [lo, hi]
  Whole,     // a whole number within [lo, hi]
  Duration,  // +24h, -30m, +10s, +2d within [lo, hi] seconds
  Key,       // a key name as the keyboard gives them: "Space", "W", "LeftArrow"
  Axis,      // an input axis the devices set: "Horizontal", "Vertical"
  Stick,     // an on-screen stick of the game's scenes
  Scene,     // a scene of the build list
};

struct StepArg {
  const char* name;  // as the docs write it: "SECONDS", "PATH"
  ArgKind kind;
  double lo = 0, hi = 0;
};

struct ScriptStepType {
  const char* name;
  std::vector<StepArg> args;  // the last one takes the rest of the line
  int required;               // the arguments after these may be left out
  // Beyond the arguments' own checks; an empty string or what is wrong. May be null.
  std::string (*check)(const ScriptStep&);
  void (*run)(ScriptRunner&, const ScriptStep&);
};

const ScriptStepType* findStepType(std::string_view name);
// Every key name a key step accepts (the names the window gives keyboard keys and mouse buttons).
bool isKeyName(std::string_view name);
bool isAxisName(std::string_view name);

}  // namespace rm::engine
