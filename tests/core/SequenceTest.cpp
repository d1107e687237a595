// Timed sequences: waits in scaled and real time, frames and physics steps, nesting, and ending.
#include <gtest/gtest.h>

#include "platform/Game.h"
#include "support/TestGame.h"

using namespace rm;

namespace {

// Checks when sequences, written as coroutines, resume and what ends them. Waiter's sequences push
// a name into events around their waits, so the order of that list is the order in which the steps
// ran. A test starts them through the component, advances the game by frames and compares the
// list. Fixture gives each test a fresh game with one Waiter in it.
class Waiter : public Behaviour {
 public:
  std::vector<std::string> events;
  Ref<GameObject> other;
  Sequence scaled(float s) {
    events.push_back("scaled-begin");
    co_await waitSeconds(s);
    events.push_back("scaled-end");
  }
  Sequence real(float s) {
    co_await waitRealSeconds(s);
    events.push_back("real-end");
  }
  Sequence physics() {
    co_await nextPhysicsStep();
    // Yields "step@1" when the sequence resumes inside a physics step, as the flag prints as a
    // number.
    events.push_back("step@" + std::to_string(time().inFixedStep()));
  }
  Sequence outer() {
    // The inner sequence runs to its first wait at once. The outer one resumes only when the inner
    // has ended, so "outer-end" follows "scaled-end".
    co_await startSequence(scaled(0.5f));
    events.push_back("outer-end");
  }
  Sequence useMissing() {
    co_await nextFrame();
    other->setActive(false);  // `other` is not set: this step ends with an error
    events.push_back("unreachable");
  }
};

struct Fixture {
  test::TestGame game{"S", R"({"objects": [{"name": "W", "components": [{"type": "Waiter"}]}]})"};
  // Points into the scene owned by game, so it is valid only while that scene is loaded.
  Waiter* w = nullptr;
  Fixture() {
    game.start("S");
    w = &game.component<Waiter>("W");
  }
};

}  // namespace

RM_COMPONENT(Waiter) { t.field("other", &Waiter::other); }

TEST(Sequences, FirstStepRunsInsideStart) {
  Fixture f;
  f.w->startSequence(f.w->scaled(1.0f));
  EXPECT_EQ(f.w->events, std::vector<std::string>{"scaled-begin"});
}

TEST(Sequences, TimeScaleZeroFreezesScaledWaitsOnly) {
  Fixture f;
  f.game.engine().time().setTimeScale(0.0f);
  f.w->startSequence(f.w->scaled(0.5f));
  f.w->startSequence(f.w->real(0.5f));
  f.game.frames(60);
  EXPECT_EQ(f.w->events, (std::vector<std::string>{"scaled-begin", "real-end"}));
  f.game.engine().time().setTimeScale(1.0f);
  // With frames of 1/60 s, 29 of them make 0.483 s and the two below bring it to 0.517 s, on
  // either side of the 0.5 s wait.
  f.game.frames(29);
  EXPECT_EQ(f.w->events.size(), 2u) << "half a second of scaled time is still to go";
  f.game.frames(2);
  EXPECT_EQ(f.w->events.back(), "scaled-end");
}

TEST(Sequences, DeactivationEndsAWaitingSequence) {
  Fixture f;
  SequenceRef ref = f.w->startSequence(f.w->scaled(0.1f));
  f.game.find("W")->setActive(false);
  // No frame has run since the deactivation, so the sequence ends at once. Activating the object
  // again does not revive it.
  EXPECT_FALSE(ref.running());
  f.game.find("W")->setActive(true);
  f.game.frames(30);
  EXPECT_EQ(f.w->events, std::vector<std::string>{"scaled-begin"});
}

TEST(Sequences, WaitsForPhysicsStepsAndOtherSequences) {
  Fixture f;
  f.w->startSequence(f.w->physics());
  f.w->startSequence(f.w->outer());
  f.game.frames(1, 0.02f);
  // physics was started first but records nothing before its wait, so "scaled-begin" leads.
  EXPECT_EQ(f.w->events, (std::vector<std::string>{"scaled-begin", "step@1"}));
  f.game.frames(30, 0.02f);
  EXPECT_EQ(f.w->events, (std::vector<std::string>{"scaled-begin", "step@1", "scaled-end", "outer-end"}));
}

TEST(Sequences, ZeroWaitLastsOneFrame) {
  Fixture f;
  f.w->startSequence(f.w->scaled(0.0f));
  EXPECT_EQ(f.w->events.size(), 1u);
  f.game.frames(1);
  EXPECT_EQ(f.w->events.back(), "scaled-end");
}

TEST(Sequences, ErrorEndsTheStepAndIsLoggedOnce) {
  Fixture f;
  SequenceRef ref = f.w->startSequence(f.w->useMissing());
  // The first frame reaches the error; the further ones show that the sequence is neither resumed
  // nor logged again.
  f.game.frames(3);
  EXPECT_FALSE(ref.running());
  EXPECT_TRUE(f.w->events.empty());
  ASSERT_EQ(f.game.errorLines(), 1);
  EXPECT_TRUE(f.game.log().contains("S:W Waiter.sequence: missing reference"));
}
