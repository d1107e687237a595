/*
 * Holds the wheel's tuning for the scene and puts it to use in two ways: it formats coin amounts
 * for the device's locale and turns a spin's progress into the share of the turn done, by
 * interpolating the curve's keys.
 */
#include "wheel/FortuneWheelConfig.h"

#include <algorithm>
#include <cmath>

#include "wheel/SceneLookup.h"

using namespace rm;

RM_COMPONENT(FortuneWheelConfig) {
  t.field("prizes", &FortuneWheelConfig::prizes);
  t.field("tingSound", &FortuneWheelConfig::tingSound);
  t.field("speedMultiplier", &FortuneWheelConfig::speedMultiplier);
  t.field("duration", &FortuneWheelConfig::duration);
  t.field("timedTurn", &FortuneWheelConfig::timedTurn);
  t.field("illuminatiDots", &FortuneWheelConfig::illuminatiDots);
  t.field("animationCurve", &FortuneWheelConfig::animationCurve);
}

Ref<FortuneWheelConfig> FortuneWheelConfig::_instance;

FortuneWheelConfig* FortuneWheelConfig::Instance(Scenes& scenes) {
  if (!_instance) _instance = findInScene<FortuneWheelConfig>(scenes);
  return _instance.get();
}

std::string FortuneWheelConfig::GetValueFormated(int val) const {
  return device().locale().formatNumber(static_cast<double>(val), 0);
}

float FortuneWheelConfig::curve(float progress) const {
  const Array<Vec2>& k = animationCurve;
  const float x = std::clamp(progress, 0.0f, 1.0f);
  // A single key also gives the straight line, as there is no segment to interpolate.
  if (k.size() < 2) return x;
  if (x <= k.front().x) return k.front().y;
  if (x >= k.back().x) return k.back().y;
  size_t i = 1;
  while (i + 1 < k.size() && k[i].x < x) ++i;
  // Fritsch-Carlson tangents: the curve keeps the direction of its keys between them.
  auto slope = [&](size_t a) { return (k[a + 1].y - k[a].y) / std::max(1e-6f, k[a + 1].x - k[a].x); };
  auto tangent = [&](size_t j) {
    if (j == 0) return slope(0);
    if (j + 1 >= k.size()) return slope(j - 1);
    const float l = slope(j - 1), r = slope(j);
    // The harmonic mean leans to the flatter side, so slopes 1 and 3 give 1.5. Where the slopes
    // differ in sign or one is flat, a zero tangent prevents overshoot.
    return l * r <= 0.0f ? 0.0f : 2.0f / (1.0f / l + 1.0f / r);
  };
  const Vec2 a = k[i - 1], b = k[i];
  const float h = std::max(1e-6f, b.x - a.x), t = (x - a.x) / h;
  const float t2 = t * t, t3 = t2 * t;
  // Cubic Hermite form: t = 0 yields a.y and t = 1 yields b.y. The tangents are per unit of
  // progress, so h scales them to this segment.
  return (2 * t3 - 3 * t2 + 1) * a.y + (t3 - 2 * t2 + t) * h * tangent(i - 1) + (-2 * t3 + 3 * t2) * b.y +
         (t3 - t2) * h * tangent(i);
}
