// Bad settings and scene files through the `rescue` program: one located line and exit status 2,
// never an abort from inside the JSON library.
#include <gtest/gtest.h>

#include <fstream>

#include "support/RunRescue.h"
#include "support/TempDir.h"

namespace {

// Runs the rescue program once for each table row on a fresh assets folder and checks its exit
// status, message and number of output lines. An ordinary build.json, an empty scene S and a
// template that includes itself are written first, then the row's own text goes on top. Lines are
// counted by their '\n', so a message without its final newline would count as 0 and fail the
// check.
int lines(const std::string& out) {
  int n = 0;
  for (char c : out) n += c == '\n';
  return n;
}

}  // namespace

TEST(SettingsFiles, EveryBadFileIsOneLocatedLineAndStatus2) {
  struct Case {
    std::string file;  // under the assets folder
    std::string text;
    std::string args;
    std::string says;
  };
  // Each object sits in the children array of the one before, and the innermost array is empty:
  // 9000 levels against the limit of 100 named in the expected message.
  const std::string nested = [] {
    std::string s = R"({"objects": [)";
    for (int i = 0; i < 9000; ++i) s += R"({"name": "L", "children": [)";
    for (int i = 0; i < 9000; ++i) s += "]}";
    return s + "]}";
  }();
  // Columns count from 1 and point at the number's first character, a minus sign included. In the
  // first row 17 characters stand before 1e400 on the second line, hence 2:18.
  const std::vector<Case> cases{
      {"build.json", "{\"scenes\": [\"S\"],\n \"layers\": {\"8\": 1e400}}", "--check-scene S",
       "build.json:2:18: number overflow parsing '1e400'"},
      {"build.json", R"({"scenes": ["S"], "tags": ["Car", 3]})", "--check-scene S",
       R"(build.json: "tags"[1]: expected a string, found an integer)"},
      {"build.json", R"({"scenes": "S"})", "--headless --frames 1",
       R"("scenes": expected an array of strings)"},
      {"materials.json", R"({"Road": {"floats": {"_Gloss": -1e999}}})", "--check-scene S",
       "materials.json:1:32: number overflow parsing '-1e999'"},
      {"materials.json", R"({"Road": {"colors": {"_Color": [1, "x", 0]}}})", "--headless --frames 1",
       R"(materials.json: material "Road": a colour: expected a number, found a string)"},
      {"scenes/S.json", R"({"objects": [{"name": "A", "scale": [1, 1e400, 1]}]})", "--check-scene S",
       "scenes/S.json:1:41: number overflow parsing '1e400'"},
      {"scenes/S.json", nested, "--check-scene S", "objects nest deeper than 100 levels"},
      {"scenes/S.json", R"({"objects": [{"name": "A", "template": "../scenes/S"}]})",
       "--headless --frames 1 --scene S", R"(bad template name "../scenes/S")"},
      {"scenes/S.json", R"({"objects": [{"name": "A", "template": "loop"}]})", "--check-scene S",
       R"(templates/loop.json: object "L" (template "loop"): template "loop" includes itself: loop -> loop)"},
  };
  for (const auto& c : cases) {
    rm::test::TempDir dir;
    std::filesystem::create_directories(dir / "assets/scenes");
    std::filesystem::create_directories(dir / "assets/templates");
    std::ofstream(dir / "assets/build.json") << R"({"scenes": ["S"]})";
    std::ofstream(dir / "assets/scenes/S.json") << R"({"objects": []})";
    std::ofstream(dir / "assets/templates/loop.json") << R"({"object": {"name": "L", "template": "loop"}})";
    // Opening the stream truncates the file, so a row naming build.json or scenes/S.json replaces
    // the text written above. The temporary stream closes at the end of the statement, before the
    // program starts.
    std::ofstream(dir / "assets" / c.file) << c.text;
    auto r = rm::test::runRescue(c.args + " --assets " + (dir / "assets").string() + " --save-dir " +
                                 (dir / "save").string());
    EXPECT_EQ(r.status, 2) << c.file << ": " << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.file << ": " << r.out;
    EXPECT_EQ(lines(r.out), 1) << c.file << ": " << r.out;
  }
}
