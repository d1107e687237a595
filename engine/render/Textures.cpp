/*
 * Computes small images pixel by pixel, and converts between float colours and 8-bit pixels and
 * between cube face texels and directions. Random-looking detail starts from an integer hash; for
 * the noise images it is turned into wrapping lattice values, blended into value noise and summed
 * over octaves. The water normals use that same noise as a height field. No state is kept, so
 * equal arguments give equal pixels.
 */
#include <algorithm>
#include <cmath>

#include "engine/render/Image.h"

namespace rm::gfx {

Rgba8 toRgba8(Color c) {
  // Clamping comes before the cast because a value outside 0..255 would not fit a byte. Rounding
  // goes to the nearest step: 0.5 becomes 127.5 and then 128.
  auto q = [](float v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 255.0f)); };
  return {q(c.r), q(c.g), q(c.b), q(c.a)};
}

Color toColor(Rgba8 p) { return {p.r / 255.0f, p.g / 255.0f, p.b / 255.0f, p.a / 255.0f}; }

// Coordinates are taken at texel centres, so with size 2 the columns give -0.5 and 0.5 and none
// lands on a face's edge. Faces follow GL's order +X, -X, +Y, -Y, +Z, -Z; the signs must agree
// with the kFaces table of the sky pass.
Vec3 cubeDirection(int face, int x, int y, int size) {
  const float sc = 2.0f * (x + 0.5f) / size - 1.0f;
  const float tc = 2.0f * (y + 0.5f) / size - 1.0f;
  Vec3 d;
  switch (face) {
    case 0:
      d = {1, -tc, -sc};
      break;
    case 1:
      d = {-1, -tc, sc};
      break;
    case 2:
      d = {sc, 1, tc};
      break;
    case 3:
      d = {sc, -1, -tc};
      break;
    case 4:
      d = {sc, -tc, 1};
      break;
    default:
      d = {-sc, -tc, -1};
      break;
  }
  return d.normalized();
}

namespace texture {

namespace {

uint32_t hash(uint32_t x, uint32_t y, uint32_t seed) {
  // Unsigned arithmetic wraps by definition, so large products are fine. The last shift folds high
  // bits into the low ones, which are the bits the callers mask out.
  uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

// Taking the remainder twice handles negative coordinates: with period 8, -1 gives -1, then 7, and
// stays 7. The period must be above zero.
float lattice(int x, int y, int period, uint32_t seed) {
  // Wrapping the lattice makes the noise tile.
  x = ((x % period) + period) % period;
  y = ((y % period) + period) % period;
  return (hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed) & 0xFFFF) / 65535.0f;
}

float valueNoise(float x, float y, int period, uint32_t seed) {
  // Floor, not a plain cast, keeps the fraction in 0..1 for negative coordinates too.
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = smoothStep01(x - x0), fy = smoothStep01(y - y0);
  const float a = lattice(x0, y0, period, seed), b = lattice(x0 + 1, y0, period, seed);
  const float c = lattice(x0, y0 + 1, period, seed), d = lattice(x0 + 1, y0 + 1, period, seed);
  return lerpUnclamped(lerpUnclamped(a, b, fx), lerpUnclamped(c, d, fx), fy);
}

// Three octaves, each wrapping at the image size.
float fractal(int px, int py, int size, float scale, uint32_t seed) {
  float sum = 0, amp = 0.5f, norm = 0;
  // The cell count is rounded to a whole number so that the pattern closes at the image edge: size
  // 128 with scale 20 gives 6.4, so 6 cells. Doubling it per octave keeps it whole.
  float cells = std::max(1.0f, std::round(size / scale));
  for (int o = 0; o < 3; ++o) {
    const float f = cells / size;
    sum += amp * valueNoise(px * f, py * f, static_cast<int>(cells), seed + o);
    norm += amp;
    amp *= 0.5f;
    cells *= 2;
  }
  // The weights add up to 0.875, so dividing by them brings the sum back to the full 0..1 range.
  return sum / norm;
}

}  // namespace

Image solid(Color c, int size) { return Image(size, size, toRgba8(c)); }

Image checker(Color a, Color b, int size, int cells) {
  Image img(size, size);
  const Rgba8 pa = toRgba8(a), pb = toRgba8(b);
  // Integer division can leave a remainder that shows as an extra, cut cell: 64 pixels over 10
  // cells gives cells of 6 pixels and an eleventh of 4.
  const int cell = std::max(1, size / std::max(1, cells));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) img.at(x, y) = ((x / cell + y / cell) % 2 == 0) ? pa : pb;
  return img;
}

Image noise(Color a, Color b, int size, float scale, uint32_t seed) {
  Image img(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      img.at(x, y) = toRgba8(Color::lerp(a, b, fractal(x, y, size, scale, seed)));
  return img;
}

Image gradient(Color bottom, Color top, int width, int height) {
  Image img(width, height);
  for (int y = 0; y < height; ++y) {
    // Row 0 is the top of the image, so t falls from 1 to 0 going down. A single row takes the
    // bottom colour and avoids dividing by zero.
    const float t = height > 1 ? 1.0f - static_cast<float>(y) / (height - 1) : 0.0f;
    const Rgba8 p = toRgba8(Color::lerp(bottom, top, t));
    for (int x = 0; x < width; ++x) img.at(x, y) = p;
  }
  return img;
}

Image roadStripes(Color tarmac, Color line, int width, int height, int dashes) {
  Image img(width, height);
  const Rgba8 lp = toRgba8(line);
  const float lineW = width * 0.03f;
  const int dashLen = height / std::max(1, dashes);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // A little grain keeps large road surfaces from looking like flat plastic.
      const float grain =
          0.9f + 0.2f * (hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 99) & 0xFF) / 255.0f;
      Rgba8 p = toRgba8(tarmac * grain);
      // Whatever alpha the grained colour came out with, the tarmac is written opaque.
      p.a = 255;
      const float cx = std::fabs(x + 0.5f - width * 0.5f);
      // The first half of each dash period is painted: 256 rows with 4 dashes give periods of 64,
      // 32 of them line.
      const bool centre = cx < lineW * 0.5f && (y % dashLen) < dashLen / 2;
      const bool edge = x + 0.5f < width * 0.06f + lineW && x + 0.5f > width * 0.06f;
      const bool edgeR = width - (x + 0.5f) < width * 0.06f + lineW && width - (x + 0.5f) > width * 0.06f;
      if (centre || edge || edgeR) p = lp;
      img.at(x, y) = p;
    }
  return img;
}

Image windowGrid(int cols, int rows, bool litMask, uint32_t seed) {
  constexpr int kCell = 32;
  cols = std::clamp(cols, 1, 16);
  rows = std::clamp(rows, 1, 16);
  Image img(cols * kCell, rows * kCell);
  const Rgba8 wall = toRgba8(litMask ? Color::black() : Color::white());
  const Rgba8 glass = toRgba8(litMask ? Color::black() : Color{0.3f, 0.35f, 0.42f, 1});
  const Rgba8 frame = toRgba8(litMask ? Color::black() : Color{0.82f, 0.82f, 0.8f, 1});
  const Rgba8 lit = toRgba8({1.0f, 0.78f, 0.42f, 1});
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const int cx = x % kCell, cy = y % kCell;
      const bool pane = cx >= 7 && cx < 25 && cy >= 8 && cy < 26;
      const bool sill = cx >= 5 && cx < 27 && cy >= 6 && cy < 28;
      // The hash takes the cell, not the pixel, so a whole pane is lit or dark; 120 of 256 values
      // light it, about 47%.
      const bool on =
          (hash(static_cast<uint32_t>(x / kCell), static_cast<uint32_t>(y / kCell), seed) & 0xFF) < 120;
      img.at(x, y) = pane ? (litMask && on ? lit : glass) : sill ? frame : wall;
    }
  return img;
}

Image waterNormals(int size, uint32_t seed) {
  // Height from tiling noise; normals by central differences, packed as 0.5 + 0.5 * n.
  std::vector<float> h(static_cast<size_t>(size) * size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) h[y * size + x] = fractal(x, y, size, size / 6.0f, seed);
  Image img(size, size);
  const float strength = 6.0f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Adding size before the remainder lets neighbours at -1 wrap to the far edge, so the
      // normals tile like the heights.
      auto H = [&](int xx, int yy) { return h[((yy + size) % size) * size + (xx + size) % size]; };
      const float dx = (H(x + 1, y) - H(x - 1, y)) * strength;
      const float dy = (H(x, y + 1) - H(x, y - 1)) * strength;
      const Vec3 n = Vec3{-dx, -dy, 1.0f}.normalized();
      // Level water has the normal (0, 0, 1), which packs to (128, 128, 255).
      img.at(x, y) = toRgba8({n.x * 0.5f + 0.5f, n.y * 0.5f + 0.5f, n.z * 0.5f + 0.5f, 1.0f});
    }
  return img;
}

}  // namespace texture
}  // namespace rm::gfx
