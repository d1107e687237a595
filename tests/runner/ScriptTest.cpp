// Input scripts are checked whole before the game starts: every bad line is one located error.
#include <gtest/gtest.h>

#include "engine/runner/Script.h"

namespace {

using rm::engine::Script;
using rm::engine::ScriptVocabulary;

// The scene names come first, then the on-screen stick names. Any other name in a load,
// expect-scene or stick step is an error when parsed with this vocabulary.
const ScriptVocabulary kNames{{"SampleScene", "Demo"}, {"CannonStick"}};

TEST(Script, BadLinesAreLocatedErrors) {
  struct Case {
    std::string line;
    std::string says;
  };
  // Several values sit just past a limit: 2147483648 is one more than a 32-bit int holds, 1e39
  // fits a double but not a float, and 1e400 does not even fit a double. Whole numbers must be
  // written in plain digits, so 1e3 is refused for frames. Key and scene names are matched with
  // their case.
  const std::vector<Case> cases{
      {"explode now", "unknown step \"explode\""},
      {"wait", "\"wait\" needs 1 argument(s), found 0"},
      {"quit now", "\"quit\" needs 0 argument(s), found 1"},
      {"wait inf", "wait: SECONDS must be a number from 0 to 3600, not \"inf\""},
      {"wait nan", "SECONDS must be a number"},
      {"wait -1", "SECONDS must be a number"},
      {"wait 1e400", "SECONDS must be a number"},
      {"wait 3601", "SECONDS must be a number from 0 to 3600"},
      {"frames 2147483648", "frames: N must be a whole number from 0 to 1000000, not \"2147483648\""},
      {"frames 1.5", "N must be a whole number"},
      {"frames 1e3", "N must be a whole number"},
      {"clock -1e20d", "clock: needs +DURATION"},
      {"clock 24h", "clock: needs +DURATION"},
      {"clock +3651d", "within 3650 days"},
      {"clock +1y", "clock: needs +DURATION"},
      {"tap 1e39 0", "tap: X must be a number from -100000 to 100000"},
      {"tap 0 nan", "tap: Y must be a number"},
      {"drag Canvas/Knob 1e39 0", "drag: DX must be a number"},
      {"axis Horizontal 1e39", "axis: VALUE must be a number from -1 to 1"},
      {"axis Horizontal 1.5", "axis: VALUE must be a number from -1 to 1"},
      {"axis Vertcal 1", "axis: unknown axis \"Vertcal\""},
      {"stick CannonStick 0 1e39", "stick: Y must be a number from -1 to 1"},
      {"stick Nope 0 0", "stick: no on-screen stick is named \"Nope\""},
      {"key press Spcae", "key: unknown key \"Spcae\""},
      {"key press space", "key: unknown key \"space\""},
      {"key hold Space", "key needs down, up or press"},
      {"load NoScene", "load: no scene \"NoScene\" in the build list"},
      {"expect-scene samplescene", "no scene \"samplescene\""},
  };
  for (const auto& c : cases) {
    std::string error;
    // The tested line is the fourth: a comment, an empty line and a good step come before it. The
    // expected "t.play:4: " thus shows that comments and blank lines count in the numbering.
    auto s = Script::parse("# a comment\n\nwait 0.5\n" + c.line + "\n", "t.play", error, kNames);
    EXPECT_FALSE(s) << c.line;
    // rfind from position 0 matches only at the very start, so the location has to lead the
    // message.
    EXPECT_EQ(error.rfind("t.play:4: ", 0), 0u) << c.line << " -> " << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.line << " -> " << error;
  }
}

// Parses one step per line and checks the stored values where text and value differ in form.
TEST(Script, GoodLinesKeepTheirValues) {
  std::string error;
  // 1e-320 is too small for a normal double, and strtod may report it as out of range, yet it is a
  // valid wait. The type step has blanks around its text on purpose.
  auto s = Script::parse(
      "wait 1e-320\nframes 1000000\nclock -1d\ntap -5 7.5\naxis Vertical -1\nkey press Escape\nkey down "
      "UpArrow\n"
      "stick CannonStick 0 0.5\nload Demo\ntype Canvas/Name  two words \nexpect-text Canvas/Label\n",
      "t.play", error, kNames);
  // The checks below go through s, so a failed parse has to end the test here.
  ASSERT_TRUE(s) << error;
  ASSERT_EQ(s->steps.size(), 11u);
  EXPECT_EQ(s->steps[1].numbers[0], 1e6);
  // Durations are stored in seconds: minus one day is -1 x 86400.
  EXPECT_EQ(s->steps[2].numbers[0], -86400);
  EXPECT_EQ(s->steps[3].numbers[1], 7.5);
  // The text argument runs to the end of the line: the blank between the words stays, those around
  // them go.
  EXPECT_EQ(s->steps[9].args, (std::vector<std::string>{"Canvas/Name", "two words"}));
  // An expected text may be left out; the step then holds the path alone.
  EXPECT_EQ(s->steps[10].args.size(), 1u);
  // Without a vocabulary scene and stick names are left to the run.
  EXPECT_TRUE(Script::parse("load Anything\nstick Any 0 0\n", "t.play", error));
}

TEST(Script, StickNamesComeFromTheScenesAndTemplates) {
  // Reads the project's real assets, so renaming this scene or stick there makes the test fail.
  const ScriptVocabulary v = ScriptVocabulary::fromAssets(std::string(RM_SOURCE_DIR) + "/assets");
  EXPECT_TRUE(v.scenes.count("SampleScene"));
  EXPECT_TRUE(v.sticks.count("CannonStick"));
}

}  // namespace
