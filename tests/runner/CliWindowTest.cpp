// The `rescue` program's drawn runs: screenshots and the frame-rate benchmark, with and without a
// display. Runs that need one skip themselves without it (CTest runs them again on Xvfb).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

#include "engine/render/Image.h"
#include "support/RunRescue.h"
#include "support/TempDir.h"

namespace {

using rm::test::Outcome;
using rm::test::runRescue;

// Runs with the display variables taken away (or RM_GLES set) for the call, put back after it.
Outcome runWith(const std::string& args, bool display, const char* gles = nullptr) {
  struct Saved {
    const char* name;
    std::optional<std::string> value;
  } saved[] = {{"DISPLAY", {}}, {"WAYLAND_DISPLAY", {}}, {"RM_GLES", {}}};
  for (Saved& s : saved)
    if (const char* v = std::getenv(s.name)) s.value = v;
  if (!display) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
  }
  if (gles) setenv("RM_GLES", gles, 1);
  Outcome r = runRescue(args);
  for (Saved& s : saved)
    if (s.value)
      setenv(s.name, s.value->c_str(), 1);
    else
      unsetenv(s.name);
  return r;
}

bool haveDisplay() {
  const char* d = std::getenv("DISPLAY");
  return d && *d;
}

}  // namespace

TEST(CliWindow, DrawnRunsRefuseWhatTheyCannotDo) {
  rm::test::TempDir dir;
  const std::string save = " --save-dir " + (dir / "save").string();
  const std::string shot = " --screenshot " + (dir / "x.png").string();
  struct Case {
    std::string args;
    bool display;
    std::string says;
    const char* gles = nullptr;  // RM_GLES for the run
  };
  const std::vector<Case> cases{
      {"--headless" + shot + save, true, "--screenshot needs --frames N or --seconds S"},
      {"--bench-frames 0" + save, true, "--bench-frames needs a whole number >= 1"},
      {"--bench-frames 5 --bench-warmup -1" + save, true, "--bench-warmup needs a whole number >= 0"},
      {"--bench-frames 5 --bench-quality 3" + save, true, "--bench-quality needs a quality level 0, 1 or 2"},
      {"--headless --frames 2" + shot + save, false,
       "--screenshot draws in a hidden window, which needs a display"},
      {"--headless --bench-frames 5" + save, false,
       "--bench-frames draws in a hidden window, which needs a display"},
      {"--gles --headless --frames 2" + shot + save, true, "RM_GLES must be 0 or 1, not \"yes\"", "yes"},
  };
  for (const Case& c : cases) {
    Outcome r = runWith(c.args, c.display, c.gles);
    EXPECT_EQ(r.status, 2) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << "one line:\n" << r.out;
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "x.png"));
}

TEST(CliWindow, ScreenshotsOfHeadlessAndWindowedRunsShowTheScene) {
  if (!haveDisplay()) GTEST_SKIP() << "no display (the CTest run under xvfb-run has one)";
  rm::test::TempDir dir;
  const std::string save = " --save-dir " + (dir / "save").string();
  for (const std::string mode : {"--headless", ""}) {
    const auto png = dir / ("demo" + mode + ".png");
    Outcome r = runRescue(mode + " --scene Demo --frames 70 --screenshot " + png.string() + save);
    ASSERT_EQ(r.status, 0) << mode << "\n" << r.out;
    EXPECT_EQ(r.out.find("Error"), std::string::npos) << r.out;
    std::string error;
    const rm::gfx::Image img = rm::gfx::loadPng(png.string(), &error);
    ASSERT_EQ(img.width, 1280) << error;
    ASSERT_EQ(img.height, 720);
    // The demo's grey reset button sits 130 reference pixels below the middle; the rest is black.
    const rm::gfx::Rgba8 button = img.at(640, 360 + 130), corner = img.at(5, 5);
    EXPECT_GT(button.r, 100) << mode;
    EXPECT_EQ(corner.r + corner.g + corner.b, 0) << mode;
  }
  // The headless picture is the same every time: fixed frames, fixed clock.
  const auto again = dir / "again.png";
  ASSERT_EQ(runRescue("--headless --scene Demo --frames 70 --screenshot " + again.string() + save).status, 0);
  EXPECT_EQ(rm::gfx::loadPng(again.string()).pixels,
            rm::gfx::loadPng((dir / "demo--headless.png").string()).pixels);
}

TEST(CliWindow, BenchmarkReportsEachQualityLevelAndPeakMemory) {
  if (!haveDisplay()) GTEST_SKIP() << "no display (the CTest run under xvfb-run has one)";
  rm::test::TempDir dir;
  for (const std::string gles : {"", " --gles"}) {
    Outcome r =
        runRescue("--headless --scene Demo --bench-frames 5 --save-dir " + (dir / "save").string() + gles);
    ASSERT_EQ(r.status, 0) << r.out;
    for (const char* line : {"bench: Demo, 1280x720, hidden window, 5 frames per quality level, ",
                             "quality 0: ", "quality 1: ", "quality 2: ", "peak memory (VmHWM): "})
      EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    // The benchmark's first line ends with the context's GL_VERSION, which says whether it is ES.
    // (Libraries may print their own lines to stderr before it.)
    const size_t at = r.out.find("bench: ");
    ASSERT_NE(at, std::string::npos) << r.out;
    const std::string first = r.out.substr(at, r.out.find('\n', at) - at);
    EXPECT_EQ(first.find(", OpenGL ES 3.") != std::string::npos, !gles.empty()) << first;
  }
  // Without --save-dir the benchmark's play must leave the player's saved game alone.
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const std::string keep = oldXdg ? oldXdg : "";
  setenv("XDG_DATA_HOME", (dir / "player").c_str(), 1);
  Outcome r = runRescue("--headless --scene SampleScene --level 2 --bench-frames 3 --bench-warmup 3");
  if (oldXdg)
    setenv("XDG_DATA_HOME", keep.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_FALSE(std::filesystem::exists(dir / "player")) << r.out;
}

// A benchmark that plays a script measures the same moment of it at every level it measures: the
// script starts again with each one, and a step that goes wrong stops the run as in play.
TEST(CliWindow, BenchmarkPlaysTheScriptForEachLevelItMeasures) {
  if (!haveDisplay()) GTEST_SKIP() << "no display (the CTest run under xvfb-run has one)";
  rm::test::TempDir dir;
  const auto script = dir / "menu.play";
  std::ofstream(script) << "wait 0.1\nclick NoSuchPanel/NoSuchButton\n";
  const std::string args = "--headless --scene MainMenu --play " + script.string() + " --save-dir " +
                           (dir / "save").string() + " --bench-frames 3 --bench-warmup ";
  Outcome broken = runRescue(args + "10 --bench-quality 1");
  EXPECT_EQ(broken.status, 1) << broken.out;
  EXPECT_NE(broken.out.find("menu.play:2: click"), std::string::npos) << broken.out;
  EXPECT_EQ(broken.out.find("quality 1: "), std::string::npos) << "a failed run is not measured\n"
                                                               << broken.out;

  Outcome one = runRescue(args + "2 --bench-quality 1");  // the step comes after the measured frames
  EXPECT_EQ(one.status, 0) << one.out;
  EXPECT_NE(one.out.find("quality 1: "), std::string::npos) << one.out;
  EXPECT_EQ(one.out.find("quality 0: "), std::string::npos) << one.out;
  EXPECT_EQ(one.out.find("quality 2: "), std::string::npos) << one.out;

  std::ofstream(script) << "wait 0.1\n";
  Outcome fine = runRescue(args + "0");
  EXPECT_EQ(fine.status, 0) << fine.out;
  for (const char* line : {"quality 0: ", "quality 1: ", "quality 2: "})
    EXPECT_NE(fine.out.find(line), std::string::npos) << line << "\n" << fine.out;
}

TEST(CliWindow, EverySceneAndLevelDrawsOnOpenGlEs) {
  if (!haveDisplay()) GTEST_SKIP() << "no display (the CTest run under xvfb-run has one)";
  rm::test::TempDir dir;
  const std::vector<std::string> scenes = {"Splash",
                                           "MainMenu",
                                           "Demo",
                                           "SampleScene --level 0",
                                           "SampleScene --level 1",
                                           "SampleScene --level 2",
                                           "SampleScene --level 3",
                                           "SampleScene --level 4"};
  std::vector<std::string> runs;
  for (size_t i = 0; i < scenes.size(); ++i) {
    const std::string n = std::to_string(i);
    runs.push_back("--gles --scene " + scenes[i] + " --frames 10 --screenshot " +
                   (dir / (n + ".png")).string() + " --save-dir " + (dir / ("save" + n)).string());
  }
  const std::vector<Outcome> outcomes = rm::test::runRescueTogether(runs);
  for (size_t i = 0; i < scenes.size(); ++i) {
    const std::string& scene = scenes[i];
    const Outcome& r = outcomes[i];
    ASSERT_EQ(r.status, 0) << scene << "\n" << r.out;
    EXPECT_EQ(r.out.find("GL error"), std::string::npos) << scene << "\n" << r.out;
    EXPECT_EQ(r.out.find("Error"), std::string::npos) << scene << "\n" << r.out;
    const rm::gfx::Image img = rm::gfx::loadPng((dir / (std::to_string(i) + ".png")).string());
    ASSERT_EQ(img.width, 1280) << scene;
    // More than a handful of colours on a coarse grid: the scene, not a blank or one-colour frame.
    std::set<uint32_t> colours;
    for (int y = 0; y < img.height; y += 8)
      for (int x = 0; x < img.width; x += 8) {
        const rm::gfx::Rgba8 p = img.at(x, y);
        colours.insert(p.r << 16 | p.g << 8 | p.b);
      }
    EXPECT_GT(colours.size(), 16u) << scene << ": a blank picture";
  }
}

// A shown window opens the sound output; where there is no sound card the audio libraries'
// own complaints stay off the terminal.
TEST(CliWindow, WindowedRunPrintsOnlyTheGamesOwnLines) {
  if (!haveDisplay()) GTEST_SKIP() << "needs a display";
  rm::test::TempDir dir;
  Outcome r = runRescue("--scene Demo --frames 10 --save-dir " + (dir / "save").string());
  EXPECT_EQ(r.status, 0) << r.out;
  for (const char* noise : {"ALSA lib", "XDG_RUNTIME_DIR", "jack"})
    EXPECT_EQ(r.out.find(noise), std::string::npos) << r.out;
}
