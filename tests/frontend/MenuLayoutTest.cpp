// The screens outside the missions as a player sees them on a 16:9 and a 19.5:9 screen, walked by
// pressing the buttons a player presses: the splash and its notice, every panel of the main menu
// (the profile pages, home, settings, the exit question, play, the modes and the level list, the
// daily ladder, the character editor, the garage and each shop page with its notices, the free-roam
// pages, the fortune wheel), the vehicle screen and both free-roam maps with their pause panel. In
// every state no two controls overlap, nothing is drawn over a control or a control's text, and
// nothing drawn leaves the screen. Every ad flag is on, so the "AD" badges are on the buttons.
#include <gtest/gtest.h>

#include <memory>

#include "engine/scene/SceneManager.h"
#include "support/LayoutCheck.h"
#include "support/TempDir.h"

using namespace rm;
using test::Screen;

namespace {

struct MenuWalk {
  explicit MenuWalk(const Screen& s) : screen(s) {
    engine::HostOptions o;
    o.assets = std::filesystem::path(RM_SOURCE_DIR) / "assets";
    o.saveDir = dir / "save";
    o.echoLog = false;
    o.screenSize = s.size;
    o.remoteConfig = (std::filesystem::path(RM_SOURCE_DIR) / "assets/remote/all-on.json").string();
    host = std::make_unique<engine::GameHost>(o);
    host->start("Splash");
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) host->frame(1.0f / 60.0f);
  }
  void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }
  GameObject& object(const std::string& path) {
    GameObject* g = host->engine.sceneManager().findByPath(path);
    if (!g) throw std::runtime_error("no object " + path);
    return *g;
  }
  // Interstitials come up between some pages: closed as a player closes them.
  void closeAds() {
    for (int i = 0; i < 4 && host->ads->showing(); ++i) {
      host->ads->closeNow();
      frames(2);
    }
  }
  void click(const std::string& path) {
    const std::string why = host->ui.click(object(path));
    if (!why.empty()) throw std::runtime_error("cannot click " + path + ": " + why);
    frames(2);
    closeAds();
  }
  void show(const std::string& path, bool on) {
    object(path).setActive(on);
    frames(1);
  }
  void check(const std::string& state) {
    const std::string where =
        host->engine.sceneManager().activeScene().name() + ", " + screen.name + ", " + state + ": ";
    for (auto& p : test::layoutProblems(*host, screen, where)) problems.push_back(p);
    ++states;
  }
  // A page with its two notices, each shown over it in turn.
  void checkWithNotices(const std::string& panel, const std::string& state) {
    check(state);
    for (const char* notice : {"/NotEnough", "/Bought"}) {
      show(panel + notice, true);
      check(state + ", " + std::string(notice).substr(1) + " shown");
      show(panel + notice, false);
    }
  }

  test::TempDir dir;
  Screen screen;
  std::unique_ptr<engine::GameHost> host;
  int states = 0;
  std::vector<std::string> problems;
};

void splashAndProfile(MenuWalk& w) {
  w.seconds(1.0f);
  w.check("the splash art");
  w.seconds(6.4f);
  w.closeAds();
  w.check("the privacy notice");
  w.click("Canvas/Notice/Accept");
  w.frames(2);
  w.closeAds();
  const std::string pages = "Canvas/Panels/Profile/";
  w.check("the profile's name");
  w.click(pages + "Name/Next");
  w.check("the profile's avatar");
  w.click(pages + "Avatar/P2");
  w.check("the profile's avatar, one picked");
  w.click(pages + "Avatar/Next");
  w.check("the profile's flag");
  w.click(pages + "Flag/P1");
  w.click(pages + "Flag/Next");
  w.check("the profile's last page");
  w.click(pages + "Ready/Start");
  w.check("home");
}

void homePanels(MenuWalk& w) {
  w.click("Canvas/Panels/Home/Settings");
  w.check("settings");
  w.click("Canvas/Panels/Settings/MusicOn");
  w.check("settings, music off");
  w.click("Canvas/Panels/Settings/MusicOff");
  w.click("Canvas/Panels/Settings/Save");
  w.click("Canvas/Panels/Home/Exit");
  w.check("the exit question");
  w.click("Canvas/Panels/Exit/No");
  w.click("Canvas/Panels/Home/Profile");
  w.check("the profile pages from home");
  w.click("Canvas/Panels/Profile/Avatar/Next");
  w.click("Canvas/Panels/Profile/Flag/Next");
  w.click("Canvas/Panels/Profile/Ready/Start");
  w.click("Canvas/Panels/Home/Character");
  w.check("the character editor");
  w.click("Canvas/Character/Done");
  w.click("Canvas/Panels/Home/Wheel");
  w.frames(2);
  w.check("the fortune wheel");
  w.click("Canvas/Panels/Wheel/Spin");
  w.seconds(5.5f);
  w.check("the fortune wheel, the prize won");
  w.click("Canvas/Panels/Wheel/AfterSpin/Claim");
  w.seconds(1.0f);
  w.check("the fortune wheel, the prize claimed");
  w.seconds(2.0f);
  w.check("the fortune wheel, the prize counted in");
  w.click("Canvas/Panels/Wheel/Back");
  w.check("home, back from the wheel");
}

void playPanels(MenuWalk& w) {
  w.click("Canvas/Panels/Home/Play");
  w.check("play");
  w.click("Canvas/Panels/Play/Daily");
  w.check("the daily reward");
  w.click("Canvas/Daily/Close");
  w.click("Canvas/Panels/Play/Missions");
  w.check("the modes");
  w.click("Canvas/Modes/Mode2");
  w.check("the modes, coming soon");
  w.seconds(3.0f);
  w.click("Canvas/Modes/Mode1");
  w.seconds(0.5f);
  w.check("the level list");
  w.click("Canvas/Levels/Back");
  w.click("Canvas/Modes/Back");
  w.show("Canvas/Loading", true);
  w.check("the loading panel");
  w.show("Canvas/Loading", false);
  w.show("Canvas/CityLoading", true);
  w.check("the city's loading panel");
  w.show("Canvas/CityLoading", false);
}

void garagePages(MenuWalk& w) {
  const std::string p = "Canvas/Panels/";
  w.click(p + "Play/Garage");
  w.check("the garage");
  w.click(p + "Garage/Shop");
  // Forwards through the shop, each page with its notices, a locked item and the owned one.
  const char* pages[] = {"Paint", "Textures", "Tyres", "Rims", "FrontBumper", "FreeRoam"};
  for (const char* page : pages) {
    const std::string at = p + page, name = std::string("the ") + page + " page";
    w.checkWithNotices(at, name);
    w.click(at + "/Items/I1");
    w.check(name + ", a locked item");
    w.click(at + "/Items/I0");
    w.check(name + ", the owned item");
    if (std::string(page) != "FreeRoam") w.click(at + "/Next");
  }
  w.click(p + "FreeRoam/City");
  w.check("the city page");
  w.click(p + "City/Back");
  w.click(p + "FreeRoam/OffRoad");
  w.check("the off-road page");
  w.click(p + "OffRoad/Back");
  for (int i = 5; i-- > 0;) w.click(p + pages[i + 1] + "/Back");
  w.click(p + "Paint/Back");
  w.click(p + "Garage/Back");
  w.click(p + "Play/Back");
  w.check("home, back from the garage");
}

void freeRoam(MenuWalk& w, const std::string& scene) {
  w.host->start(scene);
  w.seconds(1.0f);
  w.closeAds();
  for (ControlType type : {ControlType::TouchButtons, ControlType::Tilt, ControlType::SteeringWheel}) {
    w.host->engine.vehicles().setControlType(type);
    w.frames(2);
    w.check("driving, steering scheme " + std::to_string(static_cast<int>(type)));
  }
  w.click("Player/HUD/Driving/PauseButton");
  w.check("paused");
  w.click("Player/HUD/Paused/Resume");
}

void vehicleScreen(MenuWalk& w) {
  w.host->start("VehicleSelection");
  w.frames(2);
  w.closeAds();
  for (int i = 0; i < 5; ++i) {
    w.check("vehicle " + std::to_string(i));
    w.click("Canvas/Right");
  }
  w.click("Canvas/Right");
  w.click("Canvas/Buy");
  w.check("not enough coins");
  w.show("Canvas/NotEnough", false);
  w.show("Canvas/Bought", true);
  w.check("bought");
  w.show("Canvas/Bought", false);
}

}  // namespace

TEST(MenuLayout, NoControlsOverlapAndNothingLeavesTheScreenOnAnyMenuPanel) {
  std::vector<std::string> problems;
  int states = 0;
  for (const Screen& screen : test::kScreens) {
    MenuWalk w(screen);
    try {
      splashAndProfile(w);
      homePanels(w);
      playPanels(w);
      garagePages(w);
      vehicleScreen(w);
      freeRoam(w, "Open World");
      freeRoam(w, "Off_Road");
    } catch (const std::exception& e) {
      ADD_FAILURE() << screen.name << ": " << e.what();
    }
    problems.insert(problems.end(), w.problems.begin(), w.problems.end());
    states += w.states;
  }
  EXPECT_GT(states, 100) << "every menu state was walked";
  std::string all;
  for (auto& p : problems) all += p + "\n";
  EXPECT_TRUE(problems.empty()) << problems.size() << " problems:\n" << all;
}
