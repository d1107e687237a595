// Animators through scenes: looping clips, one-shot clips whose last key calls an operation, and
// clips gated by a bool parameter.
#include <gtest/gtest.h>

#include "platform/Game.h"
#include "support/TestGame.h"

using namespace rm;

namespace {

class FireHook : public Behaviour {
 public:
  std::vector<int64_t> calls;
  void Burnt() { calls.push_back(time().frameCount()); }
};

constexpr float kDt = 0.125f;

// A flame bobbing up and down once a second, and a fire whose 2 s clip ends by calling Burnt.
const char* kScene = R"({"objects": [
  {"name": "Flame", "components": [{"type": "Animator", "length": 1,
    "tracks": [{"position": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [0, 1, 0]}, {"time": 1, "value": [0, 0, 0]}]}]}]},
  {"name": "Fire", "components": [{"type": "FireHook"}, {"type": "Animator", "enabled": false, "length": 2, "loop": false,
    "tracks": [{"target": "Fire/Glow", "rotation": [{"time": 0, "value": [0, 0, 0]}, {"time": 2, "value": [0, 720, 0]}]}],
    "events": [{"time": 2, "call": {"target": "Fire", "component": "FireHook", "op": "Burnt"}}]}],
   "children": [{"name": "Glow"}]},
  {"name": "Paw", "components": [{"type": "Animator", "length": 1, "loop": false, "playWhile": "pic",
    "tracks": [{"position": [{"time": 0, "value": [0, 5, 0]}, {"time": 1, "value": [0, 1, 0]}]}]}]},
  {"name": "Cue", "components": [{"type": "Timeline", "duration": 0.5,
    "events": [{"time": 0.5, "call": {"target": "Paw", "component": "Animator", "op": "SetTrue", "arg": "pic"}}]}]}]})";

}  // namespace

RM_COMPONENT(FireHook) { t.op("Burnt", &FireHook::Burnt); }

TEST(Animator, LoopingClipRepeatsAndFreezesWhileSwitchedOff) {
  test::TestGame game("S", kScene);
  ASSERT_TRUE(game.start("S"));
  auto& flame = game.component<Animator>("Flame");
  Transform& t = game.find("Flame")->transform();
  const float expected[] = {0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.25f, 0.5f};
  for (float y : expected) {
    game.frames(1, kDt);
    EXPECT_FLOAT_EQ(t.localPosition().y, y) << "frame " << game.engine().time().frameCount();
  }
  flame.setEnabled(false);
  game.frames(3, kDt);
  EXPECT_FLOAT_EQ(flame.time(), 0.25f);
  flame.setEnabled(true);
  flame.speed = 2.0f;
  game.frames(1, kDt);
  EXPECT_FLOAT_EQ(flame.time(), 0.5f) << "goes on from where it stopped, at twice the speed";
  EXPECT_FLOAT_EQ(t.localPosition().y, 1.0f);
}

TEST(Animator, OneShotClipAdvancesOnlyWhileEnabledAndCallsItsEndOnce) {
  test::TestGame game("S", kScene);
  ASSERT_TRUE(game.start("S"));
  auto& fire = game.component<Animator>("Fire");
  Transform& glow = game.find("Fire/Glow")->transform();
  // Water on and off, as the hose touches and leaves the fire: only the time on counts.
  for (int round = 0; round < 4; ++round) {
    fire.setEnabled(true);
    game.frames(3, kDt);
    fire.setEnabled(false);
    game.frames(5, kDt);
  }
  EXPECT_FLOAT_EQ(fire.time(), 1.5f);
  EXPECT_NEAR(glow.localRotation().w, Quat::euler(0, 540, 0).w, 1e-5f) << "Euler keys blend the angles";
  EXPECT_TRUE(game.component<FireHook>("Fire").calls.empty());
  fire.setEnabled(true);
  game.frames(10, kDt);
  EXPECT_TRUE(fire.finished());
  EXPECT_FLOAT_EQ(fire.time(), 2.0f);
  EXPECT_EQ(game.component<FireHook>("Fire").calls, (std::vector<int64_t>{36}))
      << "once, on the frame it ends";
  fire.rewind();
  game.frames(16, kDt);
  EXPECT_EQ(game.component<FireHook>("Fire").calls, (std::vector<int64_t>{36, 58}))
      << "rewound, it plays once more";
}

TEST(Animator, ParameterGatesTheClip) {
  test::TestGame game("S", kScene);
  ASSERT_TRUE(game.start("S"));
  auto& paw = game.component<Animator>("Paw");
  EXPECT_FALSE(paw.getBool("pic")) << "unset parameters read false";
  game.frames(3, kDt);
  EXPECT_FLOAT_EQ(paw.time(), 0.0f) << "waits for \"pic\"";
  game.frames(1, kDt);
  EXPECT_TRUE(paw.getBool("pic")) << "the timeline's event set it on the frame it reached 0.5 s";
  EXPECT_FLOAT_EQ(paw.time(), 0.125f) << "animators follow timelines in the same frame";
  game.frames(1, kDt);
  EXPECT_FLOAT_EQ(game.find("Paw")->transform().localPosition().y, 4.0f);
  paw.setBool("pic", false);
  game.frames(2, kDt);
  EXPECT_FLOAT_EQ(paw.time(), 0.25f);
}

TEST(Animator, TheGateFollowsItsParameterWhenRenamed) {
  test::TestGame game("S", kScene);
  ASSERT_TRUE(game.start("S"));
  auto& paw = game.component<Animator>("Paw");
  paw.setBool("hold", true);
  paw.setBool("pic", false);
  game.frames(1, kDt);
  paw.playWhile = "hold";  // set before it became the gate
  game.frames(1, kDt);
  EXPECT_FLOAT_EQ(paw.time(), 0.125f);
  paw.setBool("hold", false);
  paw.setBool("hold", false);
  game.frames(1, kDt);
  EXPECT_FLOAT_EQ(paw.time(), 0.125f);
  EXPECT_FALSE(paw.getBool("hold"));
  paw.playWhile = "pic";  // set false while it was not the gate, and the timeline sets it true
  game.frames(4, kDt);
  EXPECT_TRUE(paw.getBool("pic"));
  EXPECT_FLOAT_EQ(paw.time(), 0.625f) << "on from the frame the timeline set it";
}

// An object destroyed during a frame stays until the frame ends, but from then on its animator no
// longer moves what it animates, here another object.
TEST(Animator, StopsAtOnceWhenItsObjectIsDestroyed) {
  const char* scene = R"({"objects": [{"name": "Crate"},
    {"name": "Crane", "components": [{"type": "Animator", "length": 1,
      "tracks": [{"target": "Crate", "position": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 8, 0]}]}]}]}]})";
  test::TestGame game("S", scene);
  ASSERT_TRUE(game.start("S"));
  game.frames(1, kDt);
  Transform& crate = game.find("Crate")->transform();
  ASSERT_FLOAT_EQ(crate.localPosition().y, 1.0f);
  game.engine().sceneManager().destroy(*game.find("Crane"));
  game.frames(1, kDt);
  EXPECT_EQ(game.find("Crane"), nullptr);
  EXPECT_FLOAT_EQ(crate.localPosition().y, 1.0f);
}
