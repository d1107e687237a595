#include "engine/runner/Script.h"

#include <charconv>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/runner/GameHost.h"
#include "engine/scene/SceneManager.h"

namespace rm::engine {

namespace {

constexpr int kDragFrames = 10;

struct Shape {
  int minArgs;
  int maxArgs;  // the last argument takes the rest of the line
};

const std::map<std::string, Shape>& shapes() {
  static const std::map<std::string, Shape> s{
      {"wait", {1, 1}},          {"frames", {1, 1}},         {"click", {1, 1}},         {"tap", {2, 2}},
      {"drag", {3, 3}},          {"key", {2, 2}},            {"axis", {2, 2}},          {"type", {1, 2}},
      {"stick", {3, 3}},
      {"pause", {0, 0}},         {"resume", {0, 0}},         {"clock", {1, 1}},         {"load", {1, 1}},
      {"quit", {0, 0}},          {"expect-log", {1, 1}},     {"expect-no-log", {1, 1}}, {"expect-active", {1, 1}},
      {"expect-inactive", {1, 1}}, {"expect-text", {1, 2}},  {"expect-store", {2, 2}},  {"expect-scene", {1, 1}},
  };
  return s;
}

bool parseFloat(const std::string& s, double& out) {
  const char* b = s.data();
  const char* e = b + s.size();
  auto r = std::from_chars(b, e, out);
  return r.ec == std::errc() && r.ptr == e;
}

bool parseInt(const std::string& s, long long& out) {
  const char* b = s.data();
  const char* e = b + s.size();
  auto r = std::from_chars(b, e, out);
  return r.ec == std::errc() && r.ptr == e;
}

// "+24h" -> 86400; units d, h, m, s.
bool parseDuration(const std::string& s, double& seconds) {
  if (s.size() < 3 || (s[0] != '+' && s[0] != '-')) return false;
  double n;
  if (!parseFloat(s.substr(1, s.size() - 2), n) || n < 0) return false;
  static const std::map<char, double> units{{'d', 86400}, {'h', 3600}, {'m', 60}, {'s', 1}};
  auto u = units.find(s.back());
  if (u == units.end()) return false;
  seconds = (s[0] == '-' ? -n : n) * u->second;
  return true;
}

// Splits into at most maxArgs arguments; the last one keeps the rest of the line verbatim.
std::vector<std::string> split(const std::string& rest, int maxArgs) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < rest.size()) {
    while (i < rest.size() && (rest[i] == ' ' || rest[i] == '\t')) ++i;
    if (i >= rest.size()) break;
    if (static_cast<int>(out.size()) == maxArgs - 1) {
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

std::string checkArgs(const ScriptStep& s) {
  double d;
  long long n;
  const auto& a = s.args;
  if (s.op == "wait" && (!parseFloat(a[0], d) || d < 0)) return "wait needs seconds (a number >= 0)";
  if (s.op == "frames" && (!parseInt(a[0], n) || n < 0)) return "frames needs a whole number >= 0";
  if (s.op == "tap" && (!parseFloat(a[0], d) || !parseFloat(a[1], d))) return "tap needs X Y in pixels";
  if (s.op == "drag" && (!parseFloat(a[1], d) || !parseFloat(a[2], d))) return "drag needs PATH DX DY";
  if (s.op == "key" && a[0] != "down" && a[0] != "up" && a[0] != "press")
    return "key needs down, up or press, then a key name";
  if (s.op == "axis" && !parseFloat(a[1], d)) return "axis needs NAME VALUE";
  if (s.op == "stick" && (!parseFloat(a[1], d) || !parseFloat(a[2], d))) return "stick needs NAME X Y";
  if (s.op == "clock" && !parseDuration(a[0], d)) return "clock needs +DURATION such as +24h, +30m, +10s or -1d";
  return {};
}

}  // namespace

std::optional<Script> Script::parse(const std::string& text, const std::string& label, std::string& error) {
  Script script;
  script.label = label;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    line = line.substr(start);
    size_t sp = line.find_first_of(" \t");
    ScriptStep step;
    step.line = number;
    step.op = line.substr(0, sp);
    auto shape = shapes().find(step.op);
    if (shape == shapes().end()) {
      error = label + ":" + std::to_string(number) + ": unknown step \"" + step.op + "\"";
      return std::nullopt;
    }
    std::string rest = sp == std::string::npos ? "" : line.substr(sp);
    // "key press Escape" and "type PATH TEXT" keep their words; free text keeps its spaces.
    step.args = split(rest, shape->second.maxArgs);
    int count = static_cast<int>(step.args.size());
    if (count < shape->second.minArgs || (shape->second.maxArgs == 0 && count > 0)) {
      error = label + ":" + std::to_string(number) + ": \"" + step.op + "\" needs " +
              std::to_string(shape->second.minArgs) + " argument(s), found " + std::to_string(count);
      return std::nullopt;
    }
    if (std::string why = checkArgs(step); !why.empty()) {
      error = label + ":" + std::to_string(number) + ": " + why;
      return std::nullopt;
    }
    script.steps.push_back(std::move(step));
  }
  return script;
}

std::optional<Script> Script::load(const std::string& file, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = file + ": cannot open the input script";
    return std::nullopt;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return parse(ss.str(), file, error);
}

ScriptRunner::ScriptRunner(GameHost& host, Script script, float frameTime)
    : host_(host), script_(std::move(script)), frameTime_(frameTime) {}

void ScriptRunner::fail(const ScriptStep& s, const std::string& what) {
  if (failure_.empty()) failure_ = script_.label + ":" + std::to_string(s.line) + ": " + s.op + ": " + what;
}

bool ScriptRunner::beforeFrame() {
  if (failed() || quit_) return false;
  if (!pendingKeyUp_.empty()) {
    host_.engine.input().releaseKey(pendingKeyUp_);
    pendingKeyUp_.clear();
  }
  if (framesLeft_ > 0) {
    --framesLeft_;
    return true;
  }
  if (secondsLeft_ > 1e-9) {
    secondsLeft_ -= frameTime_;
    return true;
  }
  if (gestureFrame_ >= 0) {
    // A drag moves a tenth of the way each frame, then releases; a tap releases after one frame.
    if (tapping_) {
      host_.ui.pointerUp(host_.engine.input().pointerPosition());
      tapping_ = false;
      gestureFrame_ = -1;
      ++next_;
    } else if (gestureFrame_ < kDragFrames) {
      ++gestureFrame_;
      float t = static_cast<float>(gestureFrame_) / kDragFrames;
      host_.ui.pointerMove({dragX0_ + dragDX_ * t, dragY0_ + dragDY_ * t});
      return true;
    } else {
      host_.ui.pointerUp({dragX0_ + dragDX_, dragY0_ + dragDY_});
      gestureFrame_ = -1;
      ++next_;
    }
  }
  while (next_ < script_.steps.size()) {
    const ScriptStep& s = script_.steps[next_];
    if (!runStep(s)) return !failed();
    if (failed() || quit_) return false;
    ++next_;
  }
  return false;
}

std::string ScriptRunner::objectProblem(const std::string& path) {
  return host_.engine.sceneManager().findByPath(path) ? "" : "no object at path \"" + path + "\"";
}

bool ScriptRunner::runStep(const ScriptStep& s) {
  auto& a = s.args;
  Engine& engine = host_.engine;
  SceneManager& scenes = engine.sceneManager();
  if (s.op == "wait") {
    double d = std::stod(a[0]);
    if (d <= 0.0) return true;
    ++next_;
    // The coming frame counts as the first one of the wait.
    secondsLeft_ = d - frameTime_;
    return false;
  }
  if (s.op == "frames") {
    long long n = std::stoll(a[0]);
    if (n <= 0) return true;
    ++next_;
    framesLeft_ = static_cast<int>(n) - 1;
    return false;
  }
  if (s.op == "click") {
    GameObject* go = scenes.findByPath(a[0]);
    if (!go) return fail(s, objectProblem(a[0])), true;
    if (std::string why = host_.ui.click(*go); !why.empty()) fail(s, "cannot click \"" + a[0] + "\": " + why);
    return true;
  }
  if (s.op == "tap") {
    Vec2 p{std::stof(a[0]), std::stof(a[1])};
    host_.ui.pointerDown(p);
    tapping_ = true;
    gestureFrame_ = 0;
    return false;
  }
  if (s.op == "drag") {
    GameObject* go = scenes.findByPath(a[0]);
    if (!go) return fail(s, objectProblem(a[0])), true;
    auto* rt = go->getComponent<RectTransform>();
    if (!rt) return fail(s, "\"" + a[0] + "\" is not a UI object"), true;
    Vec2 c = rt->screenRect().center();
    dragX0_ = c.x;
    dragY0_ = c.y;
    dragDX_ = std::stof(a[1]);
    dragDY_ = std::stof(a[2]);
    host_.ui.pointerDown(c);
    gestureFrame_ = 0;
    tapping_ = false;
    return false;
  }
  if (s.op == "key") {
    if (a[0] == "down") engine.input().pressKey(a[1]);
    if (a[0] == "up") engine.input().releaseKey(a[1]);
    if (a[0] == "press") {
      engine.input().pressKey(a[1]);
      pendingKeyUp_ = a[1];
      ++next_;
      return false;  // held for one frame
    }
    return true;
  }
  if (s.op == "axis") {
    float v = std::stof(a[1]);
    if (v == 0.0f)
      engine.input().clearAxis(a[0]);
    else
      engine.input().setAxis(a[0], v);
    return true;
  }
  if (s.op == "stick") {
    engine.input().setStick(a[0], {std::stof(a[1]), std::stof(a[2])});
    return true;
  }
  if (s.op == "type") {
    std::string text = a.size() == 2 ? a[1] : a[0];
    if (a.size() == 2) {
      GameObject* go = scenes.findByPath(a[0]);
      InputField* f = go ? go->getComponent<InputField>() : nullptr;
      if (!f) return fail(s, "no input field at \"" + a[0] + "\""), true;
      f->focused = true;
      engine.guarded(f, "onValueChanged", [&] { f->type(text); });
      return true;
    }
    if (!host_.ui.focusedField()) return fail(s, "no input field has the focus"), true;
    host_.ui.typeText(text);
    return true;
  }
  if (s.op == "pause" || s.op == "resume") {
    engine.setPaused(s.op == "pause");
    return true;
  }
  if (s.op == "clock") {
    if (!host_.fakeClock) return fail(s, "the clock can only be moved in headless runs"), true;
    double d = 0;
    parseDuration(a[0], d);
    host_.fakeClock->advance(d);
    return true;
  }
  if (s.op == "load") {
    try {
      scenes.load(a[0]);
    } catch (const std::exception& e) {
      fail(s, e.what());
    }
    return true;
  }
  if (s.op == "quit") {
    quit_ = true;
    return true;
  }
  if (s.op == "expect-log" || s.op == "expect-no-log") {
    bool has = host_.log.contains(a[0]);
    if (s.op == "expect-log" && !has) fail(s, "no log line contains \"" + a[0] + "\"");
    if (s.op == "expect-no-log" && has) fail(s, "a log line contains \"" + a[0] + "\"");
    return true;
  }
  if (s.op == "expect-active" || s.op == "expect-inactive") {
    GameObject* go = scenes.findByPath(a[0]);
    if (!go) return fail(s, objectProblem(a[0])), true;
    bool want = s.op == "expect-active";
    if (go->activeInHierarchy() != want)
      fail(s, "\"" + a[0] + "\" is " + (go->activeInHierarchy() ? "active" : "inactive"));
    return true;
  }
  if (s.op == "expect-text") {
    GameObject* go = scenes.findByPath(a[0]);
    if (!go) return fail(s, objectProblem(a[0])), true;
    std::string want = a.size() > 1 ? a[1] : "";
    std::string found;
    if (auto* t = go->getComponent<Text>())
      found = t->text;
    else if (auto* f = go->getComponent<InputField>())
      found = f->text();
    else
      return fail(s, "\"" + a[0] + "\" has no text"), true;
    if (found != want) fail(s, "\"" + a[0] + "\" shows \"" + found + "\"");
    return true;
  }
  if (s.op == "expect-store") {
    for (auto& e : host_.store->entries())
      if (e.key == a[0]) {
        if (e.value != a[1]) fail(s, "\"" + a[0] + "\" holds " + e.value);
        return true;
      }
    fail(s, "the store has no key \"" + a[0] + "\"");
    return true;
  }
  if (s.op == "expect-scene") {
    if (scenes.activeScene().name() != a[0]) fail(s, "the active scene is \"" + scenes.activeScene().name() + "\"");
    return true;
  }
  fail(s, "unknown step");
  return true;
}

}  // namespace rm::engine
