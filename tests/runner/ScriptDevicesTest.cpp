// A script's keys reach the game as the keyboard's do, headless as in the window: the arrows and
// WASD drive and turn the crane, Escape works the pause button.
#include <gtest/gtest.h>

#include <fstream>

#include "support/RunRescue.h"
#include "support/TempDir.h"

namespace {

TEST(ScriptDevices, KeysDriveTurnTheCraneAndPause) {
  struct Case {
    const char* what;
    int level;
    std::string script;
  };
  // Level 4's route: east, left, right, left up the road in to the work site's finish zone.
  std::string driveToTheSite;
  for (const char* leg : {"-125 -58.5 50", "-116 -58.5 20", "-109.5 -50 20", "-109.5 -12 50", "-109.5 -6 20",
                          "-102 -2.5 20", "-14 -2.5 50", "-6 -2.5 20", "2.5 6 20", "2.5 70 30"})
    driveToTheSite += std::string("drive Vehicles/CraneTruck ") + leg + "\n";
  const std::string skipIntro = "wait 3.2\nclick HUD/SkipButton\nwait 1.2\nclick HUD/StartEngine\nframes 1\n";
  const std::vector<Case> cases{
      // Held keys take the ambulance some 50 m up the main street; without them it stays at the station.
      {"UpArrow drives", 0,
       skipIntro + "key down UpArrow\nwait 4.5\nexpect-far Vehicles/Ambulance 2.5 0.6 0 40\n"},
      {"W drives", 0, skipIntro + "key down W\nwait 4.5\nexpect-far Vehicles/Ambulance 2.5 0.6 0 40\n"},
      {"standing still", 0, skipIntro + "wait 4.5\nexpect-far Vehicles/Ambulance 2.5 0.6 50 45\n"},
      {"Escape pauses", 0, skipIntro + "key press Escape\nframes 1\nexpect-active HUD/PausePannel\n"},
      // The crane: grab, lift with W, a quarter turn held on D, let go over the drop zone.
      {"D turns the crane", 4,
       "wait 5.2\nclick HUD/StartEngine\n" + driveToTheSite +
           "axis Vertical 0\naxis Horizontal 0\nwait 3.5\n"
           "expect-active HUD/CraneControls\n"
           "key press Space\nframes 1\nkey down W\nwait 1\nkey up W\nkey down D\nwait 3\nkey up D\nkey press "
           "Space\n"
           "wait 2\nexpect-log Current Level Completed: 4\n"},
  };
  rm::test::TempDir dir;
  std::vector<std::string> runs;
  for (size_t i = 0; i < cases.size(); ++i) {
    const auto file = dir / ("case" + std::to_string(i) + ".play");
    std::ofstream(file) << cases[i].script;
    runs.push_back("--headless --scene SampleScene --level " + std::to_string(cases[i].level) + " --play " +
                   file.string() + " --save-dir " + (dir / ("save" + std::to_string(i))).string());
  }
  const auto outcomes = rm::test::runRescueTogether(runs);
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(outcomes[i].status, 0) << cases[i].what << "\n" << outcomes[i].out;
}

}  // namespace
