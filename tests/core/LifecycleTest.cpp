// Pins the order of lifecycle callbacks within a frame and across activation changes.
#include <gtest/gtest.h>

#include "platform/Game.h"
#include "support/TestGame.h"

using namespace rm;

namespace {

std::vector<std::string> journal;

class Recorder : public Behaviour {
 public:
  std::string id = "r";
  void note(const std::string& what) { journal.push_back(id + "." + what); }
  void onCreate() override { note("create"); }
  void onEnable() override { note("enable"); }
  void onDisable() override { note("disable"); }
  void onStart() override {
    note("start");
    startSequence(seq());
  }
  void onFixedStep() override { note("fixed"); }
  void onFrame() override { note("frame"); }
  void onLateFrame() override { note("late"); }
  void onPause(bool p) override { note(p ? "pause" : "resume"); }
  void onDestroy() override { note("destroy"); }
  void onWillDraw() override { note("draw"); }
  Sequence seq() {
    note("seq-first");
    for (;;) {
      co_await nextFrame();
      note("seq");
    }
  }
};

// Only overrides onCreate: it must stay off the per-frame lists.
class Quiet : public Behaviour {};

}  // namespace

RM_COMPONENT(Recorder) { t.field("id", &Recorder::id); }
RM_COMPONENT(Quiet) {}

TEST(Lifecycle, FrameOrderIsPinned) {
  journal.clear();
  test::TestGame game("S", R"({"objects": [
      {"name": "A", "components": [{"type": "Recorder", "id": "a"}, {"type": "Renderer"}]},
      {"name": "B", "components": [{"type": "Recorder", "id": "b"}],
       "children": [{"name": "C", "active": false, "components": [{"type": "Recorder", "id": "c"}]}]}]})");
  ASSERT_TRUE(game.start("S"));
  // Created and enabled per object in hierarchy order at load; nothing for the inactive child.
  EXPECT_EQ(journal, (std::vector<std::string>{"a.create", "a.enable", "b.create", "b.enable"}));
  journal.clear();
  // One frame of 0.02 s: start pass, one physics step, frame pass, sequences, late pass, drawing.
  game.frames(1, 0.02f);
  EXPECT_EQ(journal,
            (std::vector<std::string>{"a.start", "a.seq-first", "b.start", "b.seq-first", "a.fixed",
                                      "b.fixed", "a.frame", "b.frame", "a.late", "b.late", "a.draw"}));
  journal.clear();
  game.frames(1, 0.02f);
  EXPECT_EQ(journal, (std::vector<std::string>{"a.fixed", "b.fixed", "a.frame", "b.frame", "a.seq", "b.seq",
                                               "a.late", "b.late", "a.draw"}));
  journal.clear();
  game.engine().setPaused(true);
  game.engine().setPaused(false);
  EXPECT_EQ(journal, (std::vector<std::string>{"a.pause", "b.pause", "a.resume", "b.resume"}));
  journal.clear();
  // Activating the child: created once, enabled, started on the next frame.
  game.find("B/C")->setActive(true);
  game.find("B/C")->setActive(false);
  game.find("B/C")->setActive(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"c.create", "c.enable", "c.disable", "c.enable"}));
  journal.clear();
  game.find("B")->setActive(false);
  EXPECT_EQ(journal, (std::vector<std::string>{"b.disable", "c.disable"}));
  journal.clear();
  game.engine().scenes().destroy(*game.find("A"));
  EXPECT_TRUE(journal.empty()) << "removal waits for the end of the frame";
  game.frames(1, 0.001f);
  EXPECT_EQ(journal, (std::vector<std::string>{"a.disable", "a.destroy"}));
}

TEST(Lifecycle, DisabledBehaviourStartsWhenFirstEnabled) {
  journal.clear();
  test::TestGame game("S", R"({"objects": [
      {"name": "A", "components": [{"type": "Recorder", "id": "a", "enabled": false}, {"type": "Quiet"}]}]})");
  ASSERT_TRUE(game.start("S"));
  game.frames(2, 0.001f);
  EXPECT_EQ(journal, (std::vector<std::string>{"a.create"}));
  journal.clear();
  game.component<Recorder>("A").setEnabled(true);
  game.frames(1, 0.001f);
  EXPECT_EQ(journal, (std::vector<std::string>{"a.enable", "a.start", "a.seq-first", "a.frame", "a.late"}));
}

// The draw callbacks keep their list of listening objects between frames: it must follow
// listeners switched off and on, made, stripped and destroyed while plain renderers come and go.
TEST(Lifecycle, DrawCallbacksFollowListenersAsRenderersComeAndGo) {
  test::TestGame game("S", R"({"objects": [
      {"name": "A", "components": [{"type": "Recorder", "id": "a"}, {"type": "Renderer"}]},
      {"name": "Plain", "components": [{"type": "Renderer"}]}]})");
  ASSERT_TRUE(game.start("S"));
  auto drawsOfOneFrame = [&] {
    journal.clear();
    game.frames(1, 0.001f);
    std::vector<std::string> draws;
    for (const std::string& j : journal)
      if (j.ends_with(".draw")) draws.push_back(j);
    return draws;
  };
  using Draws = std::vector<std::string>;
  EXPECT_EQ(drawsOfOneFrame(), Draws{"a.draw"});
  game.find("A")->setActive(false);
  game.find("Plain")->setActive(false);
  EXPECT_EQ(drawsOfOneFrame(), Draws{});
  game.find("Plain")->setActive(true);
  game.find("A")->setActive(true);
  EXPECT_EQ(drawsOfOneFrame(), Draws{"a.draw"}) << "once, however often it was switched";

  GameObject& d = game.engine().scenes().create("D");
  d.addComponent<Renderer>();
  d.addComponent<Recorder>().id = "d";
  game.engine().scenes().create("PlainToo").addComponent<Renderer>();
  drawsOfOneFrame();  // d starts in this one
  EXPECT_EQ(drawsOfOneFrame(), (Draws{"a.draw", "d.draw"}));

  game.engine().scenes().destroy(*game.find("A"));
  game.engine().scenes().destroy(*game.find("PlainToo"));
  drawsOfOneFrame();
  EXPECT_EQ(drawsOfOneFrame(), Draws{"d.draw"});
  game.engine().scenes().destroy(*d.getComponent<Recorder>());
  drawsOfOneFrame();
  EXPECT_EQ(drawsOfOneFrame(), Draws{});
  EXPECT_EQ(game.errorLines(), 0);
}
