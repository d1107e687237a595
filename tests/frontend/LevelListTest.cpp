// The mode panel, the level list and the hand-over of the chosen level to the gameplay scene.
#include <gtest/gtest.h>

#include "FrontendScene.h"
#include "frontend/LevelSelection.h"
#include "frontend/ModeSelection.h"
#include "frontend/ScrolanimationLVL.h"

using namespace rm;
using test::component;
using test::Json;
using test::object;
using test::paths;

namespace {

// Twelve level buttons, all drawn locked but the first: children 0..4 the open look, 5 the lock.
Json levelScene() {
  // Each button passes its own index as the operation's argument, so a press on L3 calls
  // OnLevelClicked with 3. Only L0 starts interactable. The flags `c < 5` and `c == 5` are exact
  // opposites, so a button authored here shows either the open look or the lock, not a mix of
  // both.
  Json buttons = Json::array();
  for (int i = 0; i < 12; ++i) {
    Json kids = Json::array();
    for (int c = 0; c < 6; ++c) kids.push_back(object("C" + std::to_string(c), i == 0 ? c < 5 : c == 5));
    Json b =
        object("L" + std::to_string(i), true,
               Json::array({component("Button", {{"interactable", i == 0},
                                                 {"onClick", Json::array({{{"target", "Levels"},
                                                                           {"component", "LevelSelection"},
                                                                           {"op", "OnLevelClicked"},
                                                                           {"arg", i}}})}})}),
               kids);
    buttons.push_back(b);
  }
  // The hub's picture and mark fields all point at the shared Pic and Marks objects, because these
  // tests read none of them. Levels starts inactive and its Animator disabled, so finding either
  // one on later proves that the code under test switched it on.
  return Json::array(
      {test::adRouter(),
       object("Hub", true,
              Json::array({component("MainMEnu", {{"Menu", "Menu"},
                                                  {"ModeSelection", "Modes"},
                                                  {"name", "Name"},
                                                  {"ShowCharacter", Json::array({"Pic"})},
                                                  {"showflage", Json::array({"Pic"})},
                                                  {"showGender", Json::array({"Pic"})},
                                                  {"MobileController", paths("Marks", "M", 3)},
                                                  {"quality", paths("Marks", "M", 3)},
                                                  {"addimages", paths("Marks", "M", 5)},
                                                  {"SondOn", "Marks/M0"},
                                                  {"SOundOff", "Marks/M1"},
                                                  {"Music", "Hub"}}),
                           component("AudioSource"), component("COINSUPDATE")})),
       object("Pic", true, Json::array({component("Image")})), object("Marks", true, {}, test::row("M", 5)),
       object("Name", true, Json::array({component("Text")})), object("Menu"),
       object("Modes", true,
              Json::array({component("ModeSelection", {{"selectfram", Json::array({"Modes/F0", "Modes/F1"})},
                                                       {"levelselection", "Levels"},
                                                       {"modeselection", "Modes"},
                                                       {"comingsoon", "Soon"}})}),
              Json::array({object("F0", false), object("F1", false)})),
       object("Soon", false),
       object("Levels", false,
              Json::array({component("LevelSelection",
                                     {{"LevelButton", paths("Levels", "L", 12)}, {"Loading", "Loading"}}),
                           component("Animator", {{"enabled", false}}), component("ScrolanimationLVL")}),
              buttons),
       object("Loading", false)});
}

// Runs the level scene with an empty SampleScene as the place a chosen level leads to. The
// constructor checks the start with EXPECT_TRUE because gtest's ASSERT macros return from the
// function and do not compile in a constructor.
struct Levels {
  explicit Levels(const std::function<void(Store&)>& saved = nullptr)
      : game(test::TestGame::Files{{"MainMenu", test::sceneText(levelScene())},
                                   {"SampleScene", test::sceneText(Json::array())}},
             {"MainMenu", "SampleScene"}) {
    // The saved keys go into the store before the scene starts, so whatever the components read
    // while starting already sees them.
    if (saved) saved(*game.host->store);
    EXPECT_TRUE(game.start("MainMenu"));
    game.frames(1);
  }
  bool on(const std::string& path) { return game.find(path)->activeSelf(); }
  // Samples both ends of the open look (C0 and C4), the lock and the button's own flag. A
  // half-switched button counts as not open, so an EXPECT_FALSE on this does not prove that the
  // lock is drawn.
  bool open(int level) {
    const std::string b = "Levels/L" + std::to_string(level);
    return game.component<Button>(b).interactable && on(b + "/C0") && on(b + "/C4") && !on(b + "/C5");
  }
  ModeSelection& modes() { return game.component<ModeSelection>("Modes"); }
  test::TestGame game;
};

}  // namespace

TEST(LevelList, OnlyAnExactOneUnlocksAndTheListNeverLocks) {
  // A key holding exactly 1 opens its own level and the next: `levvvel1` opens 1 and 2,
  // `levvvel10` opens 10 and 11. The 2 under `levvvel3` opens neither 3 nor 4.
  Levels l([](Store& s) {
    s.setInt("levvvel1", 1);
    s.setInt("levvvel3", 2);
    s.setInt("levvvel10", 1);
    s.setInt("levvvel0", 0);
    s.setInt("levvvel08", 1);  // not a key of any level
  });
  // The list is inactive until mode1() shows it, so a frame has to pass before its buttons are
  // read.
  l.modes().mode1();
  l.game.frames(1);
  EXPECT_TRUE(l.open(0)) << "level 0 is drawn open and a 0 does not lock it";
  EXPECT_TRUE(l.open(1));
  EXPECT_TRUE(l.open(2)) << "level 1 was completed";
  EXPECT_FALSE(l.open(3)) << "2 is not 1";
  EXPECT_FALSE(l.open(4)) << "level 3's 2 does not count as completed either";
  EXPECT_FALSE(l.open(9)) << "\"levvvel08\" is no level's key";
  EXPECT_TRUE(l.open(10)) << "\"levvvel10\"";
  EXPECT_TRUE(l.open(11)) << "the one after level 10";
  EXPECT_TRUE(l.game.component<Animator>("Levels").enabled()) << "the scroll hint plays";
  l.game.component<ScrolanimationLVL>("Levels").Scroll();
  EXPECT_FALSE(l.game.component<Animator>("Levels").enabled());
}

TEST(LevelList, ModesOpenTheListOrTheNotice) {
  Levels l;
  // With no mode stored, asking for the level list must open neither the list nor the notice.
  l.modes().lvlselection();
  EXPECT_FALSE(l.on("Levels")) << "no mode chosen yet";
  EXPECT_FALSE(l.on("Soon"));
  l.modes().mode2();
  EXPECT_EQ(l.game.host->store->getInt("Mode", 0), 2);
  EXPECT_TRUE(l.on("Soon"));
  EXPECT_TRUE(l.on("Modes")) << "the notice leaves the mode panel up";
  EXPECT_TRUE(l.on("Modes/F1"));
  // mode1() hides the panel that holds both frames. on() reads an object's own flag and not its
  // parents', so F0 and F1 can still be checked underneath it.
  l.modes().mode1();
  EXPECT_FALSE(l.on("Modes"));
  EXPECT_TRUE(l.on("Levels"));
  EXPECT_TRUE(l.on("Modes/F0"));
  EXPECT_FALSE(l.on("Modes/F1"));
}

TEST(LevelList, APickLoadsTheMissionFourSecondsLaterWithThatLevel) {
  // Completing level 3 makes L3 pressable and opens level 4, while L6 stays locked for the refused
  // press below.
  Levels l([](Store& s) { s.setInt("levvvel3", 1); });
  // LevelNo is static and outlives scenes and tests. Clearing it means the 3 expected below can
  // only come from this click.
  LevelSelection::LevelNo = 0;
  l.modes().mode1();
  l.game.frames(1);
  // click() returns an empty string when the press went through and a reason when it was refused.
  ASSERT_EQ(l.game.host->ui.click(*l.game.find("Levels/L3")), "");
  EXPECT_EQ(LevelSelection::LevelNo, 3);
  EXPECT_FALSE(l.on("Menu"));
  EXPECT_TRUE(l.on("Loading"));
  EXPECT_NE(l.game.host->ui.click(*l.game.find("Levels/L6")), "") << "a locked level cannot be pressed";
  // Brackets the four-second delay with two frames on each side: after 238 frames the menu is
  // still active, and after 242 the mission scene is.
  l.game.frames(4 * 60 - 2);
  EXPECT_EQ(l.game.engine().sceneManager().activeScene().name(), "MainMenu");
  l.game.frames(4);
  EXPECT_EQ(l.game.engine().sceneManager().activeScene().name(), "SampleScene");
  EXPECT_EQ(LevelSelection::LevelNo, 3);
  // The chosen number survives the scene change because it is static, while the pointer to the
  // list must be cleared with the list.
  EXPECT_FALSE(LevelSelection::instance) << "the list went with its scene";
  EXPECT_EQ(l.game.errorLines(), 0) << (l.game.log().history().empty() ? "" : l.game.log().history()[0].text);
}
