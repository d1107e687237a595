// Programmer's mistakes: a required component that is missing and a failed check reach the
// installed assertion handler with the caller's location, end the callback, and the game goes on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Game.h"
#include "support/TestGame.h"

using namespace rm;

namespace {

class Needy : public Behaviour {
 public:
  int mode = 0;  // 0 requires a Rigidbody by type, 1 by name, 2 fails a check, 3 finds what it requires
  int frames = 0;
  int done = 0;
  void onFrame() override {
    ++frames;
    if (mode == 0) require<Rigidbody>();
    if (mode == 1) gameObject().require("Rigidbody");
    if (mode == 2) ensure(frames < 0, "the frame count went negative");
    if (mode == 3) require<Needy>();
    ++done;
  }
};

// Records every failed assertion while it is installed, then puts the previous handler back.
class Recording {
 public:
  Recording() : previous_(setAssertionHandler([this](const Assertion& a) { seen.push_back(a); })) {}
  ~Recording() { setAssertionHandler(previous_); }
  std::vector<Assertion> seen;

 private:
  AssertionHandler previous_;
};

std::string sceneWith(int mode) {
  return R"({"objects": [{"name": "Car", "components": [{"type": "Needy", "mode": )" + std::to_string(mode) +
         "}]}]}";
}

}  // namespace

RM_COMPONENT(Needy) { t.field("mode", &Needy::mode); }

TEST(Assertions, MistakesReachTheHandlerAndEndOnlyTheirCallback) {
  struct Case {
    int mode;
    std::string message;  // empty: nothing fails
  } cases[] = {
      {0, "Car has no Rigidbody"},
      {1, "Car has no Rigidbody"},
      {2, "the frame count went negative"},
      {3, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Recording recording;
    test::TestGame game("S", sceneWith(c.mode));
    ASSERT_TRUE(game.start("S"));
    game.frames(3);
    Needy& needy = game.component<Needy>("Car");
    EXPECT_EQ(needy.frames, 3);
    if (c.message.empty()) {
      EXPECT_TRUE(recording.seen.empty());
      EXPECT_EQ(needy.done, 3);
      EXPECT_EQ(game.errorLines(), 0);
      continue;
    }
    EXPECT_EQ(needy.done, 0);
    ASSERT_EQ(recording.seen.size(), 3u);
    EXPECT_EQ(recording.seen[0].message, c.message);
    // The location is the behaviour's call, not the engine's helper.
    EXPECT_NE(std::string(recording.seen[0].file).find("AssertionTest.cpp"), std::string::npos);
    EXPECT_EQ(game.errorLines(), 3);
    EXPECT_TRUE(game.log().contains("Error: S:Car Needy.onFrame: " + c.message));
  }
}

TEST(Assertions, WithoutAHandlerTheMistakeIsStillLoggedAndTheGameGoesOn) {
  AssertionHandler before = setAssertionHandler(nullptr);
  test::TestGame game("S", sceneWith(0));
  ASSERT_TRUE(game.start("S"));
  game.frames(2);
  EXPECT_EQ(game.component<Needy>("Car").frames, 2);
  EXPECT_EQ(game.errorLines(), 2);
  EXPECT_FALSE(setAssertionHandler(before));  // nothing was installed meanwhile
}
