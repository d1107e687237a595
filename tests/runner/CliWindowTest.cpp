// The `rescue` program's drawn runs: screenshots and the frame-rate benchmark, with and without a
// display. Runs that need one skip themselves without it (they run under xvfb-run in CTest).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/render/Image.h"
#include "support/TempDir.h"

namespace {

struct Outcome {
  int status;
  std::string out;
};

Outcome run(const std::string& args, const std::string& env = "") {
  std::string cmd = env + " " + std::string(RM_RESCUE_EXE) + " " + args + " 2>&1";
  Outcome r{-1, {}};
  FILE* p = popen(cmd.c_str(), "r");
  std::array<char, 4096> buf{};
  while (size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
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
    std::string args, env;
    std::string says;
  };
  const std::vector<Case> cases{
      {"--headless" + shot + save, "", "--screenshot needs --frames N or --seconds S"},
      {"--bench-frames 0" + save, "", "--bench-frames needs a whole number >= 1"},
      {"--headless --frames 2" + shot + save, "env -u DISPLAY -u WAYLAND_DISPLAY",
       "--screenshot draws in a hidden window, which needs a display"},
      {"--headless --bench-frames 5" + save, "env -u DISPLAY -u WAYLAND_DISPLAY",
       "--bench-frames draws in a hidden window, which needs a display"},
  };
  for (const Case& c : cases) {
    Outcome r = run(c.args, c.env);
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
    Outcome r = run(mode + " --scene Demo --frames 70 --screenshot " + png.string() + save);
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
  ASSERT_EQ(run("--headless --scene Demo --frames 70 --screenshot " + again.string() + save).status, 0);
  EXPECT_EQ(rm::gfx::loadPng(again.string()).pixels,
            rm::gfx::loadPng((dir / "demo--headless.png").string()).pixels);
}

TEST(CliWindow, BenchmarkReportsEachQualityLevelAndPeakMemory) {
  if (!haveDisplay()) GTEST_SKIP() << "no display (the CTest run under xvfb-run has one)";
  rm::test::TempDir dir;
  Outcome r = run("--headless --scene Demo --bench-frames 5 --save-dir " + (dir / "save").string());
  ASSERT_EQ(r.status, 0) << r.out;
  for (const char* line : {"bench: Demo, 1280x720, hidden window",
                           "quality 0: ", "quality 1: ", "quality 2: ", "peak memory (VmHWM): "})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
}
