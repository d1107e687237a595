// The toggle widget and the UI prefabs that the scenes build their screens from.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/UI.h"
#include "support/TestGame.h"

using namespace rm;

namespace {

// Drives toggles by pointer and by direct click and checks what follows from a flip: the state,
// the checkmark object and the calls bound to the change. The prefab test builds its scene from a
// list of names, copies the matching files from the source tree into the game's own folder and
// only then starts it, so the real prefabs are what gets loaded. The last test lets a button
// switch a component on.
std::string prefabText(const std::string& name) {
  std::ifstream in(std::filesystem::path(RM_SOURCE_DIR) / "assets/templates" / (name + ".json"));
  std::stringstream ss;
  // A file that cannot be opened adds no characters, so the result is then an empty string and not
  // an exception.
  ss << in.rdbuf();
  return ss.str();
}

// Each name serves twice, as the template in the scene and as the path of the file to copy, so a
// prefab added here gets both.
const char* const kPrefabs[] = {"ui/Button",     "ui/HoldButton", "ui/HoldKeyButton", "ui/Panel",
                                "ui/Text",       "ui/Image",      "ui/Slider",        "ui/Toggle",
                                "ui/InputField", "ui/Badge",      "ui/Notice",        "ui/ProgressBar"};

// Every prefab once under a canvas; "Mirror" follows "Toggle" through its change event.
test::TestGame::Setup prefabScene() {
  std::string children;
  for (const char* p : kPrefabs) {
    // The comma goes before every entry but the first, since JSON allows none after the last.
    children +=
        std::string(children.empty() ? "" : ",\n") + R"({"template": ")" + p + R"(", "active": true})";
  }
  // A second instance of a template already in the list, with no bound call added here.
  children += R"(,
    {"name": "Mirror", "template": "ui/Toggle", "position": [300, 0, 0]})";
  test::TestGame::Setup s;
  s.scenes["S"] =
      R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
    "children": [)" +
      children + "]}]}";
  return s;
}

}  // namespace

TEST(Toggle, APressFlipsItShowsTheCheckmarkAndTellsItsListeners) {
  // SetIsOn is bound without an "arg", so the listener gets the toggle's new state; SetEnabled in
  // the last test carries a fixed one.
  const char* scene = R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
      {"name": "Sound", "components": [
         {"type": "RectTransform", "sizeDelta": [48, 48]}, {"type": "Image"},
         {"type": "Toggle", "isOn": false, "graphic": "Canvas/Sound/Check",
          "onValueChanged": [{"target": "Canvas/Mirror", "component": "Toggle", "op": "SetIsOn"}]}],
       "children": [{"name": "Check", "components": [{"type": "RectTransform"}]}]},
      {"name": "Mirror", "components": [
         {"type": "RectTransform", "anchoredPosition": [300, 0], "sizeDelta": [48, 48]}, {"type": "Image"},
         {"type": "Toggle", "isOn": false}]}]}]})";
  test::TestGame g("S", scene);
  ASSERT_TRUE(g.start("S"));
  g.frames(1);
  Toggle& sound = g.component<Toggle>("Canvas/Sound");
  Toggle& mirror = g.component<Toggle>("Canvas/Mirror");
  EXPECT_FALSE(g.find("Canvas/Sound/Check")->activeSelf()) << "an authored-off toggle hides its checkmark";

  const Vec2 centre = g.component<RectTransform>("Canvas/Sound").screenRect().center();
  g.host->ui.pointerDown(centre);
  g.host->ui.pointerUp(centre);
  EXPECT_TRUE(sound.isOn());
  EXPECT_TRUE(g.find("Canvas/Sound/Check")->activeSelf());
  EXPECT_TRUE(mirror.isOn()) << "a bool operation receives the new state";

  EXPECT_EQ(g.host->ui.click(*g.find("Canvas/Sound")), "");
  EXPECT_FALSE(sound.isOn());
  EXPECT_FALSE(mirror.isOn());

  sound.interactable = false;
  g.host->ui.click(*g.find("Canvas/Sound"));
  EXPECT_FALSE(sound.isOn()) << "a switched-off toggle keeps its state";
  // Mirror is still off from the second flip, so a notification sent here would show up as Mirror
  // turning on.
  sound.setIsOnWithoutNotify(true);
  EXPECT_FALSE(mirror.isOn()) << "setting it from code without notifying tells nobody";
  EXPECT_EQ(g.errorLines(), 0);
}

TEST(UiPrefabs, EachLoadsFromItsFileAndItsWidgetWorks) {
  test::TestGame g(prefabScene());
  std::filesystem::create_directories(g.dir() / "assets/templates/ui");
  // The files must be in place before start loads the scene. The names contain "ui/", so that
  // folder has to exist first.
  for (const char* p : kPrefabs) g.write(std::string("assets/templates/") + p + ".json", prefabText(p));
  // The log may be empty, and then there is no last line to take.
  ASSERT_TRUE(g.start("S")) << (g.log().history().empty() ? "" : g.log().history().back().text);
  g.frames(1);
  EXPECT_EQ(g.component<Text>("Canvas/Button/Label").text, "Button");
  EXPECT_EQ(g.component<Text>("Canvas/Panel/Title").text, "Title");
  EXPECT_EQ(g.component<Text>("Canvas/Badge/Label").text, "AD");
  EXPECT_EQ(g.component<AxisButton>("Canvas/HoldButton").axis, "Pedal");
  EXPECT_EQ(g.component<KeyButton>("Canvas/HoldKeyButton").key, "Space");
  EXPECT_FLOAT_EQ(g.component<Image>("Canvas/ProgressBar/Fill").fillAmount, 0.5f);
  EXPECT_FLOAT_EQ(g.component<Slider>("Canvas/Slider").value(), 1.0f);
  // The prefab starts switched on, so this one click turns it off.
  g.host->ui.click(*g.find("Canvas/Toggle"));
  EXPECT_FALSE(g.component<Toggle>("Canvas/Toggle").isOn());
  EXPECT_FALSE(g.find("Canvas/Toggle/Checkmark")->activeSelf());
  EXPECT_TRUE(g.find("Canvas/Mirror/Checkmark")->activeSelf()) << "each instance has its own checkmark";
  EXPECT_EQ(g.errorLines(), 0);
}

TEST(BoundCalls, SetEnabledSwitchesAnyComponent) {
  const char* scene = R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
      {"name": "Start", "components": [
         {"type": "RectTransform"}, {"type": "Image"},
         {"type": "Button", "onClick": [{"target": "Canvas/Box", "component": "Toggle", "op": "SetEnabled", "arg": true}]}]},
      {"name": "Box", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Toggle", "enabled": false}]}]}]})";
  test::TestGame g("S", scene);
  ASSERT_TRUE(g.start("S"));
  EXPECT_FALSE(g.component<Toggle>("Canvas/Box").enabled());
  g.host->ui.click(*g.find("Canvas/Start"));
  EXPECT_TRUE(g.component<Toggle>("Canvas/Box").enabled());
}
