// The pedestrian and traffic playthroughs, run by the `rescue` program on the maps they are set
// in, each on a fresh store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/RunRescue.h"
#include "support/TempDir.h"

TEST(WorldPlaythroughs, EachScriptPlaysToItsEnd) {
  struct Run {
    const char* script;
    const char* start;  // the rescue program's arguments that open its map
  };
  const std::vector<Run> runs = {
      {"pedestrian-hit", "--scene 'Open World'"},
      {"traffic-crash", "--scene SampleScene --level 0"},
  };
  std::vector<rm::test::TempDir> dirs(runs.size());
  std::vector<std::string> args;
  for (size_t i = 0; i < runs.size(); ++i)
    args.push_back(std::string("--headless ") + runs[i].start + " --play " + RM_SOURCE_DIR +
                   "/tests/playthroughs/" + runs[i].script + ".play --save-dir " +
                   (dirs[i] / "save").string());
  const auto outcomes = rm::test::runRescueTogether(args, 2);
  for (size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(outcomes[i].status, 0) << runs[i].script << ":\n" << outcomes[i].out;
    EXPECT_EQ(outcomes[i].out.find("Error:"), std::string::npos) << runs[i].script << ":\n"
                                                                 << outcomes[i].out;
  }
}
