// Scene objects: transforms and hierarchy, component lookup, tags, removal, the error boundary.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/scene/SceneManager.h"
#include "platform/Game.h"
#include "support/TestGame.h"

using namespace rm;

namespace {

// Counts its frame callbacks and can fail inside one on request. The count goes up before the
// faulty statement, so it includes callbacks that were cut short.
class Probe : public Behaviour {
 public:
  // Nothing assigns this, which makes its use in mode 1 a missing reference.
  Ref<GameObject> missing;
  Array<int> values{1, 2, 3};
  int frames = 0;
  int mode = 0;  // 0 fine, 1 uses a missing reference, 2 indexes out of range
  void onFrame() override {
    ++frames;
    if (mode == 1) missing->setActive(false);
    if (mode == 2) values[3] = 0;
  }
};

// Allows a small error on each axis, because rotations leave rounding in the results.
void expectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// Root's turn and scale make local and world values differ for its children. Probes sit on Root,
// on the inactive A and on B1, so lookups can tell skipped children from found ones.
const char* kScene = R"({"objects": [
  {"name": "Root", "position": [10, 0, 0], "rotation": [0, 90, 0], "scale": [2, 2, 2],
   "components": [{"type": "Probe"}],
   "children": [
     {"name": "A", "position": [0, 0, 1], "active": false, "components": [{"type": "Probe"}]},
     {"name": "B", "tag": "Obstacle", "children": [{"name": "B1", "components": [{"type": "Probe"}]}]}]}]})";

}  // namespace

RM_COMPONENT(Probe) { t.field("mode", &Probe::mode); }

TEST(Objects, TransformsCombineThroughTheHierarchy) {
  test::TestGame game("S", kScene);
  ASSERT_TRUE(game.start("S"));
  Transform& a = game.find("Root/A")->transform();
  // Parent yawed 90 degrees and scaled 2: local forward 1 lands 2 units along world +X.
  expectNear(a.position(), {12, 0, 0});
  expectNear(a.forward(), {1, 0, 0});
  // One local unit forward is two world units along X, so 12 becomes 14; the next line goes the
  // same way back.
  expectNear(a.transformPoint({0, 0, 1}), {14, 0, 0});
  expectNear(a.inverseTransformPoint({14, 0, 0}), {0, 0, 1});
  // Reparenting keeps the world pose.
  a.setParent(nullptr);
  expectNear(a.position(), {12, 0, 0});
  // A had local scale 1 under a parent scaled 2, so as a root it needs 2 itself to keep its size.
  expectNear(a.localScale(), {2, 2, 2});
  EXPECT_EQ(game.engine().scenes().activeScene().rootObjects().size(), 2u);
  // The target lies 5 units along -Z from (12, 0, 0). The yaw of 90 degrees that follows takes +Z
  // to +X, and so -Z to -X.
  a.lookAt(Vec3{12, 0, -5});
  expectNear(a.forward(), {0, 0, -1});
  a.rotate(Vec3::up(), 90.0f, Space::World);
  expectNear(a.forward(), {-1, 0, 0});
}

// The world pose a transform keeps must be the one its parent chain gives at that moment. The
// fresh one is composed here from the local poses; kept and fresh must agree to the bit after
// every change above a transform, with every pose read (and so kept) before the change; so must
// the inverse that placing a child in world space uses.
namespace {
// Recurses up to the root and multiplies parent by local on the way back. The order matters, both
// for the result and for its last bits, which the test compares.
Mat4 freshMatrix(const Transform& t) {
  Mat4 local = Mat4::trs(t.localPosition(), t.localRotation(), t.localScale());
  return t.parent() ? freshMatrix(*t.parent()) * local : local;
}
Quat freshRotation(const Transform& t) {
  return t.parent() ? freshRotation(*t.parent()) * t.localRotation() : t.localRotation();
}
// Puts the local position through the parent's matrix; a root's local position is already its
// world position.
Vec3 freshPosition(const Transform& t) {
  return t.parent() ? freshMatrix(*t.parent()).multiplyPoint3x4(t.localPosition()) : t.localPosition();
}
}  // namespace

TEST(Objects, KeptWorldPosesFollowEveryChangeAbove) {
  test::TestGame game(
      {{"S", R"({"objects": [
      {"name": "Root", "position": [10, 0, 0], "rotation": [0, 90, 0], "scale": [2, 2, 2],
       "children": [{"name": "Mid", "position": [0, 1, 3], "rotation": [30, 0, 0],
                     "children": [{"name": "Leaf", "position": [1, 0, 0]}]}]},
      {"name": "Other", "position": [-5, 2, 0], "rotation": [0, 0, 45]}]})"}},
      {}, {{"Pod", R"({"object": {"name": "Pod", "children": [{"name": "Tip", "position": [0, 0, 2]}]}})"}});
  ASSERT_TRUE(game.start("S"));
  engine::SceneManager& scenes = game.host->engine.sceneManager();
  // Looks the path up again on each call, so a step must use the path its object has at that
  // moment.
  auto t = [&](const char* path) -> Transform& { return game.find(path)->transform(); };
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  // The steps run in order on the same scene and build on each other. Leaf, for example, moves
  // under Other in the fifth step, so it is "Other/Leaf" until a later step puts it back under
  // Root/Mid. Moving or removing a step can break the paths after it.
  const std::vector<Step> steps = {
      {"root moved",
       [&] {
         t("Root").setLocalPosition({3, 4, 5});
       }},
      {"middle turned", [&] { t("Root/Mid").rotate(Vec3::up(), 40.0f); }},
      {"root scaled",
       [&] {
         t("Root").setLocalScale({1, 3, 1});
       }},
      {"leaf placed in world space",
       [&] {
         t("Root/Mid/Leaf").setPosition({7, 7, 7});
       }},
      {"leaf reparented, keeping its pose", [&] { t("Root/Mid/Leaf").setParent(&t("Other")); }},
      {"old parent moved",
       [&] {
         t("Root/Mid").setLocalPosition({0, -2, 0});
       }},
      {"new parent turned", [&] { t("Other").rotate(Vec3::forward(), 20.0f, Space::World); }},
      {"reparented in place", [&] { t("Other/Leaf").setParent(&t("Root/Mid"), false); }},
      {"instance under the middle",
       [&] {
         scenes.instantiate(TemplateRef{"Pod"}, {1, 1, 1}, Quat::euler(0, 10, 0), &t("Root/Mid"));
       }},
      {"grandparent of the instance moved",
       [&] {
         t("Root").setPositionAndRotation({0, 9, 0}, Quat{});
       }},
      {"back to the scene's roots", [&] { t("Root/Mid").setParent(nullptr); }},
  };
  for (const Step& step : steps) {
    // The results are dropped on purpose. A pose not read before the change might be worked out
    // for the first time after it, and a stale kept value would go unnoticed.
    for (GameObject* g : scenes.allObjects()) {
      g->transform().position();  // every pose kept before the change
      g->transform().rotation();
      g->transform().localToWorldMatrix();
      g->transform().worldToLocalMatrix();
    }
    step.change();
    // The list is fetched again because a step can add objects, as the Pod instance does.
    for (GameObject* g : scenes.allObjects()) {
      const Transform& x = g->transform();
      SCOPED_TRACE(std::string(step.what) + ": " + g->path());
      EXPECT_EQ(x.position(), freshPosition(x));
      EXPECT_EQ(x.rotation(), freshRotation(x));
      const Mat4 kept = x.localToWorldMatrix(), fresh = freshMatrix(x);
      // Compares every matrix element exactly; a tolerance could hide a kept matrix that is
      // slightly out of date.
      EXPECT_TRUE(std::equal(std::begin(kept.m), std::end(kept.m), std::begin(fresh.m)));
      const Mat4 keptInverse = x.worldToLocalMatrix(), freshInverse = fresh.inverse();
      EXPECT_TRUE(std::equal(std::begin(keptInverse.m), std::end(keptInverse.m), std::begin(freshInverse.m)));
    }
  }
  // The last step made Mid a root, so the path starts there, and the instance went along with it.
  EXPECT_NE(game.find("Mid/Pod/Tip"), nullptr);
}

TEST(Objects, ComponentLookupIsDepthFirstAndSkipsInactive) {
  test::TestGame game("S", kScene);
  ASSERT_TRUE(game.start("S"));
  GameObject* root = game.find("Root");
  // The search starts with the object itself, so Root's own Probe comes before any child's.
  EXPECT_EQ(root->getComponentInChildren<Probe>(), root->getComponent<Probe>());
  auto all = root->getComponentsInChildren<Probe>();
  ASSERT_EQ(all.size(), 2u) << "the inactive child is skipped";
  EXPECT_EQ(&all[1]->gameObject(), game.find("Root/B/B1"));
  EXPECT_EQ(root->getComponentsInChildren<Probe>(true).size(), 3u);
  EXPECT_EQ(game.engine().scenes().findWithTag("Obstacle"), game.find("Root/B"));
  EXPECT_EQ(game.engine().scenes().find("B1"), game.find("Root/B/B1"));
  EXPECT_EQ(game.engine().scenes().find("A"), nullptr) << "inactive objects are found by path only";
  EXPECT_EQ(&root->transform().child(1).gameObject(), game.find("Root/B"));
  // Root has two children, so 1 is the last valid index and 2 the first that throws.
  EXPECT_THROW(root->transform().child(2), IndexOutOfRange);
}

// Tag searches answer from an index, in the order of a walk over the scenes (roots in order,
// parents before children): through retagging, reparenting, switching off and removal.
TEST(Objects, TagSearchesKeepHierarchyOrderThroughChanges) {
  test::TestGame game("S", kScene);
  ASSERT_TRUE(game.start("S"));
  engine::SceneManager& scenes = game.host->engine.sceneManager();
  // The reference answer: a plain walk that leaves out inactive objects and those being destroyed.
  auto walk = [&](std::string_view tag) {
    std::vector<GameObject*> out;
    for (GameObject* g : scenes.allObjects())
      if (g->activeInHierarchy() && !g->destroying() && g->tag() == tag) out.push_back(g);
    return out;
  };
  // Checks the walk against the listed paths first, then both searches against the same list.
  // "Untagged" is compared as well, since each retagging also takes an object out of that group or
  // puts one in.
  auto expectWalk = [&](const char* step, std::vector<std::string> paths) {
    std::vector<GameObject*> want;
    for (const std::string& p : paths) want.push_back(game.find(p));
    EXPECT_EQ(walk("Obstacle"), want) << step;
    EXPECT_EQ(scenes.findAllWithTag("Obstacle"), want) << step;
    EXPECT_EQ(scenes.findWithTag("Obstacle"), want.empty() ? nullptr : want.front()) << step;
    EXPECT_EQ(scenes.findAllWithTag("Untagged"), walk("Untagged")) << step;
  };
  expectWalk("loaded", {"Root/B"});
  GameObject& late = scenes.create("Late");
  late.setTag("Obstacle");
  game.find("Root/B/B1")->setTag("Obstacle");
  expectWalk("tagged at run time", {"Root/B", "Root/B/B1", "Late"});
  late.transform().setParent(&game.find("Root")->transform());
  // Index 0 puts Late before A and B, so it must come straight after Root although it was created
  // last.
  late.transform().setSiblingIndex(0);
  game.find("Root")->setTag("Obstacle");
  expectWalk("reparented first", {"Root", "Root/Late", "Root/B", "Root/B/B1"});
  game.find("Root/B")->setActive(false);
  expectWalk("switched off", {"Root", "Root/Late"});
  game.find("Root/B")->setActive(true);
  late.setTag("Untagged");
  expectWalk("untagged", {"Root", "Root/B", "Root/B/B1"});
  // The object must drop out of the searches at once, before the frame that removes it has run.
  scenes.destroy(*game.find("Root/B/B1"));
  expectWalk("going", {"Root", "Root/B"});
  game.frames(1);
  expectWalk("gone", {"Root", "Root/B"});
}

TEST(Objects, DestroyAfterDelayAndRefsReadAbsent) {
  test::TestGame game("S", kScene);
  ASSERT_TRUE(game.start("S"));
  Ref<GameObject> b = game.find("Root/B");
  Ref<Probe> probe = game.find("Root/B/B1")->getComponent<Probe>();
  // Read now, because the reference throws once the object is gone.
  int id = b->instanceId();
  // After 29 frames the delay has not run out and after 31 it has; the exact frame in between is
  // not pinned.
  game.engine().scenes().destroy(*b, 0.5f);
  game.frames(29);
  EXPECT_TRUE(b);
  game.frames(2);
  EXPECT_FALSE(b);
  EXPECT_FALSE(probe) << "children go with their parent";
  EXPECT_THROW(b->name(), MissingReference);
  GameObject& fresh = game.engine().scenes().create("Fresh");
  // A new object must not take over the id of a removed one.
  EXPECT_NE(fresh.instanceId(), id);
}

struct BoundaryCase {
  int mode;
  const char* message;
};

class ErrorBoundary : public ::testing::TestWithParam<BoundaryCase> {};

TEST_P(ErrorBoundary, EndsTheCallbackLogsOnceAndTheLoopGoesOn) {
  test::TestGame game("S", kScene);
  ASSERT_TRUE(game.start("S"));
  // Only Root's probe is made to fail; the one on B1 stays in mode 0 and serves as the control.
  game.component<Probe>("Root").mode = GetParam().mode;
  game.frames(1);
  ASSERT_EQ(game.errorLines(), 1);
  EXPECT_TRUE(game.log().contains(GetParam().message)) << game.log().history().back().text;
  game.frames(2);
  // One frame and then two make 3: the failing callback is entered again each frame, not switched
  // off after its first error.
  EXPECT_EQ(game.component<Probe>("Root").frames, 3);
  EXPECT_EQ(game.component<Probe>("Root/B/B1").frames, 3) << "other behaviours keep running";
}

// The expected text is the printed line: level, scene and object, component and callback, then the
// fault. In the second row index 3 is one past the end of three values.
INSTANTIATE_TEST_SUITE_P(
    Table, ErrorBoundary,
    ::testing::Values(BoundaryCase{1, "Error: S:Root Probe.onFrame: missing reference"},
                      BoundaryCase{2, "Error: S:Root Probe.onFrame: index 3 is out of range (length 3)"}));
