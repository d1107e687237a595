// The front end's playthrough scripts, run by the `rescue` program from the splash as a player
// would, each on its own saved store (some start from a returning player's).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/RunRescue.h"
#include "support/SavedStore.h"
#include "support/TempDir.h"

namespace {

// One script together with the numbers and texts its store holds before the game starts. Empty
// lists stand for a new player.
struct Playthrough {
  std::string script;
  std::vector<std::pair<std::string, int>> saved;
  std::vector<std::pair<std::string, std::string>> savedText;
};

}  // namespace

TEST(FrontendPlaythroughs, EachScriptPlaysFromTheSplashToItsEnd) {
  const std::vector<Playthrough> runs = {
      {"first-run", {}, {}},
      {"returning",
       {{"accept", 1}, {"MenuPnl", 1}, {"Once1", 1}, {"levvvel0", 1}, {"levvvel1", 1}, {"ONE", 1500}},
       {{"Name", "Returning"}}},
      {"daily-reward", {{"accept", 1}}, {}},
      {"vehicle-screen", {{"accept", 1}, {"TotalCash", 2500}}, {}},
      {"open-world", {{"accept", 1}}, {}},
      {"off-road", {{"accept", 1}}, {}},
  };
  // Each run gets its own directory, so runs that overlap cannot touch each other's saves. The
  // vector outlives the runs, which keeps the directories in place until the results are read.
  std::vector<rm::test::TempDir> dirs(runs.size());
  std::vector<std::string> args;
  for (size_t i = 0; i < runs.size(); ++i) {
    // The store has to be on disk before the program starts, because that is where the run reads
    // its progress from.
    rm::test::saveStore(dirs[i] / "save", runs[i].saved, runs[i].savedText);
    args.push_back("--headless --play " + std::string(RM_SOURCE_DIR) + "/tests/playthroughs/" +
                   runs[i].script + ".play --save-dir " + (dirs[i] / "save").string());
  }
  auto outcomes = rm::test::runRescueTogether(args, 3);
  // Outcomes are matched to scripts by index, so args must be filled in the order of runs.
  for (size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(outcomes[i].status, 0) << runs[i].script << ":\n" << outcomes[i].out;
    // A zero exit status is not enough: a script can reach its end although the game logged an
    // error on the way.
    EXPECT_EQ(outcomes[i].out.find("Error:"), std::string::npos) << runs[i].script << " logs no errors:\n"
                                                                 << outcomes[i].out;
  }
}
