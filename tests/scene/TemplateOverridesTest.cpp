// Template instances with overrides: fields by relative path and type, object entries, added parts,
// references resolved where they are written, and '/' paths resolved by the scene a template lands in.
#include <gtest/gtest.h>

#include "platform/Game.h"
#include "support/TestGame.h"

using namespace rm;

namespace {

// Loads small scenes whose objects come from templates nested up to three deep, then clicks
// buttons and reads references to see which object each path reached. Tally serves as both ends of
// that check: its registered fields hold references set from JSON, and its op counts the clicks
// that arrive. The good scene is examined in one long test whose click counts build on each other,
// so its steps must keep their order. Bad scenes go through a table, where each must fail with one
// located error and leave no objects alive.
class Tally : public Behaviour {
 public:
  int count = 0;
  // Not registered as a field below, so JSON cannot set it; it changes only when Bump runs.
  int calls = 0;
  Ref<GameObject> target;
  Array<Ref<GameObject>> items;
  void Bump() { ++calls; }
};

// A button whose click reaches the scene's manager, a label with two texts and a hidden badge.
const char* const kButton = R"({"object": {"name": "Button",
  "components": [{"type": "Button", "onClick": [{"target": "/Manager", "component": "Tally", "op": "Bump"}]}],
  "children": [{"name": "Label", "components": [{"type": "Text", "text": "?"}, {"type": "Text", "text": "shade"}]},
               {"name": "Badge", "active": false}]}})";
// A bar of two buttons: one overridden inside this template (its click reaches the bar itself).
const char* const kBar = R"({"object": {"name": "Bar",
  "components": [{"type": "Tally", "target": "/Manager", "items": ["/Manager", "Ok"]}],
  "children": [
    {"name": "Ok", "template": "ui/Button", "overrides": [
      {"path": "Label", "type": "Text", "text": "OK"},
      {"type": "Button", "onClick": [{"target": ".", "component": "Tally", "op": "Bump"}]}]},
    {"name": "Help", "template": "ui/Button"}]}})";
const char* const kHud =
    R"({"object": {"name": "Hud", "children": [{"name": "Bar", "template": "ui/Bar"}]}})";

// Keys are template names as scenes write them, with neither folder nor extension: "ui/Button" is
// reported in messages as templates/ui/Button.json.
const test::TestGame::Files kTemplates{{"ui/Button", kButton}, {"ui/Bar", kBar}, {"hud/Hud", kHud}};

}  // namespace

// Binds the names used in JSON to the members. A field or op left out here could not be named by
// the templates above, and the scenes that use them would fail to load.
RM_COMPONENT(Tally) {
  t.field("count", &Tally::count);
  t.field("target", &Tally::target);
  t.field("items", &Tally::items);
  t.op("Bump", &Tally::Bump);
}

TEST(TemplateOverrides, FieldsPartsAndReferencesAtEveryLevel) {
  test::TestGame game({{"S", R"({"objects": [
    {"name": "Manager", "components": [{"type": "Tally"}]},
    {"name": "Other"},
    {"name": "Siren", "template": "ui/Button", "overrides": [
      {"path": "Label", "type": "Text", "text": "Siren"},
      {"path": "Label", "type": "Text", "index": 1, "text": "Siren shade"},
      {"path": "Badge", "active": true, "children": [{"name": "Extra"}],
       "components": [{"type": "Tally", "target": "Other"}]},
      {"type": "Button", "onClick": [{"target": "Other", "op": "SetActive", "arg": false}]}]},
    {"name": "HUD", "template": "hud/Hud", "position": [1, 2, 3], "overrides": [
      {"path": "Bar/Help/Label", "type": "Text", "text": "Help!", "enabled": false},
      {"path": "Bar", "type": "Tally", "target": "Siren/Badge/Extra", "items": ["Other"]}]},
    {"name": "Plain", "template": "ui/Button"}]})"}},
                      {}, kTemplates);
  // The test stops here if loading fails, showing the last log line, since the lookups below need
  // the loaded objects.
  ASSERT_TRUE(game.start("S")) << game.log().history().back().text;
  Tally& manager = game.component<Tally>("Manager");

  // Fields by path, type and index; object entries and added parts.
  GameObject* label = game.find("Siren/Label");
  ASSERT_NE(label, nullptr);
  auto texts = label->getComponents<Text>();
  // Both texts sit on one Label, so type alone does not tell them apart. An override without
  // "index" reaches the first, and "index": 1 reaches the second, counting from 0.
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0]->text, "Siren");
  EXPECT_EQ(texts[1]->text, "Siren shade");
  EXPECT_TRUE(game.find("Siren/Badge")->activeSelf());
  EXPECT_NE(game.find("Siren/Badge/Extra"), nullptr);
  EXPECT_EQ(game.component<Tally>("Siren/Badge").target.get(), game.find("Other"))
      << "resolved from the scene";

  // A replaced click list drops the template's call to the manager.
  game.component<Button>("Siren").click();
  // Siren's overriding click list holds one entry, SetActive with false on Other. Other stays
  // inactive for the rest of the test, yet the later lookups still find it by name.
  EXPECT_FALSE(game.find("Other")->activeSelf());
  // Had the list been appended to instead of replaced, the template's Bump would have run as well
  // and this would be 1.
  EXPECT_EQ(manager.calls, 0);
  game.component<Button>("Plain").click();
  EXPECT_EQ(manager.calls, 1) << "a '/' path in a template names an object of the final scene";

  // Three levels: scene -> hud/Hud -> ui/Bar -> ui/Button.
  EXPECT_EQ(game.component<Text>("HUD/Bar/Ok/Label").text, "OK");
  EXPECT_EQ(game.component<Text>("HUD/Bar/Help/Label").text, "Help!");
  EXPECT_FALSE(game.component<Text>("HUD/Bar/Help/Label").enabled());
  game.component<Button>("HUD/Bar/Help").click();
  // The scene overrides only Help's label, so its button keeps the click list from ui/Button and
  // reaches the manager from three templates down: 1 from Plain plus 1 from here.
  EXPECT_EQ(manager.calls, 2);
  Tally& bar = game.component<Tally>("HUD/Bar");
  game.component<Button>("HUD/Bar/Ok").click();
  // The override is written in ui/Bar, so "." means Bar, although the button carrying the click
  // list is Ok. The manager's count stays at 2.
  EXPECT_EQ(bar.calls, 1) << "\".\" in a template's override is that template's root";
  EXPECT_EQ(bar.target.get(), game.find("Siren/Badge/Extra"))
      << "the scene's override wins over the template";
  // An overriding array replaces the whole array: the template's two items, the manager and Ok,
  // give way to the single item from the scene.
  ASSERT_EQ(bar.items.length(), 1);
  EXPECT_EQ(bar.items[0].get(), game.find("Other"));
  EXPECT_EQ(game.find("HUD")->transform().position(), Vec3(1, 2, 3));

  // Placed from code: the '/' path resolves against the scene it is instantiated into.
  GameObject& spawned = game.engine().scenes().instantiate(TemplateRef{"ui/Button"}, {}, Quat::identity());
  spawned.getComponent<Button>()->click();
  // The third call: Plain, HUD/Bar/Help and now the button placed from code.
  EXPECT_EQ(manager.calls, 3);
  // Placed below Other, not at the top of the scene, to show that "/Manager" is still looked up
  // from the scene's root and not from the parent.
  GameObject& bar2 = game.engine().scenes().instantiate(TemplateRef{"ui/Bar"}, {}, Quat::identity(),
                                                        &game.find("Other")->transform());
  EXPECT_EQ(bar2.getComponent<Tally>()->target.get(), game.find("Manager"));
  ASSERT_EQ(bar2.getComponent<Tally>()->items.length(), 2);
  // A relative path stays within its own instance. HUD/Bar has a child named Ok too, so the check
  // compares with the Ok found below bar2.
  EXPECT_EQ(bar2.getComponent<Tally>()->items[1].get(),
            bar2.transform().find("Ok") ? &bar2.transform().find("Ok")->gameObject() : nullptr);
}

namespace {

// Wraps the leaf in the given number of objects, so the result is levels + 1 objects deep:
// nested(2) gives L, holding L, holding the leaf. With 0 levels the leaf comes back alone.
std::string nested(int levels, const std::string& leaf = R"({"name": "L"})") {
  std::string s;
  for (int i = 0; i < levels; ++i) s += R"({"name": "L", "children": [)";
  s += leaf;
  for (int i = 0; i < levels; ++i) s += "]}";
  return s;
}

struct BadInput {
  std::string name;  // the test's name
  std::string scene;
  test::TestGame::Files templates;
  // Searched for as a part of the logged line, so a row may give just the piece that matters to
  // it.
  std::string message;
};

// Puts the button one level down, so messages must give the path "HUD/Siren" and not just a name.
// The argument is pasted in as the inside of the JSON array; an empty string gives an empty list
// of overrides, a plain instance.
std::string siren(const std::string& overrides) {
  return R"({"objects": [{"name": "HUD", "children": [{"name": "Siren", "template": "ui/Button", "overrides": [)" +
         overrides + "]}]}]}";
}

// Test names, not bytes, in gtest's messages.
void PrintTo(const BadInput& b, std::ostream* os) { *os << b.name; }

std::vector<BadInput> badInputs() {
  // The shared start of the messages for mistakes in the scene's own overrides. Mistakes within a
  // template's text are located in the template's file instead, with the instance named at the
  // end.
  const std::string sirenAt = R"(scenes/Bad.json: object "HUD/Siren" (template "ui/Button"), )";
  // Several rows sit just beyond one particular limit. In NestingAcrossTemplates neither file is
  // too deep alone: the scene has 60 objects above the instance and the template brings 61, which
  // makes 121 against the limit of 100, so depth must carry over into templates. 1e400 does not
  // fit a double and fails in parsing, with line and column; 1e39 fits a double but not a float,
  // and 18446744073709551615 fits 64 unsigned bits but not an int, so these two fail later, with
  // the field's name.
  return {
      {"OverridePathMissing", siren(R"({"path": "Lable", "type": "Text", "text": "x"})"), kTemplates,
       sirenAt + R"(override "Lable": no object at this path in the instance)"},
      {"UnknownField", siren(R"({"path": "Label", "type": "Text", "txt": "x"})"), kTemplates,
       sirenAt + R"(override "Label", component "Text", field "txt": unknown field)"},
      {"WrongType", siren(R"({"path": "Label", "type": "Text", "text": 5})"), kTemplates,
       sirenAt + R"(override "Label", component "Text", field "text": expected a string, found an integer)"},
      {"ComponentNotOnPart", siren(R"({"path": "Label", "type": "Image", "enabled": false})"), kTemplates,
       sirenAt + R"(override "Label", component "Image": that part has no Image component)"},
      {"ComponentIndexBeyond", siren(R"({"path": "Label", "type": "Text", "index": 2, "text": "x"})"),
       kTemplates, R"(component "Text": that part has no Text component number 2 (from 0))"},
      {"UnknownComponentType", siren(R"({"type": "Nope"})"), kTemplates,
       sirenAt + R"(override ".", component "Nope": unknown component type "Nope")"},
      {"UnknownObjectKey", siren(R"({"path": "Badge", "name": "B"})"), kTemplates,
       sirenAt + R"(override "Badge": unknown key "name")"},
      {"OverridesWithoutTemplate",
       R"({"objects": [{"name": "A", "overrides": []}]})",
       {},
       R"(object "A": "overrides" apply to a template instance)"},
      {"SceneRefMissing",
       siren(""),
       {{"ui/Button",
         R"({"object": {"name": "B", "components": [{"type": "Tally", "target": "/Nowhere"}]}})"}},
       R"(templates/ui/Button.json: object "B", component "Tally", field "target": no object at path "/Nowhere" )"
       R"((instance "HUD/Siren" in scenes/Bad.json))"},
      {"MistakeInsideTemplateNamesTheInstance",
       siren(""),
       {{"ui/Button", R"({"object": {"name": "B", "components": [{"type": "Text", "txt": "x"}]}})"}},
       R"(templates/ui/Button.json: object "B", component "Text": unknown field "txt" )"
       R"((instance "HUD/Siren" in scenes/Bad.json))"},
      {"CycleDirect",
       R"({"objects": [{"name": "A", "template": "loop/A"}]})",
       {{"loop/A", R"({"object": {"name": "A", "children": [{"name": "Again", "template": "loop/A"}]}})"}},
       R"(templates/loop/A.json: object "A/Again" (template "loop/A"): template "loop/A" includes itself: )"
       R"(loop/A -> loop/A)"},
      {"CycleThroughOthers",
       R"({"objects": [{"name": "A", "template": "a"}]})",
       {{"a", R"({"object": {"name": "A", "children": [{"name": "B", "template": "b"}]}})"},
        {"b", R"({"object": {"name": "B", "children": [{"name": "C", "template": "c"}]}})"},
        {"c", R"({"object": {"name": "C", "template": "a"}})"}},
       R"(templates/c.json: object "C" (template "a"): template "a" includes itself: a -> b -> c -> a)"},
      {"NameWithDotDot",
       R"({"objects": [{"name": "A", "template": "../scenes/Bad"}]})",
       {},
       R"(object "A" (template "../scenes/Bad"): bad template name "../scenes/Bad": ".." is not allowed)"},
      {"NameAbsolute",
       R"({"objects": [{"name": "A", "template": "/etc/passwd"}]})",
       {},
       R"(bad template name "/etc/passwd": names are relative to assets/templates)"},
      {"NameCharacters", R"({"objects": [{"name": "A", "template": "ui\\Button"}]})", kTemplates,
       R"(bad template name "ui\Button": use letters, digits)"},
      {"TemplateFieldDotDot",
       R"({"objects": [{"name": "A", "components": [{"type": "Holder", "spawn": "ui/../../build"}]}]})",
       {},
       R"(component "Holder", field "spawn": bad template name "ui/../../build")"},
      {"NestingTheReportedCrash",
       R"({"objects": [)" + nested(9000) + "]}",
       {},
       R"(: objects nest deeper than 100 levels)"},
      {"NestingAcrossTemplates",
       R"({"objects": [)" + nested(60, R"({"name": "T", "template": "deep"})") + "]}",
       {{"deep", R"({"object": )" + nested(60) + "}"}},
       R"(templates/deep.json: object ")"},
      {"NumberBeyondDouble",
       R"({"objects": [{"name": "A", "position": [1e400, 0, 0]}]})",
       {},
       R"(scenes/Bad.json:1:41: number overflow parsing '1e400')"},
      {"NumberBeyondDoubleInTemplate",
       R"({"objects": [{"name": "A", "template": "t"}]})",
       {{"t", "{\"object\": {\n  \"name\": \"T\", \"scale\": [1, -1e999, 1]}}"}},
       R"(templates/t.json:2:29: number overflow parsing '-1e999')"},
      {"NumberBeyondFloat",
       R"({"objects": [{"name": "A", "position": [1e39, 0, 0]}]})",
       {},
       R"(field "position[0]": number out of range)"},
      {"IntegerBeyondInt",
       R"({"objects": [{"name": "A", "components": [{"type": "Tally", "count": 18446744073709551615}]}]})",
       {},
       R"(field "count": integer out of range)"},
  };
}

}  // namespace

class BadTemplateInput : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadTemplateInput, FailsWithOneLocatedLine) {
  // The scene must be registered as "Bad", because the expected messages name scenes/Bad.json.
  test::TestGame game({{"Bad", GetParam().scene}}, {}, GetParam().templates);
  EXPECT_FALSE(game.start("Bad"));
  // Fatal on a mismatch, so that back() below is not called on an empty history and the line
  // examined belongs to the one error.
  ASSERT_EQ(game.errorLines(), 1);
  const std::string& line = game.log().history().back().text;
  EXPECT_NE(line.find(GetParam().message), std::string::npos) << line;
  EXPECT_EQ(line.find('\n'), std::string::npos);
  // The count covers objects made before the mistake was met, such as the HUD parent of a failing
  // Siren; they must be gone as well.
  EXPECT_EQ(game.engine().sceneManager().liveObjectCount(), 0) << "nothing of a bad file is left behind";
}

// The generator turns each row's name into the test's name, so names must be unique and hold only
// letters, digits or underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Table, BadTemplateInput, ::testing::ValuesIn(badInputs()),
                         [](const auto& info) { return info.param.name; });

TEST(TemplateOverrides, CodeInstantiatingABadTemplateGetsOneError) {
  test::TestGame game({{"S", R"({"objects": [{"name": "Manager"}]})"}}, {},
                      {{"ui/Button", kButton}, {"loop", R"({"object": {"name": "L", "template": "loop"}})"}});
  // The scene starts although the "loop" template includes itself, since nothing in the scene uses
  // it; the error comes when code asks for it.
  ASSERT_TRUE(game.start("S"));
  auto& scenes = game.engine().scenes();
  // The path "/Manager" does lead to an object here, so the failure comes from the missing
  // component and not from the lookup.
  EXPECT_THROW(scenes.instantiate(TemplateRef{"ui/Button"}, {}, Quat::identity()), DataError)
      << "Manager has no Tally";
  EXPECT_TRUE(
      game.log().contains("field \"onClick[0].target\": object \"/Manager\" lacks a Tally component"));
  EXPECT_THROW(scenes.instantiate(TemplateRef{"loop"}, {}, Quat::identity()), DataError);
  EXPECT_TRUE(game.log().contains("template \"loop\" includes itself: loop -> loop"));
  EXPECT_THROW(scenes.instantiate(TemplateRef{"../x"}, {}, Quat::identity()), DataError);
  // One line for each of the three throws: the exception reaches the caller and the log gets its
  // single message, with no repeats.
  EXPECT_EQ(game.errorLines(), 3);
  // The failed ui/Button is a template of three objects, Button, Label and Badge; none of them may
  // stay in the scene.
  EXPECT_EQ(game.engine().sceneManager().liveObjectCount(), 1) << "only the manager";
}
