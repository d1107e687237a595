// The gameplay HUD as a player sees it on a 16:9 and a 19.5:9 screen. In every state the game
// reaches (the intro, the level start, driving, each panel over the driving screen, the crane's and
// the water cannon's controls) no two controls that can be pressed overlap, nothing is drawn over
// a control, and nothing drawn leaves the screen.
#include <gtest/gtest.h>

#include "platform/Vehicles.h"
#include "support/LayoutCheck.h"
#include "support/Mission.h"

using namespace rm;
using test::Screen;

namespace {

struct Walk : test::Mission {
  Walk(int level, const Screen& s) : Mission(level), screen(s), level(level) {
    engine().setScreenSize(s.size);
  }

  // Everything wrong with what is on the screen now.
  void check(const std::string& state) {
    const std::string where = "level " + std::to_string(level) + ", " + screen.name + ", " + state + ": ";
    for (auto& p : test::layoutProblems(*host, screen, where)) problems.push_back(p);
    ++states;
  }
  void show(const std::string& path, bool on) { object(path).setActive(on); }
  void clickIfShown(const std::string& path) {
    if (active(path)) click(path);
  }

  Screen screen;
  int level;
  int states = 0;
  std::vector<std::string> problems;
};

// Panels the mission shows over the driving screen, one at a time.
const char* const kPanels[] = {
    "HUD/Description0",   "HUD/Description1",   "HUD/Description2",  "HUD/YouWinPannel",
    "HUD/VictoryPannel",  "HUD/CoinsReward",    "HUD/SafetyReward",  "HUD/HeroReward",
    "HUD/DeclinePanel",   "HUD/CompletePannel", "HUD/YouLossPannel", "HUD/DefeatPannel",
    "HUD/TimeOfferPanel", "HUD/TimerFailPanel", "HUD/RefuelPanel",   "HUD/LoadingPannel"};

}  // namespace

TEST(HudLayout, NoControlsOverlapAndNothingLeavesTheScreenInAnyLevelOrPanel) {
  std::vector<std::string> problems;
  int states = 0;
  for (int level = 0; level < 5; ++level)
    for (const Screen& screen : test::kScreens) {
      Walk w(level, screen);
      w.seconds(3.2f);
      w.check("the intro");
      w.click("HUD/SkipButton");
      w.seconds(1.2f);
      w.check("the level start");
      for (int i = 0; i < 3; ++i) w.clickIfShown("HUD/Description" + std::to_string(i) + "/Go");
      w.clickIfShown("HUD/StartEngine");
      w.frames(1);
      w.check("driving");
      for (ControlType type : {ControlType::TouchButtons, ControlType::Tilt, ControlType::SteeringWheel}) {
        w.engine().vehicles().setControlType(type);
        w.frames(1);
        w.check("driving, steering scheme " + std::to_string(static_cast<int>(type)));
      }
      if (w.active("HUD/RccCanvas/Pause")) {
        w.click("HUD/RccCanvas/Pause");
        w.check("paused");
        w.click("HUD/PausePannel/Resume");
      }
      for (const char* panel : kPanels) {
        w.show(panel, true);
        w.check(std::string(panel).substr(4) + " shown");
        w.show(panel, false);
      }
      if (level == 3) {
        w.show("HUD/HeliCanvas", true);
        w.check("the helicopter's HUD");
      }
      // The mechanisms take over after the vehicle's finish cutscene: drive there as a player does.
      if (level == 2 || level == 4) {
        w.nearFinish(level == 2 ? "Vehicles/FireTruck" : "Vehicles/CraneTruck", level);
        w.engine().input().setAxis("Vertical", 1.0f);
        w.seconds(level == 2 ? 5.0f : 4.0f);
        w.engine().input().clearAxis("Vertical");
        w.seconds(3.5f);
        const std::string controls = level == 2 ? "HUD/CannonControls" : "HUD/CraneControls";
        EXPECT_TRUE(w.active(controls)) << "level " << level << ", " << screen.name;
        w.check(level == 2 ? "the water cannon" : "the crane");
      }
      problems.insert(problems.end(), w.problems.begin(), w.problems.end());
      states += w.states;
    }
  EXPECT_GT(states, 200) << "every level's states were walked";
  std::string all;
  for (auto& p : problems) all += p + "\n";
  EXPECT_TRUE(problems.empty()) << problems.size() << " problems:\n" << all;
}
