// Turned UI objects: a UI object's local turn about z (its transform's rotation) turns it and
// everything under it about its rect's pivot. Layout itself ignores turns; drawing and the 2D
// contacts apply them afterwards, innermost first.
#pragma once

#include <vector>

#include "platform/UI.h"

namespace rm::engine {

struct UiTurn {
  Vec2 pivot;            // in the canvas's reference space, before any turn is applied
  float degrees = 0.0f;  // counter-clockwise
};

// The turns that apply to an object's drawing, its own first, then its turned ancestors' up to its
// canvas. Empty for an object that nothing turns (the common case, found without any layout).
std::vector<UiTurn> uiTurns(const GameObject& go);

inline Vec2 turnAbout(Vec2 p, Vec2 pivot, float degrees) {
  const float a = degrees * kDeg2Rad, c = std::cos(a), s = std::sin(a);
  const Vec2 d = p - pivot;
  return {pivot.x + d.x * c - d.y * s, pivot.y + d.x * s + d.y * c};
}

// Where a UI object's pivot lands in its canvas's reference space once every turn is applied, and
// its total turn (counter-clockwise degrees).
struct UiPlacement {
  Vec2 pivot;
  float degrees = 0.0f;
};
UiPlacement uiPlacement(const RectTransform& rt);

}  // namespace rm::engine
