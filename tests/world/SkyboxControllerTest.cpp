// The sky presets through a loaded scene: the blend frame by frame and at its ends, the guards of
// ChangeSkybox, the automatic cycle wrapping round, the spin, the weather and bad preset lists.
#include <gtest/gtest.h>

#include "platform/Game.h"
#include "support/Mission.h"
#include "support/RunRescue.h"
#include "support/TestGame.h"
#include "world/SkyboxController.h"

using namespace rm;

namespace {

// Both cubemaps start as the day sky and the floats at 0, so a storm texture or another value read
// later was put there by the controller.
constexpr const char* kMaterials = R"({
  "Sky": {"shader": "Sky", "textures": {"_Cubemap1": "sky_day", "_Cubemap2": "sky_day"},
          "floats": {"_Lerp": 0, "_Rotation": 0}}
})";

// Preset 0: dark, the sun low, spinning at 90 degrees a second, snow switched off. Preset 1: bright,
// the sun high and turned, no shadows, rain with its sound.
std::string scene(const std::string& controller, float transition = 2.0f) {
  // One time serves both presets, so blends in either direction take equally long.
  const std::string tt = std::to_string(transition);
  // The `controller` text stands between two commas written here: it needs at least one field and
  // must not end with a comma.
  return R"({"objects": [
    {"name": "Sun", "components": [{"type": "Light"}]},
    {"name": "Snow"}, {"name": "Rain"},
    {"name": "Sky", "components": [
      {"type": "AudioSource", "playOnEnable": false},
      {"type": "SkyboxController", "skyboxMaterial": "Sky", "directionalLight": "Sun", "weatherAudioSource": "Sky",)" +
         controller + R"(, "skySettings": [
        {"cubemap": "sky_day", "skyColor": [0, 0, 0, 1], "equatorColor": [0, 0.2, 0, 1], "groundColor": [0, 0, 0.2, 1],
         "directionalLightColor": [0, 0, 0, 1], "directionalLightEuler": [10, 0, 0], "transitionTime": )" +
         tt +
         R"(, "enableRotation": true, "rotationSpeed": 90, "weatherEffect": "Snow", "enableWeather": false},
        {"cubemap": "sky_storm", "skyColor": [1, 1, 1, 1], "equatorColor": [1, 0.2, 1, 1], "groundColor": [1, 1, 0.2, 1],
         "directionalLightColor": [1, 1, 1, 1], "directionalLightEuler": [50, 90, 0], "enableHardShadows": false,
         "transitionTime": )" +
         tt + R"(, "weatherSound": "rain", "weatherEffect": "Rain"}
      ]}
    ]}
  ]})";
}

// Starts a game on the scene above and gives the tests short ways to the pieces they read. The
// setup is built in a lambda because the materials must be in it before the game is constructed
// from it.
struct Sky {
  explicit Sky(const std::string& controller, float transition = 2.0f)
      : game([&] {
          auto s = test::TestGame::setupOf({{"S", scene(controller, transition)}}, {}, {});
          s.materials = kMaterials;
          return s;
        }()) {
    // An ASSERT cannot be used in a constructor, so a failed start is recorded here and the test
    // carries on.
    EXPECT_TRUE(game.start("S"));
  }
  SkyboxController& controller() { return game.component<SkyboxController>("Sky"); }
  // The material is fetched from the engine by name, so the tests see the values the controller
  // writes to the shared one.
  Material& material() { return *game.engine().material("Sky"); }
  RenderSettings& settings() { return game.engine().renderSettings(); }
  Light& sun() { return game.component<Light>("Sun"); }
  test::TestGame game;
};

// Degrees between two orientations, by their forward and up axes.
float angle(Quat a, Quat b) {
  // The forward axis alone would miss a roll about itself: a roll of 90 degrees leaves forward at
  // 0 but moves up by 90, and the larger of the two counts.
  return std::max(Vec3::angle(a * Vec3::forward(), b * Vec3::forward()),
                  Vec3::angle(a * Vec3::up(), b * Vec3::up()));
}

}  // namespace

TEST(SkyboxController, AppliesTheFirstPresetAtStart) {
  Sky sky(R"("autoCycleSkybox": false)");
  sky.game.frames(1, 0.5f);
  EXPECT_EQ(sky.material().getTexture("_Cubemap1"), "sky_day");
  EXPECT_EQ(sky.material().getTexture("_Cubemap2"), "sky_day");
  // The fallback of -1 tells a missing value from a real 0.
  EXPECT_EQ(sky.material().getFloat("_Lerp", -1), 0.0f);
  // The addresses are compared: the render settings must hold this very material, or later changes
  // to it would not show in the sky.
  EXPECT_EQ(sky.settings().skybox.get(), &sky.material());
  EXPECT_EQ(sky.settings().ambientEquator.g, 0.2f);
  EXPECT_EQ(sky.settings().ambientGround.b, 0.2f);
  EXPECT_LT(angle(sky.sun().transform().rotation(), Quat::euler(10, 0, 0)), 0.1f);
  // The first preset does not mention shadows, so this also fixes what leaving the field out
  // means.
  EXPECT_TRUE(sky.sun().shadows);
  EXPECT_FALSE(sky.game.find("Snow")->activeSelf()) << "its preset has weather switched off";
  EXPECT_FALSE(sky.game.find("Rain")->activeSelf()) << "not the active preset";
  // The environment is refreshed once for the preset applied at start; the blend test counts on
  // from this.
  EXPECT_EQ(sky.settings().environmentUpdates, 1);
  EXPECT_EQ(sky.controller().currentSkyIndex, 0);
}

// A two-second blend in frames of half a second advances t by 0.25 each time. Four steps reach t =
// 1, and a fifth frame closes the blend, which is when the index moves on.
TEST(SkyboxController, BlendsFrameByFrameAndFinishesTheFrameAfter) {
  Sky sky(R"("autoCycleSkybox": false)");
  sky.game.frames(1, 0.5f);
  SkyboxController& c = sky.controller();
  // Kept to show later that the sky went on turning during the blend.
  const float spunBefore = c.skyboxRotation;
  c.ChangeSkybox(1);  // the first step runs now, with the last frame's 0.5 s: t = 0.25
  EXPECT_TRUE(c.isTransitioning);
  EXPECT_EQ(sky.material().getTexture("_Cubemap1"), "sky_day");
  EXPECT_EQ(sky.material().getTexture("_Cubemap2"), "sky_storm");
  EXPECT_FALSE(sky.sun().shadows) << "the target's shadows from the start";
  EXPECT_TRUE(sky.game.find("Rain")->activeSelf());
  EXPECT_EQ(sky.game.component<AudioSource>("Sky").clip, "rain");
  EXPECT_TRUE(sky.game.component<AudioSource>("Sky").loop);
  // At t = 0.25 the curve gives 3 * 0.0625 - 2 * 0.015625 = 0.15625. It is slow at both ends and
  // symmetric about a half.
  const float smooth[] = {0.15625f, 0.5f, 0.84375f, 1.0f};  // 3t^2 - 2t^3 at t = 0.25 .. 1
  for (int i = 0; i < 4; ++i) {
    // Step 0 already ran inside ChangeSkybox; a frame before it would shift every expected value
    // by one.
    if (i > 0) sky.game.frames(1, 0.5f);
    const float s = smooth[i];
    EXPECT_FLOAT_EQ(sky.material().getFloat("_Lerp"), s) << "step " << i;
    // These channels run from 0 in the first preset to 1 in the second, so each of them equals the
    // blend factor itself.
    EXPECT_FLOAT_EQ(sky.settings().ambientSky.r, s) << "step " << i;
    EXPECT_FLOAT_EQ(sky.settings().ambientEquator.r, s) << "step " << i;
    EXPECT_FLOAT_EQ(sky.sun().color.g, s) << "step " << i;
    // This holds even at i = 3, where the factor is already 1: the blend is closed by the next
    // frame, not by its last step.
    EXPECT_TRUE(c.isTransitioning) << "step " << i;
    EXPECT_EQ(c.currentSkyIndex, 0) << "step " << i;
  }
  EXPECT_LT(angle(sky.sun().transform().rotation(), Quat::euler(50, 90, 0)), 0.1f)
      << "at the end of the blend";
  sky.game.frames(1, 0.5f);
  EXPECT_FALSE(c.isTransitioning);
  EXPECT_EQ(c.currentSkyIndex, 1);
  // One update at start and one for the whole blend: the steps between do not refresh the
  // environment.
  EXPECT_EQ(sky.settings().environmentUpdates, 2);
  EXPECT_EQ(sky.material().getFloat("_Lerp"), 1.0f) << "the picture stays on the second cubemap";
  // The spin slowed from 90 to 0 degrees a second along the blend; the new preset does not spin,
  // so the sky keeps the angle it reached.
  const float spun = c.skyboxRotation;
  EXPECT_GT(spun, spunBefore);
  // Five seconds at the old 90 degrees a second would have moved the angle by 450, a quarter turn
  // after wrapping, so an equal angle means it stands still.
  sky.game.frames(10, 0.5f);
  EXPECT_EQ(c.skyboxRotation, spun);
  EXPECT_EQ(sky.material().getFloat("_Rotation"), spun);
}

TEST(SkyboxController, ChangeSkyboxIgnoresWhatItCannotDo) {
  struct Case {
    const char* what;
    int index;
  };
  // With two presets the valid indices are 0 and 1, so 2 is the first one past the end.
  const Case cases[] = {{"the current preset", 0}, {"a negative index", -1}, {"past the end", 2}};
  for (const Case& k : cases) {
    Sky sky(R"("autoCycleSkybox": false)");
    sky.game.frames(1, 0.5f);
    sky.controller().ChangeSkybox(k.index);
    // For the current preset this is the check that counts, as its cubemap would be the day sky
    // with or without a blend.
    EXPECT_FALSE(sky.controller().isTransitioning) << k.what;
    EXPECT_EQ(sky.material().getTexture("_Cubemap2"), "sky_day") << k.what;
  }
  // The refusal during a blend needs a scene where one is under way, so a new one is started.
  Sky sky(R"("autoCycleSkybox": false)");
  sky.game.frames(1, 0.5f);
  sky.controller().ChangeSkybox(1);
  sky.game.frames(1, 0.5f);
  sky.controller().ChangeSkybox(0);  // while the blend runs
  // Half of the blend is done by now; two frames finish its steps, one closes it and one is to
  // spare.
  sky.game.frames(4, 0.5f);
  EXPECT_EQ(sky.controller().currentSkyIndex, 1);
  // A change back to preset 0 run afterwards would have put the storm here, as the picture to
  // blend away from.
  EXPECT_EQ(sky.material().getTexture("_Cubemap1"), "sky_day");
  EXPECT_EQ(sky.game.errorLines(), 0);
}

TEST(SkyboxController, SpinsTheSkyAndWrapsAt360) {
  Sky sky(R"("autoCycleSkybox": false)");
  // Nine steps of 45 degrees are 405, so the angle has to wrap within these frames.
  sky.game.frames(9, 0.5f);  // 90 degrees a second
  const float r = sky.controller().skyboxRotation;
  EXPECT_GE(r, 0.0f);
  EXPECT_LT(r, 360.0f);
  sky.game.frames(1, 0.5f);
  // Adding 360 before the remainder makes the step come out the same across the wrap: from 315 to
  // 0 it is 0 - 315 + 360 = 45, and from 0 to 45 it is 405, again 45 after the remainder.
  EXPECT_FLOAT_EQ(std::fmod(sky.controller().skyboxRotation - r + 360.0f, 360.0f), 45.0f);
  EXPECT_EQ(sky.material().getFloat("_Rotation"), sky.controller().skyboxRotation);
}

TEST(SkyboxController, CycleWrapsRoundToTheFirstPreset) {
  // A second's pause, a blend of half a second: frames of a quarter second.
  Sky sky(R"("autoCycleSkybox": true, "delayBetweenSkyboxes": 1)", 0.5f);
  std::vector<int> order;
  int last = 0;
  // The limit of 40 frames, ten seconds, ends the loop if the cycle gets stuck; three changes need
  // a little over half of that.
  for (int f = 0; f < 40 && order.size() < 3; ++f) {
    sky.game.frames(1, 0.25f);
    // Only changes of the index are noted. `last` starts at 0, so the first preset does not appear
    // until the cycle returns to it.
    if (sky.controller().currentSkyIndex != last) order.push_back(last = sky.controller().currentSkyIndex);
  }
  ASSERT_EQ(order, (std::vector<int>{1, 0, 1}));
  // Back at the first preset once: the blend from the last one left it as the second cubemap.
  Sky again(R"("autoCycleSkybox": true, "delayBetweenSkyboxes": 1)", 0.5f);
  for (int f = 0; f < 40; ++f) {
    again.game.frames(1, 0.25f);
    // The index is also 0 before the first change, so the first nine frames, 2.25 s, are passed
    // over. By then the pause of 1 s and the blend of 0.5 s are behind it.
    if (f > 8 && again.controller().currentSkyIndex == 0 && !again.controller().isTransitioning) break;
  }
  EXPECT_EQ(again.controller().currentSkyIndex, 0);
  // A blend puts the outgoing sky in the first slot and the incoming one in the second, and leaves
  // the factor at 1. The same preset is thus stored differently here than just after the start.
  EXPECT_EQ(again.material().getTexture("_Cubemap1"), "sky_storm");
  EXPECT_EQ(again.material().getTexture("_Cubemap2"), "sky_day");
  EXPECT_EQ(again.material().getFloat("_Lerp"), 1.0f);
  EXPECT_FLOAT_EQ(again.settings().ambientSky.r, 0.0f);
  EXPECT_FALSE(again.game.find("Rain")->activeSelf());
}

TEST(SkyboxController, MissingPresetsOrPiecesAreOneLineAndTheScenePlaysOn) {
  const std::string sun = R"({"name": "Sun", "components": [{"type": "Light"}]})";
  struct Case {
    const char* what;
    std::string controller;
    const char* line;
  };
  // Each case leaves out one thing the controller needs and names a piece of the line it should
  // log.
  const Case cases[] = {
      {"no presets", R"("skyboxMaterial": "Sky", "directionalLight": "Sun", "skySettings": [])",
       "no sky presets"},
      {"no material", R"("directionalLight": "Sun", "skySettings": [{"cubemap": "sky_day"}])",
       "no sky material"},
  };
  for (const Case& k : cases) {
    auto setup = test::TestGame::setupOf(
        {{"S",
          R"({"objects": [)" + sun +
              R"(, {"name": "Sky", "components": [{"type": "SkyboxController", "delayBetweenSkyboxes": 1, )" +
              k.controller + "}]}]}"}},
        {}, {});
    // The material exists in both cases, so the second line appears because the controller names
    // none.
    setup.materials = kMaterials;
    test::TestGame game(setup);
    ASSERT_TRUE(game.start("S")) << k.what;
    // Taken after the start and before the cycle has had time to run, as the reference for an
    // untouched scene.
    const Color before = game.engine().renderSettings().ambientSky;
    // Twenty seconds against a pause of one: a line logged on every round would show up many
    // times.
    game.frames(200, 0.1f);  // the cycle's pause passes many times
    int lines = 0;
    // The comparison adds 1 for each line that contains the text and 0 for the others.
    for (const LogLine& l : game.log().history()) lines += l.text.find(k.line) != std::string::npos;
    EXPECT_EQ(lines, 1) << k.what;
    EXPECT_EQ(game.errorLines(), 0) << k.what;
    EXPECT_EQ(game.engine().renderSettings().ambientSky, before) << k.what;
  }
}

TEST(SkyboxController, LevelZeroIsTheStorm) {
  test::Mission storm(0, 30);
  EXPECT_EQ(storm.engine().renderSettings().skybox->name, "StormSky");
  EXPECT_TRUE(storm.active("Levels/Level0/Sky/Storm"));
  EXPECT_EQ(storm.object("Levels/Level0/Sky/Weather").getComponent<AudioSource>()->clip, "rain");
  EXPECT_FALSE(storm.object("Levels/Level0/Sky").getComponent<SkyboxController>()->autoCycleSkybox);
  // Only errors that mention the sky or the thunderstorm fail the test; other lines of the mission
  // are passed over here.
  for (const LogLine& l : storm.log().history()) {
    if (l.text.find("Sky") != std::string::npos || l.text.find("Thunderstorm") != std::string::npos) {
      EXPECT_NE(l.level, LogLevel::Error) << l.text;
    }
  }
}

TEST(SkyboxController, ThePresetJumpPlaythroughRunsToItsEnd) {
  rm::test::TempDir dir;
  const std::string root = RM_SOURCE_DIR;
  // The game runs as a whole from its command line. The scene's name is quoted because it contains
  // a space, and the saves go to a temporary directory so that the run keeps apart from other save
  // data.
  test::Outcome r =
      test::runRescue("--headless --scene \"Open World\" --play " + root +
                      "/tests/playthroughs/sky-preset.play --save-dir " + (dir / "save").string());
  // This stops the test with the run's output as its message, since searching the text of a failed
  // run would add nothing.
  ASSERT_EQ(r.status, 0) << r.out;
  // A status of 0 does not exclude errors logged on the way, so the output is searched as well.
  EXPECT_EQ(r.out.find("Error:"), std::string::npos) << r.out;
}
