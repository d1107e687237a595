// The `rescue` program run as a person or a script would: exit statuses and what it prints.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>

#include "engine/core/Writers.h"
#include "engine/store/SqliteStore.h"
#include "support/RunRescue.h"
#include "support/TempDir.h"

namespace {

using rm::test::Outcome;
// Runs the program through the shared helper. The result's out holds both streams together, which
// is why the cases below can look for error messages in it.
Outcome run(const std::string& args) { return rm::test::runRescue(args); }

// Standard output alone.
Outcome stdoutOf(const std::string& args) {
  // The command goes through a shell, which is what makes the redirection work. The arguments are
  // not quoted, so each path in them has to be free of blanks and shell characters. finishRescue
  // takes the pipe from there and yields the same Outcome as run.
  return rm::test::finishRescue(
      popen((std::string(RM_RESCUE_EXE) + " " + args + " 2>/dev/null").c_str(), "r"));
}

// Writes text as a new input script in dir and returns its path, ready to be put after --play. The
// file lives only as long as dir does.
std::string script(const rm::test::TempDir& dir, const std::string& text) {
  // The counter is shared by every test in the process, so two scripts never get the same name
  // even when they share a directory.
  static int n = 0;
  auto path = dir / ("run" + std::to_string(n++) + ".play");
  // The unnamed stream closes at the end of this statement, so the text is on disk before a child
  // process opens the file.
  std::ofstream(path) << text;
  return path.string();
}

}  // namespace

// Status 2 means the command line or the script was refused, status 1 that a step failed while the
// scene was running, and 0 that the run ended well.
TEST(Cli, ExitStatusTellsHowTheRunEnded) {
  rm::test::TempDir dir;
  // The saved game goes into the temporary directory, so that these runs neither read nor change
  // the store of whoever runs the tests.
  const std::string save = " --save-dir " + (dir / "save").string();
  struct Case {
    std::string args;
    int status;
    std::string says;
  };
  // A braced list is evaluated from left to right, so the script files are numbered in table
  // order: the "explode" script is run0.play and the "expect-text" one run1.play. The expected
  // messages name those files, so a script() call added before them, here or in a test that runs
  // earlier in the process, changes the numbers.
  const std::vector<Case> cases{
      {"--headless --frames 3" + save, 0, ""},
      {"--frames", 2, "rescue: --frames needs a whole number"},
      {"--headless --frames many", 2, "--frames needs a whole number >= 0, not \"many\""},
      {"--bogus", 2, "unknown option \"--bogus\""},
      {"--headless --frames 1 --size 2340" + save, 2,
       "--size needs a size WxH from 64x64 to 8192x8192, not \"2340\""},
      {"--headless", 2, "needs --frames, --seconds or --play"},
      {"--headless --frames 1 --scene demo" + save, 2, "no scene \"demo\" in the build list"},
      {"--headless --frames 1 --scene SampleScene --level 7" + save, 2,
       "--level needs a whole number from 0 to 4"},
      {"--headless --play " + script(dir, "wait 1\nexplode now\n") + save, 2,
       "run0.play:2: unknown step \"explode\""},
      {"--headless --scene Demo --play " +
           script(dir, "wait 1.05\nexpect-text Canvas/CountLabel Count: 9\n") + save,
       1, "run1.play:2: expect-text: \"Canvas/CountLabel\" shows \"Count: 1\""},
      {"--headless --play " + script(dir, "click Canvas/Nothing\n") + save, 1,
       "no object at path \"Canvas/Nothing\""},
      {"--headless --play /nonexistent.play" + save, 2, "/nonexistent.play: cannot open the input script"},
      {"--headless --play " + dir.path().string() + save, 2, ": is a directory, not an input script"},
      {"--headless --play " + script(dir, "frames 1\nload NoScene\n") + save, 2,
       ".play:2: load: no scene \"NoScene\" in the build list"},
      {"--headless --play " + script(dir, "wait inf\n") + save, 2, ".play:1: wait: SECONDS must be"},
      {"--headless --frames 1 --level 2" + save, 2,
       "--level is for the scene SampleScene (add --scene SampleScene)"},
      {"--headless --frames 1 --log-file /nonexistent-dir/x.log" + save, 2, "--log-file: cannot write"},
  };
  for (const auto& c : cases) {
    Outcome r = run(c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out;
    // Only a part of the output has to match, since the ordinary log may surround the message.
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
  }
}

// Errors go to standard error, once; the ordinary log stays on standard output.
TEST(Cli, ErrorsPrintOnceOnStandardError) {
  rm::test::TempDir dir;
  const std::string save = " --save-dir " + (dir / "save").string();
  // One argument list starts a run and the other only checks a scene; both have to report the
  // unknown name in the same way.
  for (const std::string args : {"--headless --frames 1 --scene demo", "--check-scene demo"}) {
    Outcome out = stdoutOf(args + save);
    EXPECT_EQ(out.status, 2) << args;
    EXPECT_EQ(out.out.find("demo"), std::string::npos) << args << "\n" << out.out;
    Outcome all = run(args + save);
    const std::string what = "no scene \"demo\"";
    const size_t first = all.out.find(what);
    // This must stop the test: with npos, first + 1 would wrap to 0 and the next search would pass
    // without having shown anything.
    ASSERT_NE(first, std::string::npos) << all.out;
    EXPECT_EQ(all.out.find(what, first + 1), std::string::npos) << "printed twice:\n" << all.out;
  }
}

TEST(Cli, WindowWithoutDisplaySaysSo) {
  // env removes the two variables for the child alone, so the tests that follow still see the
  // display. The command starts with env, so it cannot go through run().
  std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(RM_RESCUE_EXE) + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  char buf[512] = {};
  // At most 511 bytes are read, which leaves the last zero of buf in place for printing it as a
  // string below.
  size_t n = fread(buf, 1, sizeof buf - 1, p);
  // pclose returns a wait status, not the exit status itself, hence WEXITSTATUS in the next check.
  int st = pclose(p);
  EXPECT_EQ(WEXITSTATUS(st), 2);
  EXPECT_NE(std::string(buf, n).find("no display"), std::string::npos) << buf;
}

// Three processes share one save directory: the first plays and saves, the second prints the
// store, and the third loads it.
TEST(Cli, PlaythroughSavesAndPrintStoreShowsIt) {
  rm::test::TempDir dir;
  const std::string save = " --save-dir " + (dir / "save").string();
  Outcome r = run("--headless --scene Demo --play " + std::string(RM_SOURCE_DIR) +
                  "/tests/playthroughs/demo.play" + save);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("Demo: saved count 3"), std::string::npos);
  Outcome p = run("--print-store" + save);
  EXPECT_EQ(p.status, 0);
  // The whole output is compared, so this also shows that the count is the only entry. Key, type
  // and value are separated by tabs.
  EXPECT_EQ(p.out, "demo.count\tint\t3\n");
  // The next run starts from the saved count.
  Outcome again = run("--headless --scene Demo --play " +
                      script(dir, "frames 1\nexpect-text Canvas/CountLabel Count: 3\n") + save);
  EXPECT_EQ(again.status, 0) << again.out;
}

TEST(Cli, DamagedStoreIsMovedAsideAndTheGameGoesOn) {
  rm::test::TempDir dir;
  std::filesystem::create_directories(dir / "save");
  std::ofstream(dir / "save/store.db") << "this is not a database, just some bytes that got in the way";
  Outcome r = run("--headless --frames 2 --save-dir " + (dir / "save").string());
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("is damaged"), std::string::npos) << r.out;
  int aside = 0;
  // rfind with position 0 can only match at the start of the name, so each file with the prefix
  // adds one. The rest of the name is left open.
  for (auto& e : std::filesystem::directory_iterator(dir / "save"))
    aside += e.path().filename().string().rfind("store.db.damaged-", 0) == 0;
  EXPECT_EQ(aside, 1);
}

// --print-store only reads: it reports a damaged store (exit status 1) and leaves it where it is,
// makes no directory, and escapes what would break its one-entry-a-line format.
TEST(Cli, PrintStoreOnlyReadsAndReports) {
  rm::test::TempDir dir;
  const auto save = dir / "save";
  Outcome missing = run("--print-store --save-dir " + save.string());
  EXPECT_EQ(missing.status, 0) << missing.out;
  EXPECT_EQ(missing.out, "");
  EXPECT_FALSE(std::filesystem::exists(save)) << "no directory made";

  {
    rm::engine::EngineLog log;
    log.setEcho(false);
    // The store lives in an inner block so that it is destroyed, and its database closed, before
    // the program opens the same file.
    rm::SqliteStore store(save, log);
    // The key holds a tab, and the value a newline and a backslash: the characters that would
    // split a line, or make an escape ambiguous if left alone.
    store.setString("note\twith tab", "line one\nline two \\ end");
  }
  Outcome escaped = stdoutOf("--print-store --save-dir " + save.string());
  EXPECT_EQ(escaped.status, 0);
  EXPECT_EQ(escaped.out, "note\\twith tab\ttext\tline one\\nline two \\\\ end\n");

  std::ofstream(save / "store.db", std::ios::trunc) << "not a database at all, but bytes that got in the way";
  Outcome damaged = run("--print-store --save-dir " + save.string());
  EXPECT_EQ(damaged.status, 1);
  EXPECT_NE(damaged.out.find("rescue: store: " + (save / "store.db").string() + " is damaged"),
            std::string::npos)
      << damaged.out;
  // A second run on the same file finds it still damaged and in place, now with standard error
  // dropped.
  EXPECT_EQ(stdoutOf("--print-store --save-dir " + save.string()).out, "") << "errors go to standard error";
  int files = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(save)) ++files;
  // The one file is store.db itself. A copy set aside next to a fresh store, or a leftover
  // database side file, would raise the count.
  EXPECT_EQ(files, 1) << "nothing moved aside or made";
}
