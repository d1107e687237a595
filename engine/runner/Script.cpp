/*
 * Turns the text of an input script into checked steps and plays them against a running game.
 * Parsing looks each step up in the step table, splits and checks its arguments, and stops at the
 * first bad line. The runner is then asked before every frame: it first continues whatever is in
 * progress (a held key, a wait, a gesture, a drive) and otherwise runs steps until one needs
 * frames. Steps call back into the runner, which records that need in `advanced_`, and the first
 * failure ends the run with its file and line.
 */
#include "engine/runner/Script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/runner/GameHost.h"
#include "engine/runner/ScriptSteps.h"
#include "engine/runner/WindowInput.h"
#include "engine/scene/BuildSettings.h"
#include "engine/scene/SceneManager.h"
#include "platform/Vehicles.h"

namespace rm::engine {

namespace {

constexpr int kDragFrames = 10;

// The whole string must be consumed, so "12px" and an empty string fail. from_chars takes "inf"
// and "nan" but no leading '+', hence the finite test here and the separate sign handling in
// parseDuration().
bool parseNumber(const std::string& s, double& out) {
  const char* b = s.data();
  const char* e = b + s.size();
  auto r = std::from_chars(b, e, out, std::chars_format::general);
  return r.ec == std::errc() && r.ptr == e && std::isfinite(out);
}

// "+24h" -> 86400; units d, h, m, s.
bool parseDuration(const std::string& s, double& seconds) {
  // The shortest form is a sign, a digit and a unit. For "-1d" the middle "1" is parsed and gives
  // -86400; a second sign, as in "+-1d", is caught by the n < 0 test.
  if (s.size() < 3 || (s[0] != '+' && s[0] != '-')) return false;
  double n;
  if (!parseNumber(s.substr(1, s.size() - 2), n) || n < 0) return false;
  static const std::map<char, double> units{{'d', 86400}, {'h', 3600}, {'m', 60}, {'s', 1}};
  auto u = units.find(s.back());
  if (u == units.end()) return false;
  seconds = (s[0] == '-' ? -n : n) * u->second;
  // The multiplication by the unit can overflow even when the number itself was finite.
  return std::isfinite(seconds);
}

// Splits into at most maxArgs arguments; the last one keeps the rest of the line verbatim.
std::vector<std::string> split(const std::string& rest, size_t maxArgs) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < rest.size()) {
    while (i < rest.size() && (rest[i] == ' ' || rest[i] == '\t')) ++i;
    if (i >= rest.size()) break;
    // With maxArgs 2, "Menu/Name two words" gives "Menu/Name" and "two words". Surplus arguments
    // therefore end up inside the last one, where a numeric check rejects them: "wait 5 6" fails
    // on "5 6". With maxArgs 0 this branch is not reached, and parseLine() rejects any words
    // found.
    if (out.size() + 1 == maxArgs) {
      size_t end = rest.find_last_not_of(" \t\r");
      out.push_back(rest.substr(i, end - i + 1));
      break;
    }
    size_t j = i;
    while (j < rest.size() && rest[j] != ' ' && rest[j] != '\t') ++j;
    out.push_back(rest.substr(i, j - i));
    i = j;
  }
  return out;
}

std::string range(const StepArg& a) {
  std::ostringstream o;
  // The default precision of 6 would print a limit of 1000000 as 1e+06.
  o << std::setprecision(10) << " from " << a.lo << " to " << a.hi;
  return o.str();
}

// Checks one argument against what the table says it must be; stores its value.
std::string checkArg(const StepArg& a, const std::string& text, double& value,
                     const ScriptVocabulary& names) {
  const std::string found = ", not \"" + text + "\"";
  switch (a.kind) {
    case ArgKind::Word:
    case ArgKind::Text:
      return {};
    case ArgKind::Number:
      if (!parseNumber(text, value) || value < a.lo || value > a.hi)
        return std::string(a.name) + " must be a number" + range(a) + found;
      return {};
    case ArgKind::Whole:
      // The character test also refuses "5.0" and "1e3", which are whole in value but not written
      // as whole numbers.
      if (!parseNumber(text, value) || value != std::floor(value) || value < a.lo || value > a.hi ||
          text.find_first_not_of("+-0123456789") != std::string::npos)
        return std::string(a.name) + " must be a whole number" + range(a) + found;
      return {};
    case ArgKind::Duration:
      if (!parseDuration(text, value) || value < a.lo || value > a.hi)
        return "needs +DURATION such as +24h, +30m, +10s or -1d, within 3650 days" + found;
      return {};
    case ArgKind::Key:
      return isKeyName(text) ? "" : "unknown key \"" + text + "\" (keys are named as Space, W, UpArrow)";
    case ArgKind::Axis:
      return isAxisName(text) ? "" : "unknown axis \"" + text + "\" (Horizontal or Vertical)";
    case ArgKind::Stick:
      return names.sticks.empty() || names.sticks.count(text)
                 ? ""
                 : "no on-screen stick is named \"" + text + "\"";
    case ArgKind::Scene:
      return names.scenes.empty() || names.scenes.count(text) ? ""
                                                              : "no scene \"" + text + "\" in the build list";
  }
  return {};
}

// One line (without its comment-only or blank forms); an empty string or what is wrong.
std::string parseLine(const std::string& line, ScriptStep& step, const ScriptVocabulary& names) {
  const size_t sp = line.find_first_of(" \t");
  step.op = line.substr(0, sp);
  step.type = findStepType(step.op);
  if (!step.type) return "unknown step \"" + step.op + "\"";
  const ScriptStepType& t = *step.type;
  step.args = split(sp == std::string::npos ? "" : line.substr(sp), t.args.size());
  const size_t count = step.args.size();
  // Too many arguments needs a test just for steps that take none, since split() folds any surplus
  // into the last argument.
  if (count < static_cast<size_t>(t.required) || (t.args.empty() && count > 0))
    return "\"" + step.op + "\" needs " + std::to_string(t.required) + " argument(s), found " +
           std::to_string(count);
  // One number per argument, so both lists share their indexes: "drag Panel 10 -5" gives {0, 10,
  // -5}, and the step reads DX at index 1.
  step.numbers.assign(count, 0.0);
  for (size_t i = 0; i < count; ++i)
    if (std::string why = checkArg(t.args[i], step.args[i], step.numbers[i], names); !why.empty())
      return step.op + ": " + why;
  // Runs last, when the argument count and each single argument have already passed, so a check
  // may read the required arguments without testing for them.
  if (t.check)
    if (std::string why = t.check(step); !why.empty()) return why;
  return {};
}

// Every "OnScreenStick" component's name in a scene or template file, wherever it sits.
void findSticks(const nlohmann::json& j, std::set<std::string>& out) {
  // The search also descends into an object that matched, so sticks nested at any depth are found.
  if (j.is_object()) {
    auto type = j.find("type");
    auto name = j.find("name");
    if (type != j.end() && *type == "OnScreenStick" && name != j.end() && name->is_string())
      out.insert(name->get<std::string>());
    for (const auto& [k, v] : j.items()) findSticks(v, out);
  } else if (j.is_array()) {
    for (const auto& v : j) findSticks(v, out);
  }
}

}  // namespace

ScriptVocabulary ScriptVocabulary::fromAssets(const std::string& assets) {
  namespace fs = std::filesystem;
  ScriptVocabulary v;
  BuildSettings settings;
  // If the build settings cannot be read, `scenes` stays empty, which turns the scene name check
  // off instead of rejecting every name.
  if (BuildSettings::read(fs::path(assets) / "build.json", settings).empty())
    v.scenes.insert(settings.scenes.begin(), settings.scenes.end());
  for (const char* dir : {"scenes", "templates"}) {
    std::error_code ec;
    // A missing folder sets `ec` and skips the loop; an error while advancing ends the walk with
    // the sticks found so far.
    for (auto it = fs::recursive_directory_iterator(fs::path(assets) / dir, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
      if (it->path().extension() != ".json") continue;
      std::ifstream in(it->path());
      // A broken file is the loader's to report; here it only has no sticks.
      findSticks(nlohmann::json::parse(in, nullptr, false, true), v.sticks);
    }
  }
  return v;
}

std::optional<Script> Script::parse(const std::string& text, const std::string& label, std::string& error,
                                    const ScriptVocabulary& names) {
  Script script;
  script.label = label;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Blank and comment lines are counted too, so that messages and ScriptStep::line match the
    // line in the file.
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t start = line.find_first_not_of(" \t");
    // A '#' starts a comment just at the beginning of a line; later in the line it belongs to the
    // arguments.
    if (start == std::string::npos || line[start] == '#') continue;
    ScriptStep step;
    step.line = number;
    if (std::string why = parseLine(line.substr(start), step, names); !why.empty()) {
      error = label + ":" + std::to_string(number) + ": " + why;
      return std::nullopt;
    }
    script.steps.push_back(std::move(step));
  }
  return script;
}

std::optional<Script> Script::load(const std::string& file, std::string& error,
                                   const ScriptVocabulary& names) {
  std::error_code ec;
  // Opening a directory as a stream can succeed on Linux, so it is ruled out before the open.
  if (std::filesystem::is_directory(file, ec)) {
    error = file + ": is a directory, not an input script";
    return std::nullopt;
  }
  std::ifstream in(file);
  if (!in) {
    error = file + ": cannot open the input script";
    return std::nullopt;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  if (in.bad()) {
    error = file + ": cannot read the input script";
    return std::nullopt;
  }
  return parse(ss.str(), file, error, names);
}

ScriptRunner::ScriptRunner(GameHost& host, WindowInput& devices, Script script, float frameTime)
    : host_(host), devices_(devices), script_(std::move(script)), frameTime_(frameTime) {}

void ScriptRunner::fail(const ScriptStep& s, const std::string& what) {
  // Keeps the first failure; later ones are often its consequences. A non-empty text is also what
  // failed() tests.
  if (failure_.empty()) failure_ = script_.label + ":" + std::to_string(s.line) + ": " + s.op + ": " + what;
}

// "frames 3" leaves 2 here: the coming frame is the first, beforeFrame() counts off two more, and
// the next step runs before the fourth. Zero sets nothing, so the next step runs before the same
// frame.
void ScriptRunner::holdFrames(long long frames) {
  if (frames <= 0) return;
  framesLeft_ = frames - 1;  // the coming frame is the first one
  advanced_ = true;
}

void ScriptRunner::holdSeconds(double seconds) {
  if (seconds <= 0.0) return;
  secondsLeft_ = seconds - frameTime_;  // the coming frame counts as the first one of the wait
  advanced_ = true;
}

void ScriptRunner::tap(Vec2 at) {
  host_.ui.pointerDown(at);
  tapping_ = true;
  // Zero or more marks a gesture in progress and -1 none; the release comes from gestureFrame()
  // before the following frame.
  gestureFrame_ = 0;
  advanced_ = true;
}

void ScriptRunner::drag(Vec2 from, Vec2 by) {
  dragFrom_ = from;
  dragBy_ = by;
  host_.ui.pointerDown(from);
  tapping_ = false;
  gestureFrame_ = 0;
  advanced_ = true;
}

void ScriptRunner::key(const std::string& name, bool down) {
  window::Event e;
  e.type = down ? window::EventType::KeyDown : window::EventType::KeyUp;
  e.name = name;
  devices_.handle(e);
  if (down)
    held_.insert(name);
  else
    held_.erase(name);
}

void ScriptRunner::releaseKeys() {
  // key() erases from `held_`, which would invalidate a loop running over that same set, so the
  // names are moved out first.
  const std::set<std::string> held = std::move(held_);
  for (const std::string& name : held) key(name, false);
  held_.clear();
  pendingKeyUp_.clear();
}

void ScriptRunner::pressKey(const std::string& name) {
  key(name, true);
  pendingKeyUp_ = name;
  advanced_ = true;  // held for one frame
}

void ScriptRunner::drive(const ScriptStep& s, const std::string& path, Vec2 to, float kmh, double seconds) {
  // Points into `script_.steps`, which must stay unchanged while the script runs.
  driveStep_ = &s;
  drivePath_ = path;
  driveTo_ = to;
  driveKmh_ = kmh;
  driveLeft_ = seconds;
  // The first steering happens now, so the coming frame is already driven. If the vehicle is there
  // already or inactive, no frame is taken and the script goes straight on.
  if (driveFrame()) advanced_ = true;
}

// Steering follows the heading error (full lock from 20 degrees); the throttle follows the speed
// error, braking when too fast, and a sharp turn is taken at walking pace whatever was asked.
// True while the drive still needs frames.
bool ScriptRunner::driveFrame() {
  constexpr float kReach = 4.0f, kFullLock = 20.0f, kTurnKmh = 18.0f;
  auto& in = host_.engine.input();
  GameObject* go = host_.engine.sceneManager().findByPath(drivePath_);
  if (!go || !go->activeInHierarchy()) {
    in.clearAxis("Horizontal");
    in.clearAxis("Vertical");
    driveStep_ = nullptr;
    return false;
  }
  const Vec3 at = go->transform().position();
  // `driveTo_.y` holds a world z, because the target is a point on the ground; height is ignored.
  const Vec2 to{driveTo_.x - at.x, driveTo_.y - at.z};
  // Arrival is tested before the time limit, so reaching the target on the last allowed frame
  // counts.
  if (to.length() <= kReach) {
    driveStep_ = nullptr;
    return false;
  }
  if (driveLeft_ <= 0.0) {
    fail(*driveStep_, "\"" + drivePath_ + "\" did not reach (" + std::to_string(driveTo_.x) + ", " +
                          std::to_string(driveTo_.y) + "); it is at (" + std::to_string(at.x) + ", " +
                          std::to_string(at.z) + ")");
    driveStep_ = nullptr;
    return false;
  }
  driveLeft_ -= frameTime_;
  const Vec3 f = go->transform().forward();
  // The signed angle in degrees from the heading to the target, taken from the cross and dot
  // products. Facing +z with the target toward +x gives +90 and full positive steering; an error
  // of 10 gives 10 / 20 = 0.5.
  const float error = std::atan2(f.z * to.x - f.x * to.y, f.x * to.x + f.z * to.y) * 57.29578f;
  in.setAxis("Horizontal", clamp(error / kFullLock, -1.0f, 1.0f));
  const float want = std::fabs(error) > 25.0f ? std::min(driveKmh_, kTurnKmh) : driveKmh_;
  auto* car = go->getComponent<VehicleController>();
  // Without a VehicleController the speed error is zero, and so is the throttle.
  const float speed = car ? car->speed() : want;
  // Full throttle or brake from 5 km/h of error: wanting 50 at 47 gives 0.6, while wanting 18 in a
  // turn at 40 gives -1.
  in.setAxis("Vertical", clamp((want - speed) / 5.0f, -1.0f, 1.0f));
  return true;
}

// A tap releases after one frame; a drag moves a tenth of the way each frame, then releases.
// True while the gesture still needs frames.
bool ScriptRunner::gestureFrame() {
  if (tapping_) {
    host_.ui.pointerUp(host_.engine.input().pointerPosition());
    tapping_ = false;
  } else if (gestureFrame_ < kDragFrames) {
    // Counts 1 to 10, so a drag by 100 pixels moves 10 per frame and reaches the end on the tenth;
    // the eleventh call releases there and lets the script go on before that same frame.
    ++gestureFrame_;
    const float t = static_cast<float>(gestureFrame_) / kDragFrames;
    host_.ui.pointerMove(dragFrom_ + dragBy_ * t);
    return true;
  } else {
    host_.ui.pointerUp(dragFrom_ + dragBy_);
  }
  gestureFrame_ = -1;
  return false;
}

bool ScriptRunner::beforeFrame() {
  if (failed() || quit_) return false;
  // Comes before the waits below, so that a pressed key spans exactly one frame.
  if (!pendingKeyUp_.empty()) {
    key(pendingKeyUp_, false);
    pendingKeyUp_.clear();
  }
  if (framesLeft_ > 0) {
    --framesLeft_;
    return true;
  }
  // The tolerance keeps rounding left over from repeated subtraction from adding a frame. "wait
  // 0.05" at 1/60 s takes three frames.
  if (secondsLeft_ > 1e-9) {
    secondsLeft_ -= frameTime_;
    return true;
  }
  if (gestureFrame_ >= 0 && gestureFrame()) return true;
  if (driveStep_ && driveFrame()) return true;
  // Steps that need no frames run back to back before the same frame. False at the end means there
  // is nothing left to wait for.
  while (next_ < script_.steps.size()) {
    const ScriptStep& s = script_.steps[next_++];
    advanced_ = false;
    s.type->run(*this, s);
    if (failed() || quit_) return false;
    if (advanced_) return true;
  }
  return false;
}

}  // namespace rm::engine
