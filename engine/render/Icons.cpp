/*
 * Draws the UI icons into one texture atlas by evaluating a signed distance for each pixel. Small
 * shape helpers return distances, which are joined with a minimum or carved with a maximum to form
 * one outline per icon. The builder gives the icons grid cells in enum order, samples each outline
 * at pixel centres and turns the distance into alpha. The rectangle lookup repeats the same column
 * and row arithmetic, so both must change together.
 */
#include "engine/render/Icons.h"

#include <cmath>
#include <initializer_list>
#include <vector>

namespace rm::gfx {

namespace {

// Signed distances in icon units: the cell spans -1..1 on both axes, y up; negative is inside.
float circle(Vec2 p, Vec2 c, float r) { return (p - c).length() - r; }

// `half` is the full half-size, corners included: the box shrinks by `round` and the final
// subtraction grows it back. With half 0.16 and round 0.04, the side still lies 0.16 from the
// centre.
float box(Vec2 p, Vec2 c, Vec2 half, float round = 0.0f) {
  const Vec2 d{std::fabs(p.x - c.x) - half.x + round, std::fabs(p.y - c.y) - half.y + round};
  const Vec2 outside{std::max(d.x, 0.0f), std::max(d.y, 0.0f)};
  return outside.length() + std::min(std::max(d.x, d.y), 0.0f) - round;
}

// `thickness` is a radius, so the stroke is twice as wide and has round ends. The ends must
// differ, or the division is by zero.
float segment(Vec2 p, Vec2 a, Vec2 b, float thickness) {
  const Vec2 pa = p - a, ba = b - a;
  const float h = clamp01(Vec2::dot(pa, ba) / Vec2::dot(ba, ba));
  return (pa - ba * h).length() - thickness;
}

float polygon(Vec2 p, std::initializer_list<Vec2> pts) {
  // Distance to the nearest edge, signed by the even-odd crossing rule.
  const std::vector<Vec2> v(pts);
  float d = Vec2::dot(p - v[0], p - v[0]);
  bool inside = false;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
    const Vec2 e = v[j] - v[i], w = p - v[i];
    const Vec2 b = w - e * clamp01(Vec2::dot(w, e) / Vec2::dot(e, e));
    d = std::min(d, Vec2::dot(b, b));
    // The mixed > tests count a vertex shared by two edges once, and skip horizontal edges, whose
    // zero height would otherwise be a divisor.
    if ((v[i].y > p.y) != (v[j].y > p.y) &&
        p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
      inside = !inside;
  }
  return (inside ? -1.0f : 1.0f) * std::sqrt(d);
}

float ring(Vec2 p, Vec2 c, float r, float thickness) { return std::fabs((p - c).length() - r) - thickness; }

float unite(float a, float b) { return std::min(a, b); }
// Keeps what is in a but not in b: negating b swaps its inside and outside. The sign is exact, but
// the magnitude can be less than the true distance.
float cut(float a, float b) { return std::max(a, -b); }

float shape(Icon icon, Vec2 p) {
  switch (icon) {
    case Icon::Play:
      return polygon(p, {{-0.5f, -0.7f}, {-0.5f, 0.7f}, {0.7f, 0.0f}});
    case Icon::Pause:
      return unite(box(p, {-0.3f, 0}, {0.16f, 0.65f}, 0.04f), box(p, {0.3f, 0}, {0.16f, 0.65f}, 0.04f));
    case Icon::Home: {
      const float roof = polygon(p, {{-0.85f, 0.05f}, {0.0f, 0.8f}, {0.85f, 0.05f}});
      const float body = box(p, {0, -0.35f}, {0.55f, 0.45f});
      return cut(unite(roof, body), box(p, {0, -0.5f}, {0.15f, 0.3f}));
    }
    case Icon::Restart: {
      // A ring with a gap at the top right and an arrowhead on the gap's end.
      const float a = std::atan2(p.y, p.x);
      float d = ring(p, {0, 0}, 0.55f, 0.12f);
      // Between about 14 and 77 degrees the distance is raised to at least 0.2, well over half a
      // pixel at the default cell size, so the ring vanishes there.
      if (a > 0.25f && a < 1.35f) d = std::max(d, 0.2f);
      return unite(d, polygon(p, {{0.3f, 0.55f}, {0.8f, 0.72f}, {0.62f, 0.18f}}));
    }
    case Icon::Music: {
      float d = unite(circle(p, {-0.45f, -0.5f}, 0.22f), circle(p, {0.45f, -0.35f}, 0.22f));
      d = unite(d, box(p, {-0.26f, 0.12f}, {0.05f, 0.62f}));
      d = unite(d, box(p, {0.64f, 0.27f}, {0.05f, 0.62f}));
      return unite(d, polygon(p, {{-0.31f, 0.55f}, {-0.31f, 0.75f}, {0.69f, 0.9f}, {0.69f, 0.7f}}));
    }
    case Icon::Gear: {
      const float a = std::atan2(p.y, p.x);
      // Eight cosine peaks per turn give eight teeth, the first pointing along +x.
      const float teeth = 0.5f + 0.5f * std::cos(a * 8.0f);
      const float r = 0.58f + 0.2f * smoothStep01((teeth - 0.3f) * 3.0f);
      // The radius changes with angle, so the radial difference overstates the distance on tooth
      // flanks. Scaling by 0.8 reduces that and softens the edge slightly.
      return cut((p.length() - r) * 0.8f, circle(p, {0, 0}, 0.25f));
    }
    case Icon::Coin: {
      float d = cut(circle(p, {0, 0}, 0.85f), ring(p, {0, 0}, 0.66f, 0.05f));
      return cut(d, box(p, {0, 0}, {0.08f, 0.38f}, 0.04f));
    }
    case Icon::Lock: {
      const float body = box(p, {0, -0.3f}, {0.6f, 0.45f}, 0.1f);
      float shackle = ring(p, {0, 0.25f}, 0.36f, 0.1f);
      if (p.y < 0.25f) shackle = std::max(shackle, 0.25f - p.y);
      return cut(unite(body, shackle), circle(p, {0, -0.25f}, 0.12f));
    }
    case Icon::Arrow:
      return unite(box(p, {-0.2f, 0}, {0.5f, 0.15f}),
                   polygon(p, {{0.2f, -0.55f}, {0.2f, 0.55f}, {0.85f, 0.0f}}));
    case Icon::Star: {
      std::vector<Vec2> pts;
      for (int i = 0; i < 10; ++i) {
        // Starts straight up and steps 36 degrees, alternating tips at 0.9 with notches at 0.38.
        // The shift of -0.05 puts the top tip at y = 0.85.
        const float ang = kPi * 0.5f + i * kPi / 5.0f;
        const float r = i % 2 == 0 ? 0.9f : 0.38f;
        pts.push_back({std::cos(ang) * r, std::sin(ang) * r - 0.05f});
      }
      return polygon(p, {pts[0], pts[1], pts[2], pts[3], pts[4], pts[5], pts[6], pts[7], pts[8], pts[9]});
    }
    case Icon::Wheel: {
      float d = unite(ring(p, {0, 0}, 0.72f, 0.12f), circle(p, {0, 0}, 0.18f));
      d = unite(d, segment(p, {0, 0}, {-0.7f, 0.1f}, 0.08f));
      d = unite(d, segment(p, {0, 0}, {0.7f, 0.1f}, 0.08f));
      return unite(d, segment(p, {0, 0}, {0, -0.7f}, 0.08f));
    }
    case Icon::Pedal: {
      // A tilted pad with grip grooves, on a short arm.
      const float c = std::cos(0.3f), s = std::sin(0.3f);
      // Turning the sample point by -0.3 radians tilts the pad by +0.3, counter-clockwise. The arm
      // below uses p and so stays untilted.
      const Vec2 q{c * p.x + s * p.y, -s * p.x + c * p.y};
      float d = box(q, {0, 0.1f}, {0.42f, 0.68f}, 0.12f);
      for (int i = 0; i < 4; ++i) d = cut(d, box(q, {0, -0.3f + i * 0.27f}, {0.3f, 0.04f}));
      return unite(d, segment(p, {0.1f, -0.6f}, {0.5f, -0.9f}, 0.08f));
    }
    case Icon::Close:
      return unite(segment(p, {-0.6f, -0.6f}, {0.6f, 0.6f}, 0.13f),
                   segment(p, {-0.6f, 0.6f}, {0.6f, -0.6f}, 0.13f));
    case Icon::Check:
      return unite(segment(p, {-0.65f, 0.0f}, {-0.2f, -0.5f}, 0.13f),
                   segment(p, {-0.2f, -0.5f}, {0.7f, 0.6f}, 0.13f));
    case Icon::Target: {
      // Crosshair over a ring: something that shoots back.
      float d = unite(ring(p, {0, 0}, 0.55f, 0.1f), circle(p, {0, 0}, 0.14f));
      d = unite(d, box(p, {0, 0.72f}, {0.07f, 0.2f}));
      d = unite(d, box(p, {0, -0.72f}, {0.07f, 0.2f}));
      d = unite(d, box(p, {0.72f, 0}, {0.2f, 0.07f}));
      return unite(d, box(p, {-0.72f, 0}, {0.2f, 0.07f}));
    }
    case Icon::Fuel: {
      const float can = box(p, {-0.05f, -0.12f}, {0.5f, 0.66f}, 0.12f);
      const float spout = segment(p, {0.3f, 0.5f}, {0.6f, 0.8f}, 0.1f);
      const float handle = box(p, {-0.2f, 0.42f}, {0.18f, 0.07f});
      return cut(unite(can, spout), unite(handle, segment(p, {-0.35f, -0.55f}, {0.25f, 0.2f}, 0.06f)));
    }
    case Icon::Ammo: {
      const float shell = box(p, {0, -0.22f}, {0.26f, 0.5f}, 0.03f);
      const float tip =
          unite(circle(p, {0, 0.3f}, 0.26f), polygon(p, {{-0.26f, 0.3f}, {0.26f, 0.3f}, {0, 0.85f}}));
      // The band is wider than the shell, 0.3 against 0.26, so it cuts from edge to edge.
      return cut(unite(shell, tip), box(p, {0, 0.25f}, {0.3f, 0.03f}));
    }
    case Icon::Building: {
      // Both blocks stand on y = -0.85: -0.1 - 0.75 and -0.3 - 0.55.
      float d = unite(box(p, {-0.38f, -0.1f}, {0.3f, 0.75f}), box(p, {0.38f, -0.3f}, {0.3f, 0.55f}));
      for (int i = 0; i < 3; ++i) d = cut(d, box(p, {-0.38f, 0.4f - i * 0.38f}, {0.12f, 0.09f}));
      for (int i = 0; i < 2; ++i) d = cut(d, box(p, {0.38f, 0.05f - i * 0.38f}, {0.12f, 0.09f}));
      return d;
    }
    case Icon::Rock:
      return polygon(
          p, {{-0.8f, -0.6f}, {-0.55f, 0.15f}, {-0.15f, 0.6f}, {0.35f, 0.45f}, {0.8f, -0.1f}, {0.7f, -0.6f}});
    case Icon::Ring:
      return ring(p, {0, 0}, 0.88f, 0.05f);
    case Icon::ViewCone:
      // The apex sits at the cell centre, so turning the sprite about its middle leaves the apex
      // in place.
      return cut(polygon(p, {{0, 0}, {-0.7f, 0.95f}, {0.7f, 0.95f}}), circle(p, {0, 0}, 0.12f));
    case Icon::Heading:
      return polygon(p, {{0, 0.9f}, {0.65f, -0.7f}, {0, -0.35f}, {-0.65f, -0.7f}});
    case Icon::Count:
      break;
  }
  // A distance of 1 is far outside, so a value without a shape yields a transparent cell.
  return 1.0f;
}

}  // namespace

// Needs a built atlas, since zero columns would divide by zero, but not the pixels, which may
// already be released. With 4 columns and 8 rows, Gear (5) is column 1, row 1, giving u 0.25, v
// 0.75, width 0.25 and height 0.125.
Rect IconAtlas::uv(Icon icon) const {
  const int i = static_cast<int>(icon);
  const float w = static_cast<float>(cell * columns), h = static_cast<float>(cell * rows);
  const int col = i % columns, row = i / columns;
  // Rows are stored top-down; v runs bottom-up after upload.
  return {col * cell / w, 1.0f - (row + 1) * cell / h, cell / w, cell / h};
}

// `cell` must exceed 3, or the scale below becomes infinite or negative.
IconAtlas buildIconAtlas(int cell) {
  IconAtlas a;
  a.cell = cell;
  a.columns = 4;
  const int count = static_cast<int>(Icon::Count);
  // A power-of-two number of rows: llvmpipe builds a separate shader for textures of other sizes,
  // and the UI's text, discs and icons then all draw with one.
  a.rows = 1;
  while (a.rows * a.columns < count) a.rows *= 2;
  // Transparent pixels are white too, because only alpha is written later; filtering across an
  // edge then brings in no dark fringe.
  a.image = Image(cell * a.columns, cell * a.rows, Rgba8{255, 255, 255, 0});
  // A pixel is 2/cell icon units; the 1.5-pixel margin keeps shapes off the neighbours' edges.
  const float unitsPerPixel = 2.0f / (cell - 3.0f);
  for (int i = 0; i < count; ++i) {
    const int ox = (i % a.columns) * cell, oy = (i / a.columns) * cell;
    for (int y = 0; y < cell; ++y)
      for (int x = 0; x < cell; ++x) {
        // Samples the pixel's centre. y is negated because image rows run down while icon y runs
        // up.
        const Vec2 p{(x + 0.5f - cell * 0.5f) * unitsPerPixel, (cell * 0.5f - (y + 0.5f)) * unitsPerPixel};
        const float d = shape(static_cast<Icon>(i), p);
        // Alpha ramps over one pixel: half a pixel inside is opaque, half a pixel outside is
        // clear, and the outline itself gives 0.5, stored as 128.
        const float coverage = clamp01(0.5f - d / unitsPerPixel);
        a.image.at(ox + x, oy + y).a = static_cast<uint8_t>(std::lround(coverage * 255.0f));
      }
  }
  return a;
}

}  // namespace rm::gfx
