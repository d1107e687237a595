// Input scripts: plain text, one step per line, '#' starts a comment. The steps, their arguments
// and what they do are one table in ScriptSteps.cpp (docs/input-scripts.md lists them).
//
// Everything that can be known before the game starts is checked when the script is parsed:
// the step names, the number of arguments, every number (finite and within the step's range),
// key and axis names, stick names and scene names. A bad line is "FILE:LINE: what is wrong".
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace rm::engine {

class GameHost;
class WindowInput;
struct ScriptStepType;

// The names a script may use that depend on the game's assets. An empty set is not checked.
struct ScriptVocabulary {
  std::set<std::string> scenes;  // the build list
  std::set<std::string> sticks;  // the on-screen sticks of every scene and template

  // Reads the build list and finds the stick names in the scene and template files.
  static ScriptVocabulary fromAssets(const std::string& assets);
};

struct ScriptStep {
  int line = 0;
  std::string op;                 // "wait", "click", "key", ...
  std::vector<std::string> args;  // split on whitespace, except the free text of the last argument
  std::vector<double> numbers;    // the value of each numeric argument (0 for the others)
  const ScriptStepType* type = nullptr;
};

struct Script {
  std::string label;  // file name for messages
  std::vector<ScriptStep> steps;

  // Parses and checks every line; on failure returns nothing and sets `error` to
  // "FILE:LINE: what is wrong".
  static std::optional<Script> parse(const std::string& text, const std::string& label, std::string& error,
                                     const ScriptVocabulary& names = {});
  static std::optional<Script> load(const std::string& file, std::string& error,
                                    const ScriptVocabulary& names = {});
};

// Runs a script against a host, one frame at a time. Keys go through `devices`, the same mapping
// the real keyboard goes through, so a script drives, works the crane and pauses as a player does.
class ScriptRunner {
 public:
  ScriptRunner(GameHost& host, WindowInput& devices, Script script, float frameTime);
  // Runs the steps due before the next frame; false once the script has ended or failed.
  bool beforeFrame();
  bool failed() const { return !failure_.empty(); }
  const std::string& failure() const { return failure_; }
  bool quitRequested() const { return quit_; }
  // Lets go of every key the script still holds down (a run that ends mid-flight).
  void releaseKeys();

  // ---- what the steps use (ScriptSteps.cpp) ----
  GameHost& host() { return host_; }
  void fail(const ScriptStep& s, const std::string& what);
  // The coming frames belong to this step: the script goes on once they have passed.
  void holdFrames(long long frames);
  void holdSeconds(double seconds);
  void tap(Vec2 at);
  void drag(Vec2 from, Vec2 by);
  void key(const std::string& name, bool down);
  void pressKey(const std::string& name);  // down now, up before the next frame but one
  // Steers the vehicle at `path` toward the ground point `to` (x, z) at about `kmh` with the
  // Horizontal and Vertical axes, until it is within a few metres (the axes stay as they are,
  // so the next leg goes on smoothly) or it is switched off (a cutscene took it: the axes are
  // let go). Fails after `seconds`.
  void drive(const ScriptStep& s, const std::string& path, Vec2 to, float kmh, double seconds);
  void quit() { quit_ = true; }

 private:
  bool gestureFrame();
  bool driveFrame();

  GameHost& host_;
  WindowInput& devices_;
  Script script_;
  float frameTime_;
  size_t next_ = 0;
  bool advanced_ = false;  // the running step needs the coming frames
  long long framesLeft_ = 0;
  double secondsLeft_ = 0.0;
  // A drag or tap in progress.
  int gestureFrame_ = -1;
  Vec2 dragFrom_, dragBy_;
  bool tapping_ = false;
  std::string pendingKeyUp_;
  std::set<std::string> held_;
  // A drive in progress.
  const ScriptStep* driveStep_ = nullptr;
  std::string drivePath_;
  Vec2 driveTo_;
  float driveKmh_ = 0.0f;
  double driveLeft_ = 0.0;
  std::string failure_;
  bool quit_ = false;
};

}  // namespace rm::engine
