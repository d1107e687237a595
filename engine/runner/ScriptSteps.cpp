/*
 * Defines every step an input script can contain, as one table that ties a name to its arguments,
 * their limits, an optional extra check and the function that runs it. The parser finds an entry
 * through findStepType() and checks the line against it; the runner later calls the entry's
 * function with the parsed step. These functions can therefore index the required arguments
 * directly and test just the optional ones. They report problems through the runner's fail(), and
 * those that take game time ask the runner for frames, while the others finish at once.
 */
#include "engine/runner/ScriptSteps.h"

#include <array>
#include <set>

#include "engine/runner/GameHost.h"
#include "engine/runner/Script.h"
#include "engine/scene/SceneManager.h"
#include "platform/Audio.h"

namespace rm::engine {

namespace {

// A script longer than this is a mistake (or a hang): an hour of game time, a million frames.
constexpr double kMaxWait = 3600;
constexpr double kMaxFrames = 1e6;
// Screen points and drag distances: far beyond any screen, yet exact as a float.
constexpr double kMaxPixels = 1e5;
// Ten years either way keeps the date arithmetic of the device clock in range.
constexpr double kMaxClock = 3650.0 * 86400;

// Records the failure itself, so a caller that gets null has nothing to do but return.
GameObject* objectAt(ScriptRunner& r, const ScriptStep& s, const std::string& path) {
  GameObject* go = r.host().engine.sceneManager().findByPath(path);
  if (!go) r.fail(s, "no object at path \"" + path + "\"");
  return go;
}

// `first` is an argument index, since numbers and arguments line up: drag passes 1 to read DX and
// DY after the path.
Vec2 vec(const ScriptStep& s, size_t first) {
  return {static_cast<float>(s.numbers[first]), static_cast<float>(s.numbers[first + 1])};
}

// A Word argument is accepted as it is by the general check, so the choice of words is tested
// here, still at parse time.
std::string checkKeyAction(const ScriptStep& s) {
  const std::string& a = s.args[0];
  return a == "down" || a == "up" || a == "press" ? "" : "key needs down, up or press, then a key name";
}

// Clicks the object itself through the UI, without a pointer position and without taking a frame;
// a refusal comes back as text and fails the step.
void runClick(ScriptRunner& r, const ScriptStep& s) {
  if (GameObject* go = objectAt(r, s, s.args[0]))
    if (std::string why = r.host().ui.click(*go); !why.empty())
      r.fail(s, "cannot click \"" + s.args[0] + "\": " + why);
}

void runDrag(ScriptRunner& r, const ScriptStep& s) {
  GameObject* go = objectAt(r, s, s.args[0]);
  if (!go) return;
  auto* rt = go->getComponent<RectTransform>();
  if (!rt) return r.fail(s, "\"" + s.args[0] + "\" is not a UI object");
  // The drag starts at the centre of the object's rectangle on screen and then runs over the
  // following frames.
  r.drag(rt->screenRect().center(), vec(s, 1));
}

// A key put down stays down until an "up" step or the runner's releaseKeys(); "press" lets go by
// itself after one frame.
void runKey(ScriptRunner& r, const ScriptStep& s) {
  if (s.args[0] == "press")
    r.pressKey(s.args[1]);
  else
    r.key(s.args[1], s.args[0] == "down");
}

void runAxis(ScriptRunner& r, const ScriptStep& s) {
  auto& in = r.host().engine.input();
  const float v = static_cast<float>(s.numbers[1]);
  // Zero lets go of the axis instead of holding it at 0.
  if (v == 0.0f)
    in.clearAxis(s.args[0]);
  else
    in.setAxis(s.args[0], v);
}

void runType(ScriptRunner& r, const ScriptStep& s) {
  // The text is the last argument in both forms, "type TEXT" and "type PATH TEXT".
  const std::string& text = s.args.back();
  // With a path the field is given the focus first; without one, some field must already have it.
  // A missing object and an object without a field share one message here, so objectAt() is not
  // used.
  if (s.args.size() == 2) {
    GameObject* go = r.host().engine.sceneManager().findByPath(s.args[0]);
    InputField* f = go ? go->getComponent<InputField>() : nullptr;
    if (!f) return r.fail(s, "no input field at \"" + s.args[0] + "\"");
    f->focused = true;
    r.host().engine.guarded(f, "onValueChanged", [&] { f->type(text); });
    return;
  }
  if (!r.host().ui.focusedField()) return r.fail(s, "no input field has the focus");
  r.host().ui.typeText(text);
}

void runClock(ScriptRunner& r, const ScriptStep& s) {
  // The pointer is set just when the host was built with a fake clock. Durations arrive as
  // seconds, so "+30m" advances by 1800 and "-1d" by -86400.
  if (!r.host().fakeClock) return r.fail(s, "the clock can only be moved in headless runs");
  r.host().fakeClock->advance(s.numbers[0]);
}

void runLoad(ScriptRunner& r, const ScriptStep& s) {
  // An exception from the load becomes a failure of this line. The step asks for no frames, so the
  // next one runs before the coming frame.
  try {
    r.host().engine.sceneManager().load(s.args[0]);
  } catch (const std::exception& e) {
    r.fail(s, e.what());
  }
}

// Serves both expect-log and expect-no-log; the step's own name decides which outcome is a
// failure. The same pattern is used for the active and playing checks below.
void runExpectLog(ScriptRunner& r, const ScriptStep& s) {
  const bool has = r.host().log.contains(s.args[0]);
  if (s.op == "expect-log" && !has) r.fail(s, "no log line contains \"" + s.args[0] + "\"");
  if (s.op == "expect-no-log" && has) r.fail(s, "a log line contains \"" + s.args[0] + "\"");
}

void runExpectActive(ScriptRunner& r, const ScriptStep& s) {
  // The object has to exist for expect-inactive too: a missing one is a failure, not an inactive
  // one.
  GameObject* go = objectAt(r, s, s.args[0]);
  if (!go) return;
  const bool want = s.op == "expect-active";
  if (go->activeInHierarchy() != want)
    r.fail(s, "\"" + s.args[0] + "\" is " + (go->activeInHierarchy() ? "active" : "inactive"));
}

// A sound heard: the object's audio source is playing (or, for expect-silent, is not).
void runExpectPlaying(ScriptRunner& r, const ScriptStep& s) {
  GameObject* go = objectAt(r, s, s.args[0]);
  if (!go) return;
  const AudioSource* source = go->getComponent<AudioSource>();
  // An object without an audio source fails expect-silent as well, so a mistyped path cannot pass
  // for silence.
  if (!source) return r.fail(s, "\"" + s.args[0] + "\" has no audio source");
  const bool want = s.op == "expect-playing";
  if (source->isPlaying() != want)
    r.fail(s, "\"" + s.args[0] + "\" is " + (source->isPlaying() ? "playing" : "silent"));
}

// A vehicle that drove: the object is at least METRES from the point X Y Z (world space).
void runExpectFar(ScriptRunner& r, const ScriptStep& s) {
  GameObject* go = objectAt(r, s, s.args[0]);
  if (!go) return;
  const Vec3 from{static_cast<float>(s.numbers[1]), static_cast<float>(s.numbers[2]),
                  static_cast<float>(s.numbers[3])};
  // A straight-line distance in all three axes, so height counts. Being exactly METRES away
  // passes.
  const float d = (go->transform().position() - from).length();
  if (d < s.numbers[4]) r.fail(s, "\"" + s.args[0] + "\" is only " + std::to_string(d) + " m from there");
}

void runExpectText(ScriptRunner& r, const ScriptStep& s) {
  GameObject* go = objectAt(r, s, s.args[0]);
  if (!go) return;
  // Without TEXT the step expects an empty text. The comparison is exact, but split() has already
  // dropped blanks around the expected text.
  const std::string want = s.args.size() > 1 ? s.args[1] : "";
  std::string found;
  if (auto* t = go->getComponent<Text>())
    found = t->text;
  else if (auto* f = go->getComponent<InputField>())
    found = f->text();
  else
    return r.fail(s, "\"" + s.args[0] + "\" has no text");
  if (found != want) r.fail(s, "\"" + s.args[0] + "\" shows \"" + found + "\"");
}

void runExpectStore(ScriptRunner& r, const ScriptStep& s) {
  // The first entry with the key decides the result; reaching the end of the loop means the key is
  // missing.
  for (auto& e : r.host().store->entries())
    if (e.key == s.args[0]) {
      if (e.value != s.args[1]) r.fail(s, "\"" + s.args[0] + "\" holds " + e.value);
      return;
    }
  r.fail(s, "the store has no key \"" + s.args[0] + "\"");
}

void runExpectScene(ScriptRunner& r, const ScriptStep& s) {
  const std::string& active = r.host().engine.sceneManager().activeScene().name();
  if (active != s.args[0]) r.fail(s, "the active scene is \"" + active + "\"");
}

// "ads close|earn|click" act on the ad on screen; "ads set KEY VALUE" changes an ad setting.
std::string checkAds(const ScriptStep& s) {
  const std::string& a = s.args[0];
  // Three arguments are allowed in the table for "set", so the other actions have to refuse extra
  // ones here.
  if (a == "close" || a == "earn" || a == "click")
    return s.args.size() == 1 ? "" : "ads " + a + " takes nothing more";
  if (a != "set") return "ads needs close, earn, click or set KEY VALUE";
  if (s.args.size() != 3) return "ads set needs a KEY and a VALUE";
  // Tries the setting on a throwaway object, so a bad key or value is reported with its line
  // before the game starts, and runAds() can apply it without looking at the result.
  AdSettings probe;
  return probe.set(s.args[1], s.args[2]);
}

void runAds(ScriptRunner& r, const ScriptStep& s) {
  HouseAdNetwork& ads = *r.host().ads;
  const std::string& a = s.args[0];
  if (a == "set") {
    ads.settings().set(s.args[1], s.args[2]);
    return;
  }
  // Each of the three actions returns false when there was no ad to act on, which fails the step.
  const bool done = a == "close" ? ads.closeNow() : a == "earn" ? ads.finishCountdown() : ads.clickNow();
  if (!done) r.fail(s, "no full-screen ad is on screen");
}

void runDrive(ScriptRunner& r, const ScriptStep& s) {
  // The vehicle must exist when the step starts. One that disappears or is switched off later ends
  // the drive without a failure.
  if (!objectAt(r, s, s.args[0])) return;
  // The fifth argument is optional and its number exists just when it was given, hence the size
  // test; the default limit is 60 seconds.
  const double seconds = s.args.size() > 4 ? s.numbers[4] : 60.0;
  r.drive(s, s.args[0], vec(s, 1), static_cast<float>(s.numbers[3]), seconds);
}

using A = ArgKind;

// name, arguments, how many are required, further check, run.
const std::vector<ScriptStepType>& table() {
  // Parsed steps keep pointers to these entries, so the table is built once, on first use, and
  // must not change afterwards. The two numbers after an argument's kind are its lowest and
  // highest value, in seconds for a duration. When fewer arguments are required than listed, the
  // trailing ones are optional. Free text belongs in the last place, because that argument takes
  // the rest of the line.
  static const std::vector<ScriptStepType> steps{
      {"wait",
       {{"SECONDS", A::Number, 0, kMaxWait}},
       1,
       nullptr,
       [](ScriptRunner& r, const ScriptStep& s) { r.holdSeconds(s.numbers[0]); }},
      {"frames",
       {{"N", A::Whole, 0, kMaxFrames}},
       1,
       nullptr,
       [](ScriptRunner& r, const ScriptStep& s) { r.holdFrames(static_cast<long long>(s.numbers[0])); }},
      {"click", {{"PATH", A::Word}}, 1, nullptr, runClick},
      {"tap",
       {{"X", A::Number, -kMaxPixels, kMaxPixels}, {"Y", A::Number, -kMaxPixels, kMaxPixels}},
       2,
       nullptr,
       [](ScriptRunner& r, const ScriptStep& s) { r.tap(vec(s, 0)); }},
      {"drag",
       {{"PATH", A::Word},
        {"DX", A::Number, -kMaxPixels, kMaxPixels},
        {"DY", A::Number, -kMaxPixels, kMaxPixels}},
       3,
       nullptr,
       runDrag},
      {"key", {{"down|up|press", A::Word}, {"KEY", A::Key}}, 2, checkKeyAction, runKey},
      {"axis", {{"NAME", A::Axis}, {"VALUE", A::Number, -1, 1}}, 2, nullptr, runAxis},
      {"drive",
       {{"PATH", A::Word},
        {"X", A::Number, -kMaxPixels, kMaxPixels},
        {"Z", A::Number, -kMaxPixels, kMaxPixels},
        {"KMH", A::Number, 1, 300},
        {"SECONDS", A::Number, 0, kMaxWait}},
       4,
       nullptr,
       runDrive},
      {"stick",
       {{"NAME", A::Stick}, {"X", A::Number, -1, 1}, {"Y", A::Number, -1, 1}},
       3,
       nullptr,
       [](ScriptRunner& r, const ScriptStep& s) { r.host().engine.input().setStick(s.args[0], vec(s, 1)); }},
      {"type", {{"PATH", A::Word}, {"TEXT", A::Text}}, 1, nullptr, runType},
      {"pause", {}, 0, nullptr, [](ScriptRunner& r, const ScriptStep&) { r.host().engine.setPaused(true); }},
      {"resume",
       {},
       0,
       nullptr,
       [](ScriptRunner& r, const ScriptStep&) { r.host().engine.setPaused(false); }},
      {"clock", {{"+DURATION", A::Duration, -kMaxClock, kMaxClock}}, 1, nullptr, runClock},
      {"load", {{"SCENE", A::Scene}}, 1, nullptr, runLoad},
      {"quit", {}, 0, nullptr, [](ScriptRunner& r, const ScriptStep&) { r.quit(); }},
      {"expect-log", {{"TEXT", A::Text}}, 1, nullptr, runExpectLog},
      {"expect-no-log", {{"TEXT", A::Text}}, 1, nullptr, runExpectLog},
      {"expect-active", {{"PATH", A::Word}}, 1, nullptr, runExpectActive},
      {"expect-inactive", {{"PATH", A::Word}}, 1, nullptr, runExpectActive},
      {"expect-text", {{"PATH", A::Word}, {"TEXT", A::Text}}, 1, nullptr, runExpectText},
      {"expect-playing", {{"PATH", A::Word}}, 1, nullptr, runExpectPlaying},
      {"expect-silent", {{"PATH", A::Word}}, 1, nullptr, runExpectPlaying},
      {"expect-store", {{"KEY", A::Word}, {"VALUE", A::Text}}, 2, nullptr, runExpectStore},
      {"expect-scene", {{"NAME", A::Scene}}, 1, nullptr, runExpectScene},
      {"ads", {{"close|earn|click|set", A::Word}, {"KEY", A::Word}, {"VALUE", A::Word}}, 1, checkAds, runAds},
      {"expect-far",
       {{"PATH", A::Word},
        {"X", A::Number, -kMaxPixels, kMaxPixels},
        {"Y", A::Number, -kMaxPixels, kMaxPixels},
        {"Z", A::Number, -kMaxPixels, kMaxPixels},
        {"METRES", A::Number, 0, kMaxPixels}},
       5,
       nullptr,
       runExpectFar},
  };
  return steps;
}

}  // namespace

// The match is exact and case-sensitive; null makes the parser report an unknown step.
const ScriptStepType* findStepType(std::string_view name) {
  for (const ScriptStepType& t : table())
    if (name == t.name) return &t;
  return nullptr;
}

bool isKeyName(std::string_view name) {
  // Built on the first call and kept. std::less<> lets a string_view be looked up without making a
  // string of it.
  static const std::set<std::string, std::less<>> names = [] {
    std::set<std::string, std::less<>> n{
        "Space",      "Escape",      "Return",       "Tab",     "Backspace", "Delete",    "LeftShift",
        "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",  "LeftArrow", "RightArrow",
        "UpArrow",    "DownArrow",   "Home",         "End",     "PageUp",    "PageDown",  "Mouse1",
        "Mouse2",     "Mouse3",      "Mouse4",       "Mouse5"};
    // Letters are listed in upper case, so "W" is a key name and "w" is not.
    for (char c = 'A'; c <= 'Z'; ++c) n.insert(std::string(1, c));
    for (char c = '0'; c <= '9'; ++c) n.insert(std::string(1, c));
    for (int f = 1; f <= 12; ++f) n.insert("F" + std::to_string(f));
    return n;
  }();
  return names.count(name) != 0;
}

bool isAxisName(std::string_view name) { return name == "Horizontal" || name == "Vertical"; }

}  // namespace rm::engine
