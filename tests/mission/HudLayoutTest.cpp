// The gameplay HUD as a player sees it on a 16:9 and a 19.5:9 screen. In every state the game
// reaches (the intro, the level start, driving, each panel over the driving screen, the crane's and
// the water cannon's controls) no two controls that can be pressed overlap, nothing is drawn over
// a control, and nothing drawn leaves the screen.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/UI.h"
#include "platform/Vehicles.h"
#include "support/Mission.h"

using namespace rm;

namespace {

struct Screen {
  Vec2 size;
  const char* name;
};
const Screen kScreens[] = {{{1280, 720}, "16:9"}, {{2340, 1080}, "19.5:9"}};

template <class T>
bool has(const GameObject& g) {
  const T* c = g.getComponent<T>();
  return c && c->enabled();
}

// What a finger can work: buttons, hold buttons, the wheel, sticks, toggles, sliders, text fields.
bool isControl(const GameObject& g) {
  return has<Button>(g) || has<AxisButton>(g) || has<KeyButton>(g) || has<SteeringWheel>(g) ||
         has<OnScreenStick>(g) || has<Toggle>(g) || has<Slider>(g) || has<InputField>(g);
}

bool insideControl(const GameObject& g) {
  for (const Transform* t = &g.transform(); t; t = t->parent())
    if (isControl(t->gameObject())) return true;
  return false;
}

// A panel or backdrop that takes the presses meant for whatever it covers.
bool isBlocker(const GameObject& g) {
  const Image* img = g.getComponent<Image>();
  return img && img->enabled() && img->raycastTarget && !insideControl(g);
}

bool isDrawn(const GameObject& g) {
  for (auto& c : g.components()) {
    if (!c->enabled()) continue;
    if (auto* t = dynamic_cast<const Text*>(c.get())) return !t->text.empty() && t->color.a > 0;
    if (auto* i = dynamic_cast<const Image*>(c.get())) return i->color.a > 0;
  }
  return isControl(g);
}

bool contains(const Rect& outer, const Rect& inner) {
  return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f &&
         inner.x + inner.width <= outer.x + outer.width + 0.5f &&
         inner.y + inner.height <= outer.y + outer.height + 0.5f;
}

float overlap(const Rect& a, const Rect& b) {
  const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return w > 0 && h > 0 ? w * h : 0.0f;
}

std::string pathOf(const GameObject& g) {
  std::string p = g.name();
  for (const Transform* t = g.transform().parent(); t; t = t->parent()) p = t->gameObject().name() + "/" + p;
  return p;
}

struct Walk : test::Mission {
  Walk(int level, const Screen& s) : Mission(level), screen(s), level(level) {
    engine().setScreenSize(s.size);
  }

  // Everything wrong with what is on the screen now.
  void check(const std::string& state) {
    std::vector<GameObject*> order;
    std::vector<Rect> rects;
    for (GameObject* g : host->ui.drawOrder())
      if (const auto* rt = g->getComponent<RectTransform>()) {
        order.push_back(g);
        rects.push_back(rt->screenRect());
      }
    auto covered = [&](size_t i) {
      for (size_t j = i + 1; j < order.size(); ++j)
        if (isBlocker(*order[j]) && contains(rects[j], rects[i])) return true;
      return false;
    };
    const std::string where = "level " + std::to_string(level) + ", " + screen.name + ", " + state + ": ";
    const Rect whole{0, 0, screen.size.x, screen.size.y};
    std::vector<size_t> controls;
    for (size_t i = 0; i < order.size(); ++i) {
      if (!isDrawn(*order[i]) || covered(i)) continue;
      if (!contains(whole, rects[i])) problems.push_back(where + pathOf(*order[i]) + " leaves the screen");
      if (isControl(*order[i])) controls.push_back(i);
    }
    // Pictures and texts that let presses through still hide what they are drawn over.
    for (size_t c : controls)
      for (size_t j = c + 1; j < order.size(); ++j) {
        GameObject& over = *order[j];
        if (!isDrawn(over) || insideControl(over) || overlap(rects[c], rects[j]) <= 1.0f) continue;
        problems.push_back(where + pathOf(over) + " is drawn over " + pathOf(*order[c]));
      }
    for (size_t a = 0; a < controls.size(); ++a)
      for (size_t b = a + 1; b < controls.size(); ++b) {
        GameObject& ga = *order[controls[a]];
        GameObject& gb = *order[controls[b]];
        if (overlap(rects[controls[a]], rects[controls[b]]) > 1.0f)
          problems.push_back(where + pathOf(ga) + " overlaps " + pathOf(gb));
      }
    ++states;
  }
  void show(const std::string& path, bool on) { object(path).setActive(on); }
  void clickIfShown(const std::string& path) {
    if (active(path)) click(path);
  }

  Screen screen;
  int level;
  int states = 0;
  std::vector<std::string> problems;
};

// Panels the mission shows over the driving screen, one at a time.
const char* const kPanels[] = {
    "HUD/Description0",   "HUD/Description1",   "HUD/Description2",  "HUD/YouWinPannel",
    "HUD/VictoryPannel",  "HUD/CoinsReward",    "HUD/SafetyReward",  "HUD/HeroReward",
    "HUD/DeclinePanel",   "HUD/CompletePannel", "HUD/YouLossPannel", "HUD/DefeatPannel",
    "HUD/TimeOfferPanel", "HUD/TimerFailPanel", "HUD/RefuelPanel",   "HUD/LoadingPannel"};

}  // namespace

TEST(HudLayout, NoControlsOverlapAndNothingLeavesTheScreenInAnyLevelOrPanel) {
  std::vector<std::string> problems;
  int states = 0;
  for (int level = 0; level < 5; ++level)
    for (const Screen& screen : kScreens) {
      Walk w(level, screen);
      w.seconds(3.2f);
      w.check("the intro");
      w.click("HUD/SkipButton");
      w.seconds(1.2f);
      w.check("the level start");
      for (int i = 0; i < 3; ++i) w.clickIfShown("HUD/Description" + std::to_string(i) + "/Go");
      w.clickIfShown("HUD/StartEngine");
      w.frames(1);
      w.check("driving");
      for (ControlType type : {ControlType::TouchButtons, ControlType::Tilt, ControlType::SteeringWheel}) {
        w.engine().vehicles().setControlType(type);
        w.frames(1);
        w.check("driving, steering scheme " + std::to_string(static_cast<int>(type)));
      }
      if (w.active("HUD/RccCanvas/Pause")) {
        w.click("HUD/RccCanvas/Pause");
        w.check("paused");
        w.click("HUD/PausePannel/Resume");
      }
      for (const char* panel : kPanels) {
        w.show(panel, true);
        w.check(std::string(panel).substr(4) + " shown");
        w.show(panel, false);
      }
      if (level == 3) {
        w.show("HUD/HeliCanvas", true);
        w.check("the helicopter's HUD");
      }
      // The mechanisms take over after the vehicle's finish cutscene: drive there as a player does.
      if (level == 2 || level == 4) {
        w.nearFinish(level == 2 ? "Vehicles/FireTruck" : "Vehicles/CraneTruck", level);
        w.engine().input().setAxis("Vertical", 1.0f);
        w.seconds(level == 2 ? 5.0f : 4.0f);
        w.engine().input().clearAxis("Vertical");
        w.seconds(3.5f);
        const std::string controls = level == 2 ? "HUD/CannonControls" : "HUD/CraneControls";
        EXPECT_TRUE(w.active(controls)) << "level " << level << ", " << screen.name;
        w.check(level == 2 ? "the water cannon" : "the crane");
      }
      problems.insert(problems.end(), w.problems.begin(), w.problems.end());
      states += w.states;
    }
  EXPECT_GT(states, 200) << "every level's states were walked";
  std::string all;
  for (auto& p : problems) all += p + "\n";
  EXPECT_TRUE(problems.empty()) << problems.size() << " problems:\n" << all;
}
