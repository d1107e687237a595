// Scene files: references, templates, bad files, loading by name and index, background loads.
#include <gtest/gtest.h>

#include "platform/Game.h"
#include "support/TestGame.h"

using namespace rm;

namespace {

// Loads scenes from JSON text held in the tests and checks what comes out: field values,
// references, templates, error messages and scene changes. Holder is the component the texts fill.
// It is registered with fields of several kinds and operations that a button can call by name.
// Tests build a TestGame from named scenes, call start, and only then look objects up by path or
// run frames. The static instance is shared by the whole program: onCreate overwrites it, so it
// refers to the Holder created last.
class Holder : public Behaviour {
 public:
  static Ref<Holder> instance;
  int count = 0;
  float speed = 0;
  Vec3 offset;
  Color tint;
  Ref<GameObject> target;
  Ref<Holder> peer;
  Array<Ref<GameObject>> items;
  TemplateRef spawn;
  int calls = 0;
  // Stays empty until a load request in Go has returned, which is how a test tells that Go was cut
  // short.
  std::string lastScene;
  void onCreate() override { instance = this; }
  void Bump() { ++calls; }
  void Add(int n) { calls += n; }
  // The order matters: an error in load leaves before lastScene is written.
  void Go(const std::string& scene) {
    scenes().load(scene);
    lastScene = scene;
  }
};
Ref<Holder> Holder::instance;

}  // namespace

// The quoted names are the keys and operation names the scene texts use, so renaming one here
// breaks those texts. calls and lastScene are not registered and can only be read from C++.
RM_COMPONENT(Holder) {
  t.field("count", &Holder::count);
  t.field("speed", &Holder::speed);
  t.field("offset", &Holder::offset);
  t.field("tint", &Holder::tint);
  t.field("target", &Holder::target);
  t.field("peer", &Holder::peer);
  t.field("items", &Holder::items);
  t.field("spawn", &Holder::spawn);
  t.op("Bump", &Holder::Bump);
  // The int parameter decides which "arg" a scene may give: 10 is accepted, while "two" is refused
  // with "expected an integer".
  t.op("Add", &Holder::Add);
  t.op("Go", &Holder::Go);
}

// H comes first in the file yet refers to Box and Box/Lid further down, so references can only be
// resolved once the later objects are known.
TEST(SceneLoad, FieldsReferencesAndTemplates) {
  test::TestGame game({{"S", R"({"objects": [
        {"name": "H", "tag": "Obstacle", "layer": "Player", "position": [1, 2, 3],
         "components": [{"type": "Holder", "count": 7, "speed": 2.5, "offset": [1, 0, -1], "tint": "#ff0000",
                         "target": "Box/Lid", "peer": "H", "items": ["Box", "Box/Lid", "H"], "spawn": "Crate"}]},
        {"name": "Box", "children": [{"name": "Lid"}]},
        {"name": "Copy", "template": "Crate", "position": [0, 5, 0]}]})"}},
                      {}, {{"Crate", R"({"object": {"name": "Crate", "children": [{"name": "Lid"}],
            "components": [{"type": "Holder", "target": "Lid", "peer": "."}]}})"}});
  // Ends the test on failure, since the lookups below need a loaded scene, and prints the last log
  // line as the reason.
  ASSERT_TRUE(game.start("S")) << game.log().history().back().text;
  Holder& h = game.component<Holder>("H");
  EXPECT_EQ(h.count, 7);
  EXPECT_FLOAT_EQ(h.speed, 2.5f);
  // The text gives only red, green and blue, and alpha comes out as 1.
  EXPECT_EQ(h.tint, Color(1, 0, 0, 1));
  EXPECT_EQ(h.target.get(), game.find("Box/Lid"));
  // The path "H" names an object, but peer is a Ref to Holder, so it resolves to the Holder on
  // that object, here the component itself.
  EXPECT_EQ(h.peer.get(), &h);
  // An assertion, because the index below would run past a shorter array.
  ASSERT_EQ(h.items.length(), 3);
  EXPECT_EQ(h.items[1].get(), game.find("Box/Lid"));
  // The scene gives the layer by name, "Player", and it reads back as the number 8.
  EXPECT_EQ(game.find("H")->layer(), 8);
  EXPECT_TRUE(game.find("H")->compareTag("Obstacle"));
  // A template placed in the scene keeps its inside references relative to its own root.
  Holder& copy = game.component<Holder>("Copy");
  // The template's root is called Crate, but the scene entry renames it, so its child is found at
  // Copy/Lid.
  EXPECT_EQ(copy.target.get(), game.find("Copy/Lid"));
  EXPECT_EQ(game.find("Copy")->transform().position(), Vec3(0, 5, 0));
  // Instantiated at run time at a pose.
  GameObject& spawned = game.engine().scenes().instantiate(h.spawn, {4, 0, 0}, Quat::euler(0, 90, 0));
  // Compares with the Lid under this very instance, not the one under Copy. The condition avoids
  // dereferencing a null Transform when there is no such child.
  EXPECT_EQ(spawned.getComponent<Holder>()->target.get(),
            spawned.transform().find("Lid") ? &spawned.transform().find("Lid")->gameObject() : nullptr);
  // A turn of 90 degrees about Y takes forward from +Z to +X, so x is 1 but for rounding.
  EXPECT_NEAR(spawned.transform().forward().x, 1.0f, 1e-5f);
}

struct BadScene {
  const char* text;
  // A part of the expected log line, matched as a substring, so text before and after it may
  // change freely.
  const char* message;
};

class BadSceneFiles : public ::testing::TestWithParam<BadScene> {};

TEST_P(BadSceneFiles, FailWithOneLocatedMessage) {
  test::TestGame game("Bad", GetParam().text);
  EXPECT_FALSE(game.start("Bad"));
  // Must hold before the next line, which reads the last history entry. Exactly one error also
  // means a single mistake does not set off further messages.
  ASSERT_EQ(game.errorLines(), 1);
  EXPECT_NE(game.log().history().back().text.find(GetParam().message), std::string::npos)
      << game.log().history().back().text;
  // Rows such as the one with a good object "B" beside the faulty "A" show that valid objects must
  // not remain either.
  EXPECT_EQ(game.engine().sceneManager().liveObjectCount(), 0) << "nothing of a bad file is left behind";
}

// Each row holds one mistake. Broken JSON is located by file and line, the others by as much of
// object path, component and field as applies: a nested object reads "P/A", a list entry
// "onClick[0]", and its argument "onClick[0].arg". A bad position is reported under Transform
// although it is written on the object itself. Test names end in the row's index, so inserting a
// row renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Table, BadSceneFiles,
    ::testing::Values(
        BadScene{R"({"objects": [ {"name": "A",, } ]})", "scenes/Bad.json:1:"},
        BadScene{R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
                 "object \"A\", component \"Nope\": unknown component type"},
        BadScene{R"({"objects": [{"name": "A", "components": [{"type": "Holder", "cnt": 1}]}]})",
                 "object \"A\", component \"Holder\": unknown field \"cnt\""},
        BadScene{
            R"({"objects": [{"name": "P", "children": [{"name": "A", "components": [{"type": "Holder", "count": "x"}]}]}]})",
            "object \"P/A\", component \"Holder\", field \"count\": expected an integer, found a string"},
        BadScene{R"({"objects": [{"name": "A", "components": [{"type": "Holder", "target": "Nowhere/X"}]}]})",
                 "field \"target\": no object at path \"Nowhere/X\""},
        BadScene{
            R"({"objects": [{"name": "A", "components": [{"type": "Holder", "peer": "B"}]}, {"name": "B"}]})",
            "field \"peer\": object \"B\" lacks a Holder component"},
        BadScene{
            R"({"objects": [{"name": "A", "components": [{"type": "Button", "onClick": [{"target": "A", "component": "Holder", "op": "Jump"}]}]}]})",
            "field \"onClick[0]\": unknown operation \"Jump\" on Holder"},
        BadScene{
            R"({"objects": [{"name": "A", "components": [{"type": "Button", "onClick": [{"target": "A", "component": "Holder", "op": "Add", "arg": "two"}]}]}]})",
            "field \"onClick[0].arg\": expected an integer"},
        BadScene{
            R"({"objects": [{"name": "A", "components": [{"type": "Button", "onClick": [{"target": "A", "component": "Button", "op": "SetEnabled"}]}]}]})",
            "field \"onClick[0]\": SetEnabled needs \"arg\": true or false"},
        BadScene{R"({"objects": [{"name": "A", "tag": "Nonsense"}]})",
                 "object \"A\": unknown tag \"Nonsense\""},
        BadScene{R"({"objects": [{"name": "A", "template": "Missing"}]})", "no template \"Missing\""},
        BadScene{R"({"objects": [{"name": "A", "colour": [1, 2, 3]}]})",
                 "object \"A\": unknown key \"colour\""},
        BadScene{R"({"objects": [{"name": "A", "position": [1, 2]}]})",
                 "component \"Transform\", field \"position\": expected a 3-vector"}));

TEST(SceneLoad, NamesMatchExactlyAndErrorsEndTheCallback) {
  // The last list is the build list, and its order gives the indices: Menu is 0 and Play is 1.
  test::TestGame game({{"Menu", R"({"objects": [{"name": "H", "components": [{"type": "Holder"}]}]})"},
                       {"Play", R"({"objects": [{"name": "P"}]})"}},
                      {"Menu", "Play"});
  ASSERT_TRUE(game.start("Menu"));
  Holder& h = game.component<Holder>("H");
  // guarded takes the error that leaves Go, so the test carries on. "play" differs from "Play"
  // only in case and must not match.
  game.engine().guarded(&h, "onClick", [&] { h.Go("play"); });
  EXPECT_TRUE(h.lastScene.empty()) << "the failed load ended the callback";
  EXPECT_TRUE(game.log().contains("cannot load \"play\": it is not in the build list"));
  // A load takes effect within a frame, as the one by index below does, so two frames would reveal
  // a scene change wrongly queued by the failed call.
  game.frames(2);
  EXPECT_EQ(game.engine().scenes().activeScene().name(), "Menu");
  // Menu goes away in the next frame and its Holder with it, so h must not be used after this
  // point.
  game.engine().scenes().load(1);
  game.frames(1);
  EXPECT_EQ(game.engine().scenes().activeScene().name(), "Play");
  EXPECT_EQ(game.engine().scenes().activeScene().buildIndex(), 1);
  // Play has no Holder whose onCreate could set instance again, so it still refers to the one from
  // Menu.
  EXPECT_FALSE(Holder::instance) << "a static reference into an unloaded scene reads as absent";
}

TEST(SceneLoad, BackgroundLoadKeepsTheOldSceneRunning) {
  test::TestGame game(
      {{"A", R"({"objects": [{"name": "Keep", "components": [{"type": "Holder"}]}, {"name": "Old"}]})"},
       {"B", R"({"objects": [{"name": "New"}]})"}},
      {"A", "B"});
  ASSERT_TRUE(game.start("A"));
  // Has to come before the switch, or Keep would go with the rest of scene A.
  game.engine().scenes().dontDestroyOnLoad(*game.find("Keep"));
  auto op = game.engine().scenes().loadAsync("B");
  // Set before any frame runs, so the load has no chance to activate first.
  op->allowActivation = false;
  game.frames(10);
  EXPECT_FALSE(op->isDone());
  // Progress stops at 0.9 while activation is held back, however many frames pass, so code waiting
  // for 1 here would wait forever.
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_NE(game.find("Old"), nullptr);
  op->allowActivation = true;
  // One frame is enough to activate, as the ten before it let the loading go as far as it could.
  game.frames(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(game.find("Old"), nullptr);
  EXPECT_NE(game.find("New"), nullptr);
  EXPECT_NE(game.find("Keep"), nullptr) << "survives the load";
}

TEST(SceneLoad, BoundOperationsRunThroughTheTable) {
  test::TestGame game("S", R"({"objects": [
      {"name": "H", "components": [{"type": "Holder"}]},
      {"name": "Panel"},
      {"name": "B", "components": [{"type": "Button", "onClick": [
          {"target": "H", "component": "Holder", "op": "Bump"},
          {"target": "H", "component": "Holder", "op": "Add", "arg": 10},
          {"target": "Panel", "op": "SetActive", "arg": false}]}]}]})");
  ASSERT_TRUE(game.start("S"));
  game.component<Button>("B").click();
  // Bump adds 1 and Add adds 10, so the total tells which of them ran: 11 needs both.
  EXPECT_EQ(game.component<Holder>("H").calls, 11);
  EXPECT_FALSE(game.find("Panel")->activeSelf());
}
