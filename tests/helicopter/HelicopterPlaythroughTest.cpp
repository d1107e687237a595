// The helicopter mission's other endings, played by their scripts through the `rescue` program
// (level3.play, the flight to the rescue point, runs with the other levels' playthroughs).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/RunRescue.h"
#include "support/TempDir.h"

namespace {

// The search resumes one character after each match, so overlapping matches count too: "aa" occurs
// twice in "aaa".
int count(const std::string& text, const std::string& fragment) {
  int n = 0;
  for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++n;
  return n;
}

}  // namespace

TEST(HelicopterPlaythroughs, AWreckFailsTheMissionOnce) {
  const std::vector<std::string> scripts = {"level3-crash", "level3-shot-down"};
  // One save directory per script keeps the two runs from sharing a store. The directories are
  // held here because the loop below reads them again after the runs have ended.
  std::vector<rm::test::TempDir> dirs(scripts.size());
  std::vector<std::string> args;
  for (size_t i = 0; i < scripts.size(); ++i)
    args.push_back("--headless --scene SampleScene --level 3 --play " + std::string(RM_SOURCE_DIR) +
                   "/tests/playthroughs/" + scripts[i] + ".play --save-dir " + (dirs[i] / "save").string());
  auto outcomes = rm::test::runRescueTogether(args, 2);
  for (size_t i = 0; i < scripts.size(); ++i) {
    EXPECT_EQ(outcomes[i].status, 0) << scripts[i] << ":\n" << outcomes[i].out;
    EXPECT_EQ(count(outcomes[i].out, "Helicopter Destroyed"), 1) << scripts[i];
    EXPECT_EQ(outcomes[i].out.find("Error:"), std::string::npos) << scripts[i] << " logs no errors:\n"
                                                                 << outcomes[i].out;
    // A second run of the program prints the store from the same directory, so the checks see what
    // was saved to disk and not what the first run held in memory. The loss costs 50 coins from an
    // empty store, so a mission failed twice would not leave -50.
    const std::string store =
        rm::test::runRescue("--print-store --save-dir " + (dirs[i] / "save").string()).out;
    EXPECT_NE(store.find("ONE\tint\t-50\n"), std::string::npos) << store;
    EXPECT_EQ(store.find("levvvel3"), std::string::npos) << store;
  }
}
