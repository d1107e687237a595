#include "engine/ui/UiPlacement.h"

#include <cmath>

namespace rm::engine {

namespace {

Vec2 pivotOf(const RectTransform& rt) {
  const Rect r = rt.localRect();
  return {r.x + r.width * rt.pivot.x, r.y + r.height * rt.pivot.y};
}

// The local turn about z; zero without reading Euler angles when the rotation is the identity.
float turnOf(const Transform& t) {
  const Quat q = t.localRotation();
  if (q.w >= 1.0f - 1e-7f) return 0.0f;
  return t.localEulerAngles().z;
}

}  // namespace

std::vector<UiTurn> uiTurns(const GameObject& go) {
  std::vector<UiTurn> out;
  for (const Transform* t = &go.transform(); t; t = t->parent()) {
    const float a = turnOf(*t);
    if (a == 0.0f) continue;
    const GameObject& g = t->gameObject();
    if (g.getComponent<Canvas>()) break;  // a canvas is laid out on the screen, never turned
    if (const auto* rt = g.getComponent<RectTransform>()) out.push_back({pivotOf(*rt), a});
  }
  return out;
}

UiPlacement uiPlacement(const RectTransform& rt) {
  UiPlacement out{pivotOf(rt), 0.0f};
  for (const UiTurn& turn : uiTurns(rt.gameObject())) {
    out.pivot = turnAbout(out.pivot, turn.pivot, turn.degrees);
    out.degrees += turn.degrees;
  }
  return out;
}

}  // namespace rm::engine
