// Every screen of the front end fits the window and keeps its buttons apart, on a 16:9 window and
// on a phone-shaped 19.5:9 one: each button lies inside the screen, and no two buttons of the same
// page overlap.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/runner/GameHost.h"
#include "engine/scene/SceneManager.h"
#include "support/TempDir.h"

using namespace rm;

namespace {

bool overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

void walk(GameObject& g, const std::function<void(GameObject&)>& fn) {
  fn(g);
  for (Transform* c : g.transform().children()) walk(c->gameObject(), fn);
}

}  // namespace

class Layout : public ::testing::TestWithParam<Vec2> {};

TEST_P(Layout, ButtonsStayOnScreenAndApart) {
  const Vec2 screen = GetParam();
  for (const char* scene : {"Splash", "MainMenu", "VehicleSelection", "Open World", "Off_Road"}) {
    test::TempDir dir;
    engine::HostOptions o;
    o.assets = std::filesystem::path(RM_SOURCE_DIR) / "assets";
    o.saveDir = dir / "save";
    o.echoLog = false;
    o.screenSize = screen;
    engine::GameHost host(o);
    ASSERT_TRUE(host.start("Splash"));
    ASSERT_TRUE(host.start(scene)) << scene;
    for (GameObject* root : host.engine.sceneManager().activeScene().rootObjects()) {
      walk(*root, [&](GameObject& g) {
        if (!g.getComponent<Button>()) return;
        const Rect r = g.getComponent<RectTransform>()->screenRect();
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= screen.x + 0.5f &&
                    r.y + r.height <= screen.y + 0.5f)
            << scene << ": " << g.path() << " leaves the " << screen.x << "x" << screen.y << " screen";
        Transform* parent = g.transform().parent();
        if (!parent) return;
        for (Transform* sibling : parent->children()) {
          GameObject& s = sibling->gameObject();
          if (&s == &g || !s.getComponent<Button>() ||
              s.transform().siblingIndex() < g.transform().siblingIndex())
            continue;
          // Two states of one button (music on and off) share a place on purpose.
          if (s.activeSelf() != g.activeSelf()) continue;
          EXPECT_FALSE(overlap(r, s.getComponent<RectTransform>()->screenRect()))
              << scene << ": " << g.path() << " overlaps " << s.name();
        }
      });
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, Layout, ::testing::Values(Vec2{1280, 720}, Vec2{2340, 1080}),
                         [](const auto& info) {
                           return info.index == 0 ? std::string("Wide") : std::string("Phone");
                         });
