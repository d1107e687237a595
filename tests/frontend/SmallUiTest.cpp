// The typewriter text, the Tab toggle, the start-up hider and the garage's way back.
#include <gtest/gtest.h>

#include "FrontendScene.h"
#include "frontend/Grage.h"

using namespace rm;
using test::component;
using test::Json;
using test::object;

namespace {

// Runs small scenes frame by frame and checks the text, active flags, sounds and scene that
// result. One scene serves the first three tests: Line types its text when switched on, while Keys
// holds the Tab toggle for Group, the start-up hider for Controls and the way back to the main
// menu. The last test builds its own canvas, whose button sits on a page hidden at first. Waits
// are counted in frames, sixty to the second.
Json typing(const std::string& text) {
  return Json::array(
      {object(
           "Line", false,
           Json::array({component("Text", {{"text", text}}), component("AutoTypeText", {{"sound", "click"}}),
                        component("AudioSource", {{"playOnEnable", false}})})),
       object("Group", true, {}, Json::array()),
       object("Keys", true,
              Json::array({component("HideShowButtons", {{"buttons", "Group"}, {"areVisible", true}}),
                           component("HideImage", {{"controlsImage", "Controls"}}), component("Grage")})),
       object("Controls")});
}

struct Ui {
  explicit Ui(const std::string& text)
      : game(test::TestGame::Files{{"Garage", test::sceneText(typing(text))},
                                   {"MainMenu", test::sceneText(Json::array())}},
             {"Garage", "MainMenu"}) {
    // GoogleTest's ASSERT macros return from the function and cannot be used in a constructor, so
    // a failed start is only recorded here and the test carries on.
    EXPECT_TRUE(game.start("Garage"));
  }
  std::string text() { return game.component<Text>("Line").text; }
  test::TestGame game;
};

}  // namespace

TEST(AutoTypeText, TypesOneCharacterPerPause) {
  Ui ui("Rescue 911");
  ui.game.find("Line")->setActive(true);
  EXPECT_EQ(ui.text(), "R") << "the first character comes at once";
  ui.game.frames(12);  // 0.2 s
  EXPECT_EQ(ui.text(), "Re");
  // One character comes at once and one more every 12 frames: 12 + 95 = 107 frames give 1 + 8 = 9
  // characters, and the tenth is due at frame 108.
  ui.game.frames(12 * 8 - 1);  // just before 1.8 s
  EXPECT_EQ(ui.text(), "Rescue 91");
  ui.game.frames(2);
  EXPECT_EQ(ui.text(), "Rescue 911");
  // Time scale 0 stops it between characters; switching off empties the text.
  ui.game.find("Line")->setActive(false);
  EXPECT_EQ(ui.text(), "");
  // Switching off emptied the Text, so it needs new words before the object is switched on again
  // and typing starts from them.
  ui.game.component<Text>("Line").text = "Go";
  ui.game.engine().time().setTimeScale(0.0f);
  ui.game.find("Line")->setActive(true);
  ui.game.frames(60);
  EXPECT_EQ(ui.text(), "G");
  ui.game.engine().time().setTimeScale(1.0f);
  ui.game.frames(13);
  EXPECT_EQ(ui.text(), "Go");
  EXPECT_EQ(ui.game.errorLines(), 0);
}

TEST(AutoTypeText, MusicOffTypesSilentlyAndAnEmptyTextTypesNothing) {
  for (int music : {0, 1}) {
    Ui ui("ab");
    ui.game.host->store->setInt("Music", music);
    ui.game.find("Line")->setActive(true);
    ui.game.frames(13);  // the second character's click
    // The source has playOnEnable off, so if it plays, the typing started it. A stored 0 lets the
    // click sound and 1 silences it.
    EXPECT_EQ(ui.game.component<AudioSource>("Line").isPlaying(), music == 0) << music;
  }
  Ui empty("");
  empty.game.find("Line")->setActive(true);
  empty.game.frames(30);
  EXPECT_EQ(empty.text(), "");
}

TEST(SmallUi, TabAppliesTheVisibilityThenFlipsItAndTheImageHidesAtStart) {
  Ui ui("");
  ui.game.frames(1);
  EXPECT_FALSE(ui.game.find("Controls")->activeSelf());
  std::vector<bool> seen;
  // Each press is released and followed by a frame, so the next one counts as new. The toggle
  // starts with areVisible true: the first press applies true to a Group already shown, the second
  // hides it and the third shows it.
  for (int press = 0; press < 3; ++press) {
    ui.game.host->engine.input().pressKey("Tab");
    ui.game.frames(1);
    ui.game.host->engine.input().releaseKey("Tab");
    ui.game.frames(1);
    seen.push_back(ui.game.find("Group")->activeSelf());
  }
  EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
  ui.game.component<Grage>("Keys").Next();
  ui.game.frames(1);
  EXPECT_EQ(ui.game.engine().sceneManager().activeScene().name(), "MainMenu");
}

TEST(SmallUi, EveryButtonUnderTheClickSoundClicks) {
  test::TestGame game(
      "S",
      test::sceneText(Json::array({object(
          "Canvas", true,
          Json::array({component("Canvas"), component("RectTransform"),
                       component("AudioSource", {{"clip", "click"}, {"playOnEnable", false}}),
                       component("ClickSound")}),
          Json::array({object("Page", false, {},
                              Json::array({object("Ok", true,
                                                  Json::array({component("RectTransform"), component("Image"),
                                                               component("Button")}))}))}))})));
  ASSERT_TRUE(game.start("S"));
  game.frames(1);
  game.find("Canvas/Page")->setActive(true);  // a page shown later clicks too
  // Silence before the click means that the sound found below was started by the button.
  EXPECT_FALSE(game.component<AudioSource>("Canvas").isPlaying());
  ASSERT_EQ(game.host->ui.click(*game.find("Canvas/Page/Ok")), "");
  EXPECT_TRUE(game.component<AudioSource>("Canvas").isPlaying());
  EXPECT_EQ(game.errorLines(), 0);
}
