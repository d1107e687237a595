// Input scripts: plain text, one step per line, '#' starts a comment.
//
//   wait SECONDS            run frames for that many (unscaled) seconds
//   frames N                run N frames
//   click PATH              click the button (or pointer handler) at an object path
//   tap X Y                 press and release the pointer at a screen point (UI pixels)
//   drag PATH DX DY         press on the object, move by (DX, DY) pixels over 10 frames, release
//   key down KEY | key up KEY | key press KEY
//   axis NAME VALUE         hold an input axis ("Horizontal" 1); "axis NAME 0" lets it go
//   stick NAME X Y          hold an on-screen joystick ("stick CannonStick 0 0.5"); 0 0 lets it go
//   type TEXT               type into the focused input field ("type PATH TEXT" focuses PATH first)
//   pause | resume          the application going to the background and back
//   clock +DURATION         move the device clock: +24h, +90m, +30s, +2d, -1h
//   load SCENE              load a scene by name
//   quit                    end the run here
//   expect-log TEXT         the log so far has a line containing TEXT
//   expect-no-log TEXT      ... and none containing TEXT
//   expect-active PATH | expect-inactive PATH
//   expect-text PATH TEXT   the Text (or InputField) at PATH shows exactly TEXT
//   expect-store KEY VALUE  the saved store holds VALUE at KEY (compared as text)
//   expect-scene NAME       the active scene is NAME
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace rm::engine {

class GameHost;

struct ScriptStep {
  int line = 0;
  std::string op;                 // "wait", "click", "key", ...
  std::vector<std::string> args;  // split on whitespace, except the free text of the last argument
};

struct Script {
  std::string label;  // file name for messages
  std::vector<ScriptStep> steps;

  // Parses and checks every line; on failure returns nothing and sets `error` to
  // "FILE:LINE: what is wrong".
  static std::optional<Script> parse(const std::string& text, const std::string& label, std::string& error);
  static std::optional<Script> load(const std::string& file, std::string& error);
};

// Runs a script against a host, one frame at a time.
class ScriptRunner {
 public:
  ScriptRunner(GameHost& host, Script script, float frameTime);
  // Runs the steps due before the next frame; false once the script has ended or failed.
  bool beforeFrame();
  bool failed() const { return !failure_.empty(); }
  const std::string& failure() const { return failure_; }
  bool quitRequested() const { return quit_; }

 private:
  bool runStep(const ScriptStep& s);  // false when the step needs frames to pass first
  void fail(const ScriptStep& s, const std::string& what);
  std::string objectProblem(const std::string& path);

  GameHost& host_;
  Script script_;
  float frameTime_;
  size_t next_ = 0;
  int framesLeft_ = 0;
  double secondsLeft_ = 0.0;
  // A drag or tap in progress.
  int gestureFrame_ = -1;
  float dragX0_ = 0, dragY0_ = 0, dragDX_ = 0, dragDY_ = 0;
  bool tapping_ = false;
  std::string pendingKeyUp_;
  std::string failure_;
  bool quit_ = false;
};

}  // namespace rm::engine
