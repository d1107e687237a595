// The main menu's two controllers and the profile pages, on a small menu scene: first run, the
// return from a mission, settings that persist, panel moves and the pages outside the game.
#include <gtest/gtest.h>

#include "FrontendScene.h"
#include "frontend/MainMEnu.h"
#include "frontend/Set_Profile.h"
#include "frontend/mainmeu.h"

using namespace rm;
using test::component;
using test::Json;
using test::object;
using test::paths;
using test::row;

namespace {

// Builds one Menu object that carries both controllers and the coin display, plus the objects
// their fields name. The fields refer to objects by path from the scene root, and each paths()
// call has to match the prefix and count of the row() that creates those objects, so a rename or
// resize must be made in both places.
Json menuScene() {
  Json image = component("Image");
  // The paths begin with Panels/P0 because this page is put under the first panel further down.
  Json profilePage = object(
      "Profile", true,
      Json::array({component("Set_Profile", {{"MainCharacter_IMG", paths("Panels/P0/Profile/Big", "A", 4)},
                                             {"Character_Image", paths("Panels/P0/Profile/Marks", "A", 4)},
                                             {"Pannel", paths("Panels/P0/Profile", "Page", 4)},
                                             {"Flag_Image", paths("Panels/P0/Profile/FlagMarks", "F", 4)},
                                             {"Character_Flare", paths("Panels/P0/Profile/Shine", "A", 4)},
                                             {"Flag_Flare", paths("Panels/P0/Profile/FlagShine", "F", 4)},
                                             {"Name", "Panels/P0/Profile/NameShown"},
                                             {"NameinputField", "Panels/P0/Profile/NameInput"}})}));
  // `kids` refers into profilePage, so these calls fill the page in place. They must all come
  // before the page is pushed into P0, since that push stores a copy.
  Json& kids = profilePage["children"];
  for (int i = 0; i < 4; ++i) kids.push_back(object("Page" + std::to_string(i), false));
  // The `{}` given for the components is a JSON null, which object() turns into an empty array.
  kids.push_back(object("Big", true, {}, row("A", 4)));
  kids.push_back(object("Marks", true, {}, row("A", 4)));
  kids.push_back(object("FlagMarks", true, {}, row("F", 4)));
  // The shine rows carry an Image because their highlight is read from Image::enabled(), while the
  // avatar and flag marks are switched as whole objects.
  kids.push_back(object("Shine", true, {}, row("A", 4, image)));
  kids.push_back(object("FlagShine", true, {}, row("F", 4, image)));
  kids.push_back(object("NameShown", true, Json::array({component("Text")})));
  // The limit of twelve is what cuts the long name in the profile test.
  kids.push_back(object("NameInput", true, Json::array({component("InputField", {{"characterLimit", 12}})})));

  // row() makes its objects inactive, so the panels that start open are switched on by hand. P0 to
  // P13 are the pages of which one shows at a time; P14 is the wheel and P15 the canvas it swaps
  // with.
  Json panels = row("P", 16);
  panels[0]["active"] = true;
  panels[0]["children"].push_back(profilePage);
  panels[15]["active"] = true;

  // Both controllers reach some of the same objects: P14 and P15 are entries of `panels` and also
  // `coinpanel` and `canves`, and both hold the Music source. A change to either controller can
  // therefore show up in checks meant for the other.
  Json menu = object("Menu", true,
                     Json::array({component("mainmeu", {{"panels", paths("Panels", "P", 16)},
                                                        {"buttons", paths("Controls", "B", 3)},
                                                        {"music", "Music"},
                                                        {"musicslider", "MusicSlider"},
                                                        {"soundslider", "SoundSlider"},
                                                        {"Camera", "MenuCamera"}}),
                                  component("MainMEnu", {{"ShowCharacter", paths("Pics", "C", 3)},
                                                         {"showflage", paths("Pics", "F", 3)},
                                                         {"showGender", paths("Pics", "G", 2)},
                                                         {"MobileController", paths("Schemes", "M", 3)},
                                                         {"quality", paths("Quality", "Q", 3)},
                                                         {"addimages", paths("Badges", "A", 5)},
                                                         {"Menu", "Hub/Menu"},
                                                         {"awatar", "Hub/Avatar"},
                                                         {"loadingPannel", "Hub/Loading"},
                                                         {"ModeSelection", "Hub/Modes"},
                                                         {"coinpanel", "Panels/P14"},
                                                         {"canves", "Panels/P15"},
                                                         {"SondOn", "Hub/SoundOn"},
                                                         {"SOundOff", "Hub/SoundOff"},
                                                         {"Music", "Music"},
                                                         {"name", "Hub/Name"}}),
                                  component("COINSUPDATE", {{"TOTALCOINS", Json::array({"Hub/Coins"})}})}));
  Json pics = row("C", 3, image);
  for (auto& p : row("F", 3, image)) pics.push_back(p);
  for (auto& p : row("G", 2, image)) pics.push_back(p);
  // These rows are chosen through their Image component, so the objects themselves stay active and
  // only the image's enabled flag tells the picked one.
  for (auto& p : pics) p["active"] = true;
  // Avatar starts on and Menu off, the reverse of what a returning player should see, so the swap
  // between them can be observed.
  Json hub = object("Hub", true, {},
                    Json::array({object("Menu", false), object("Avatar"), object("Loading", false),
                                 object("Modes", false), object("SoundOn"), object("SoundOff"),
                                 object("Name", true, Json::array({component("Text")})),
                                 object("Coins", true, Json::array({component("Text")}))}));
  // The sliders call back into mainmeu by operation name, so setting a value in a test runs the
  // controller's own handler. Music is authored at 0.5, which differs from the first-launch volume
  // of 1, so reading 1 later shows that the menu wrote it.
  return Json::array(
      {test::adRouter(), menu, object("Panels", true, {}, panels), object("Controls", true, {}, row("B", 3)),
       object("Schemes", true, {}, row("M", 3)), object("Quality", true, {}, row("Q", 3)),
       object("Badges", true, {}, row("A", 5)), object("Pics", true, {}, pics), hub,
       object("MenuCamera", false),
       object("Music", true, Json::array({component("AudioSource", {{"volume", 0.5}})})),
       object("MusicSlider", true,
              Json::array({component("Slider",
                                     {{"onValueChanged", test::call("Menu", "mainmeu", "musicsliderr")}})})),
       object("SoundSlider", true,
              Json::array({component(
                  "Slider", {{"onValueChanged", test::call("Menu", "mainmeu", "soundsliderr")}})}))});
}

// Seeds the store but leaves the scene unstarted, so a test can still change the vehicles or the
// build settings first. The accessors look their object up on each call, which keeps them usable
// after the scene is loaded again.
struct Menu {
  explicit Menu(const std::function<void(Store&)>& saved = nullptr)
      : game(test::TestGame::Files{{"MainMenu", test::sceneText(menuScene())},
                                   {"SampleScene", test::sceneText(Json::array())},
                                   {"Off_Road", test::sceneText(Json::array())}},
             {"MainMenu", "SampleScene", "Off_Road"}) {
    if (saved) saved(*game.host->store);
  }
  // A failed ASSERT here leaves only this helper, so the test that called it carries on. The
  // message shows the last log line, if there is one.
  void start() {
    ASSERT_TRUE(game.start("MainMenu"))
        << (game.log().history().empty() ? "" : game.log().history().back().text);
    game.frames(1);
  }
  // Asks whether the object is really showing, with all its parents on, while on() below reads
  // only its own flag. A page left on inside a closed panel is on() but not active().
  bool active(const std::string& path) { return game.find(path)->activeInHierarchy(); }
  bool on(const std::string& path) { return game.find(path)->activeSelf(); }
  Store& store() { return *game.host->store; }
  mainmeu& menu() { return game.component<mainmeu>("Menu"); }
  MainMEnu& hub() { return game.component<MainMEnu>("Menu"); }
  test::TestGame game;
};

}  // namespace

TEST(MainMenu, FirstLaunchOpensTheProfileWithDefaultSettings) {
  Menu m;
  m.start();
  EXPECT_TRUE(m.active("Panels/P0"));
  EXPECT_TRUE(m.active("Panels/P0/Profile/Page0"));
  EXPECT_FALSE(m.active("Panels/P1"));
  // The fallback of -1 is no volume the menu would store, so it tells a written default from a
  // missing key.
  EXPECT_FLOAT_EQ(m.store().getFloat("Volume", -1), 1.0f);
  EXPECT_FLOAT_EQ(m.store().getFloat("musicVolume", -1), 1.0f);
  EXPECT_EQ(m.store().getInt("Once1", 0), 1);
  m.game.frames(1);
  EXPECT_FLOAT_EQ(m.game.component<Slider>("MusicSlider").value(), 1.0f);
  EXPECT_FLOAT_EQ(m.game.component<AudioSource>("Music").volume, 1.0f) << "music on";
  // The new value travels through the slider's onValueChanged to musicsliderr, which must both
  // change the playing source and save the setting.
  m.game.component<Slider>("MusicSlider").setValue(0.3f);
  EXPECT_FLOAT_EQ(m.game.component<AudioSource>("Music").volume, 0.3f);
  EXPECT_FLOAT_EQ(m.store().getFloat("musicVolume", 0), 0.3f);
  // Both steering keys read 0: the steering wheel, highlighted on both controllers; low quality;
  // music on; no badge while every flag is off.
  EXPECT_EQ(m.game.engine().vehicles().controlType(), ControlType::SteeringWheel);
  // The same scheme is highlighted in two rows, one for each controller, so both are checked.
  EXPECT_TRUE(m.on("Controls/B0"));
  EXPECT_FALSE(m.on("Controls/B1"));
  EXPECT_TRUE(m.on("Schemes/M0"));
  EXPECT_TRUE(m.on("Quality/Q0"));
  EXPECT_FALSE(m.on("Quality/Q1"));
  EXPECT_TRUE(m.on("Hub/SoundOn"));
  EXPECT_FALSE(m.on("Hub/SoundOff"));
  for (int k = 0; k < 5; ++k) EXPECT_FALSE(m.on("Badges/A" + std::to_string(k)));
  // The hub keeps its authored avatar panel until the profile is saved once.
  EXPECT_TRUE(m.on("Hub/Avatar"));
  EXPECT_FALSE(m.on("Hub/Menu"));
  // Avatar 0 and flag 0 are shown with their shine; the name is empty.
  EXPECT_TRUE(m.on("Panels/P0/Profile/Big/A0"));
  EXPECT_TRUE(m.game.component<Image>("Panels/P0/Profile/Shine/A0").enabled());
  EXPECT_FALSE(m.game.component<Image>("Panels/P0/Profile/Shine/A1").enabled());
  EXPECT_TRUE(m.on("Panels/P0/Profile/FlagMarks/F0"));
  // The fallback "x" would come back if nothing had been stored, so an empty result means an empty
  // name was saved.
  EXPECT_EQ(m.store().getString("Name", "x"), "");
  EXPECT_EQ(m.game.errorLines(), 0);
}

TEST(MainMenu, ReturningPlayerGetsHomeAndTheSavedSettings) {
  // The choices differ from what a first launch gives: Control 1 lights B1, MobileController 2
  // lights M2, Quality 2 lights Q2, Character 2 enables C2 and Flag 1 enables F1. Control and
  // MobileController hold different numbers to show that each row follows its own key.
  Menu m([](Store& s) {
    s.setInt("accept", 1);
    s.setInt("MenuPnl", 1);
    s.setInt("Control", 1);
    s.setInt("MobileController", 2);
    s.setInt("Quality", 2);
    s.setInt("Sound", 1);
    s.setInt("Once1", 1);
    s.setFloat("Volume", 0.25f);
    s.setFloat("musicVolume", 0.5f);
    s.setInt("ONE", 4200);
    s.setString("Name", "Ada");
    s.setInt("Character", 2);
    s.setInt("Flag", 1);
  });
  m.start();
  EXPECT_FALSE(m.active("Panels/P0"));
  EXPECT_TRUE(m.active("Panels/P1"));
  EXPECT_FALSE(m.on("Hub/Avatar"));
  EXPECT_TRUE(m.on("Hub/Menu"));
  EXPECT_TRUE(m.on("Controls/B1"));
  EXPECT_TRUE(m.on("Schemes/M2"));
  EXPECT_FALSE(m.on("Schemes/M0"));
  EXPECT_TRUE(m.on("Quality/Q2"));
  EXPECT_EQ(m.game.engine().renderSettings().qualityLevel, 2);
  EXPECT_TRUE(m.on("Hub/SoundOff"));
  // Switching the sound off silences the source without touching the saved level: the slider still
  // reads 0.5 while the source plays at 0.
  EXPECT_FLOAT_EQ(m.game.component<Slider>("MusicSlider").value(), 0.5f);
  EXPECT_FLOAT_EQ(m.game.component<AudioSource>("Music").volume, 0.0f) << "music switched off on the hub";
  // "Volume" sets the engine's overall volume and "musicVolume" only the music, hence the
  // different numbers.
  EXPECT_FLOAT_EQ(m.game.engine().audio().volume(), 0.25f);
  EXPECT_EQ(m.game.component<Text>("Hub/Coins").text, "4200");
  EXPECT_EQ(m.game.component<Text>("Hub/Name").text, "Ada");
  EXPECT_TRUE(m.game.component<Image>("Pics/C2").enabled());
  EXPECT_FALSE(m.game.component<Image>("Pics/C0").enabled());
  EXPECT_TRUE(m.game.component<Image>("Pics/F1").enabled());
}

TEST(MainMenu, AnUnknownControlSchemeLeavesTheSchemeAlone) {
  // The schemes are numbered 0 to 2, so 3 is the first value past the end.
  Menu m([](Store& s) {
    s.setInt("Control", 3);
    s.setInt("MobileController", 3);
  });
  // Set before the scene starts, and deliberately not the steering wheel that a stored 0 would
  // select, so finding Tilt afterwards proves that neither controller touched it.
  m.game.engine().vehicles().setControlType(ControlType::Tilt);
  m.start();
  EXPECT_EQ(m.game.engine().vehicles().controlType(), ControlType::Tilt);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(m.on("Controls/B" + std::to_string(i)));
    EXPECT_FALSE(m.on("Schemes/M" + std::to_string(i)));
  }
  // The unknown number stays in the store and is not replaced by a default.
  EXPECT_EQ(m.store().getInt("Control", 0), 3);
}

TEST(MainMenu, TheReturnFromAMissionIsConsumedOnce) {
  Menu m([](Store& s) {
    s.setInt("accept", 1);
    s.setInt("panesl", 1);
  });
  // Starts the game directly because m.start() also runs a frame, and the wheel panel has to be
  // opened before that first frame.
  ASSERT_TRUE(m.game.start("MainMenu"));
  m.game.find("Panels/P14")->setActive(true);  // the wheel was open when the player left
  m.game.frames(1);
  // The mark left by a mission turns the menu camera and the canvas on, closes the wheel and is
  // then set to 0. The fallback of -1 below tells that written 0 from a removed key.
  EXPECT_TRUE(m.on("MenuCamera"));
  EXPECT_TRUE(m.on("Panels/P15"));
  EXPECT_FALSE(m.on("Panels/P14"));
  EXPECT_EQ(m.store().getInt("panesl", -1), 0);
  // A second entry without a mission in between shows the menu as authored.
  ASSERT_TRUE(m.game.start("MainMenu"));
  // The second start loads the scene afresh with its camera off, and since the mark is already 0
  // nothing turns it on again.
  m.game.frames(1);
  EXPECT_FALSE(m.on("MenuCamera"));
}

TEST(MainMenu, ButtonsMoveBetweenThePanels) {
  // With the profile accepted the menu opens on P1, which is where the first step of the walk
  // begins.
  Menu m([](Store& s) { s.setInt("accept", 1); });
  m.start();
  // Each operation, the panel it leaves and the one it opens, walked as a player would.
  const std::vector<std::tuple<const char*, int, int>> walk = {
      {"play", 1, 4},        {"gargeselct", 4, 5}, {"skinselect", 5, 6},     {"textureselect", 6, 7},
      {"tyreeselect", 7, 8}, {"rimselect", 8, 9},  {"FBumberselect", 9, 10}, {"Bbumberselect", 10, 11},
      {"citymode", 11, 13},  {"back1", 13, 11},    {"offroadmode", 11, 12},  {"back2", 12, 11},
      {"back3", 11, 10},     {"back4", 10, 9},     {"back5", 9, 8},          {"back6", 8, 7},
      {"back7", 7, 6},       {"back8", 6, 5},      {"PASSENGRSMODE", 5, 6},  {"back8", 6, 5},
      {"back9", 5, 4},       {"back10", 4, 1},     {"setting", 1, 2},        {"save", 2, 1},
      {"exit", 1, 3},        {"no", 3, 1},         {"spin", 15, 14},         {"baackwheel", 14, 15}};
  // Operations are called through the registry by name, as a button in a scene file does, so the
  // registered names are tested along with the methods.
  auto* type = ComponentRegistry::instance().find("mainmeu");
  // Each step starts on the panel the previous one opened, so the order matters. The exception is
  // `spin`, which swaps P15 for P14 while home stays on below.
  for (auto& [op, from, to] : walk) {
    type->operation(op)->call(m.menu(), {});
    EXPECT_FALSE(m.on("Panels/P" + std::to_string(from))) << op;
    EXPECT_TRUE(m.on("Panels/P" + std::to_string(to))) << op;
    // Counts P0 to P13 only. After `spin` the count is still 1, because P1 stays on under the
    // wheel.
    int shown = 0;
    for (int i = 0; i < 14; ++i) shown += m.on("Panels/P" + std::to_string(i));
    EXPECT_EQ(shown, 1) << "after " << op << " one panel of the menu row is on (the wheel lies over it)";
  }
  EXPECT_FLOAT_EQ(m.game.engine().time().timeScale(), 1.0f);
  EXPECT_EQ(m.game.errorLines(), 0);
}

TEST(MainMenu, AcceptEndsTheProfileSetUpAndEditReopensItAtTheAvatar) {
  Menu m;
  m.start();
  // This reference stays good for the whole test because the scene is not loaded again.
  auto& profile = m.game.component<Set_Profile>("Panels/P0/Profile");
  m.game.host->ui.typeText("x");  // nothing focused: no effect
  // "Captain" is seven letters, the space one and "Nemo" four, so the limit of twelve falls
  // exactly after "Nemo". The frame that follows lets the page store and show the shortened name.
  m.game.component<InputField>("Panels/P0/Profile/NameInput").setText("Captain Nemo Longname");
  m.game.frames(1);
  EXPECT_EQ(m.store().getString("Name", ""), "Captain Nemo") << "cut at the field's twelve characters";
  EXPECT_EQ(m.game.component<Text>("Panels/P0/Profile/NameShown").text, "Captain Nemo");
  profile.save();
  EXPECT_TRUE(m.on("Panels/P0/Profile/Page1"));
  // Only the choice is made here; the picture and its shine are checked after a frame has passed.
  profile.Set_Profile_IMG(2);
  m.game.frames(1);
  EXPECT_TRUE(m.on("Panels/P0/Profile/Big/A2"));
  EXPECT_FALSE(m.on("Panels/P0/Profile/Big/A0"));
  EXPECT_TRUE(m.game.component<Image>("Panels/P0/Profile/Shine/A2").enabled());
  profile.AVATRBACK();
  EXPECT_TRUE(m.on("Panels/P0/Profile/Page0"));
  // Going back from the first page leads to Page3, the last one, which is therefore the page
  // accept() has to close.
  profile.BASICBACK();
  EXPECT_TRUE(m.on("Panels/P0/Profile/Page3"));
  // accept() belongs to the menu and not to the profile page, yet it must close the open page as
  // well as the panel. If Page3 stayed on, it would show together with Page1 when edit() opens the
  // panel again.
  m.menu().accept();
  EXPECT_EQ(m.store().getInt("accept", 0), 1);
  EXPECT_FALSE(m.on("Panels/P0/Profile/Page3"));
  EXPECT_FALSE(m.on("Panels/P0"));
  EXPECT_TRUE(m.on("Panels/P1"));
  m.menu().edit();
  EXPECT_TRUE(m.on("Panels/P0"));
  EXPECT_TRUE(m.on("Panels/P0/Profile/Page1"));
  EXPECT_FALSE(m.on("Panels/P0/Profile/Page0"));
}

TEST(MainMenu, AStoredPictureOutsideItsRowShowsTheFirstAndSaysSoOnce) {
  // The hub has three characters and the profile rows have four avatars, so 7 and 9 both lie past
  // the end of their rows.
  Menu m([](Store& s) {
    s.setInt("Character", 7);
    s.setInt("Profile", 9);
  });
  m.start();
  // The extra frames would raise the count below if the warning were repeated on every update.
  m.game.frames(5);
  EXPECT_TRUE(m.game.component<Image>("Pics/C0").enabled());
  EXPECT_TRUE(m.on("Panels/P0/Profile/Big/A0"));
  int warnings = 0;
  // The comparison gives 0 or 1, so the sum counts the matching log lines.
  for (auto& l : m.game.log().history()) warnings += l.text.find("has no picture") != std::string::npos;
  EXPECT_EQ(warnings, 3) << "one line for the hub's characters, two for the avatar rows of the pages";
  EXPECT_EQ(m.store().getInt("Character", 0), 7) << "nothing saved is lost";
  EXPECT_EQ(m.game.errorLines(), 0);
}

TEST(MainMenu, PlayLoadsTheMissionAfterFiveAndAHalfSeconds) {
  Menu m;
  m.start();
  m.hub().PlayGame();
  EXPECT_TRUE(m.on("Hub/Loading"));
  // At 60 frames a second the delay of 5.5 seconds is 330 frames. The checks fall at 325 and 335,
  // five frames on either side.
  m.game.frames(5 * 60 + 25);
  EXPECT_EQ(m.game.engine().sceneManager().activeScene().name(), "MainMenu");
  m.game.frames(10);
  EXPECT_EQ(m.game.engine().sceneManager().activeScene().name(), "SampleScene");
}

TEST(MainMenu, TheRewardedCoinsNeedAnEarnedAdAndQuitFlushes) {
  Menu m;
  m.start();
  m.hub().adwatchad();  // every flag is off: no ad, so no reward
  m.game.frames(2);
  EXPECT_EQ(m.store().getInt("TotalCash", 0), 0);
  // coins() pays the 500 itself and is called directly here, whereas adwatchad() only asks for an
  // ad and must not pay when none is shown.
  m.hub().coins();
  EXPECT_EQ(m.store().getInt("TotalCash", 0), 500);
  m.menu().yes();
  EXPECT_TRUE(m.game.engine().device().quitRequested());
}

TEST(MainMenu, StoreAndPolicyPagesComeFromTheBuildSettings) {
  Menu m;
  // withPages() replaces the host, so it must run before the scene starts and before any reference
  // into the host is taken.
  test::withPages(m.game,
                  R"({"store": "https://apps.example.com/", "developer": "https://apps.example.com/dev",
                              "privacy": "https://example.com/privacy"})");
  m.start();
  // Five pages are asked for and four open. Both rating buttons lead to the same store page, and
  // the last call is refused because its address is not a web page.
  m.menu().rateus();
  m.hub().RateUs();
  m.menu().MOREGAME();
  m.menu().PRIVECY();
  m.hub().OpenURL("file:///etc/passwd");
  // A reference and not a copy, so the size check at the end also sees anything opened after this
  // line.
  auto& urls = m.game.host->recordingBrowser->urls;
  // Stops the test on a wrong count, because the lines below index the list.
  ASSERT_EQ(urls.size(), 4u);
  EXPECT_EQ(urls[0], "https://apps.example.com/store/apps/details?id=com.rescuemissions.game");
  EXPECT_EQ(urls[1], urls[0]);
  EXPECT_EQ(urls[2], "https://apps.example.com/dev");
  EXPECT_EQ(urls[3], "https://example.com/privacy");
  EXPECT_EQ(m.game.errorLines(), 1) << "the file address is refused";
  // A page without an address: one error line, nothing opens.
  m.game.component<Set_Profile>("Panels/P0/Profile").redeme();
  // The build settings above name no "policy" page, so redeem() has nothing to open and the list
  // must keep its four entries.
  EXPECT_EQ(urls.size(), 4u);
  EXPECT_TRUE(m.game.log().contains("no address for the page \"policy\""));
}
