#include "engine/render/RoundSprites.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace rm::gfx {

namespace {

// Coverage of a shape given by its signed distance (pixels, negative inside): one pixel of ramp.
float cover(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

// Each pixel's colour from its position in -1..1 (y up) and the pixel size in those units.
Image paint(int size, const std::function<Color(float x, float y, float px)>& shade) {
  Image img(size, size, {0, 0, 0, 0});
  const float px = 2.0f / static_cast<float>(size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) * px - 1.0f;
      const float v = 1.0f - (static_cast<float>(y) + 0.5f) * px;
      img.at(x, y) = toRgba8(shade(u, v, px));
    }
  return img;
}

Color withAlpha(Color c, float a) { return {c.r, c.g, c.b, c.a * a}; }
Color mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A lamp bulb: a rim, a body shaded from the centre out, a highlight; lit lamps glow around.
Image lamp(bool lit) {
  const Color rim = lit ? Color{1.0f, 0.85f, 0.35f, 1} : Color{0.35f, 0.27f, 0.12f, 1};
  const Color core = lit ? Color{1.0f, 1.0f, 0.92f, 1} : Color{0.62f, 0.48f, 0.2f, 1};
  const Color edge = lit ? Color{1.0f, 0.78f, 0.15f, 1} : Color{0.42f, 0.31f, 0.12f, 1};
  return paint(96, [&](float x, float y, float px) {
    const float r = std::sqrt(x * x + y * y);
    const float bulb = 0.62f;
    Color c{0, 0, 0, 0};
    if (lit) c = withAlpha(Color{1.0f, 0.85f, 0.3f, 1}, 0.55f * std::pow(std::max(0.0f, 1.0f - r), 1.6f));
    const float inBulb = cover((r - bulb) / px);
    const Color body = r > bulb - 0.1f ? rim : mix(core, edge, std::clamp(r / (bulb - 0.1f), 0.0f, 1.0f));
    c = mix(c, body, inBulb);
    const float hx = x + 0.2f, hy = y - 0.22f;
    const float spot = cover((std::sqrt(hx * hx + hy * hy) - 0.12f) / px) * (lit ? 0.9f : 0.35f);
    return mix(c, Color{1, 1, 1, 1}, spot * inBulb);
  });
}

}  // namespace

Image roundSprite(const std::string& name) {
  if (name == "disc")
    return paint(512, [](float x, float y, float px) {
      return withAlpha(Color::white(), cover((std::sqrt(x * x + y * y) - 1.0f + px) / px));
    });
  if (name == "ring")
    return paint(512, [](float x, float y, float px) {
      const float r = std::sqrt(x * x + y * y);
      return withAlpha(Color::white(), cover((std::fabs(r - 0.92f) - 0.07f) / px));
    });
  if (name == "lamp_off") return lamp(false);
  if (name == "lamp_on") return lamp(true);
  if (name == "pointer")
    // A drop pointing down: a round head at the top and a tip at the bottom centre.
    return paint(256, [](float x, float y, float px) {
      const float head = std::sqrt(x * x + (y - 0.35f) * (y - 0.35f)) - 0.55f;
      // The two sides of the tip: lines from the tip (0, -0.95) tangent-ish to the head.
      const float sx = std::fabs(x), k = 0.5f;
      const float side = (sx * 1.0f - (y + 0.95f) * k) / std::sqrt(1.0f + k * k);
      const float tip = std::max(side, y - 0.35f);
      const float d = std::min(head, std::max(tip, -1.0f - y));
      const float shade = 0.8f + 0.2f * std::clamp(y, -1.0f, 1.0f);
      return withAlpha(Color{shade, shade, shade, 1}, cover(d / px));
    });
  return {};
}

}  // namespace rm::gfx
