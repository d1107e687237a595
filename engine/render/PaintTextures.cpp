/*
 * Draws small images in code from a name split at its slashes. The first field picks the family
 * and the rest give pattern, colours or number; a name that fits nowhere yields an empty image.
 * Car bodies and tyres are mostly computed as a colour per (u, v) point, while shop pictures are
 * built by stacking shapes on a transparent canvas, so there the order of the drawing calls
 * decides what covers what. Both ways average four samples a pixel to smooth edges.
 */
#include "engine/render/PaintTextures.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace rm::gfx::texture {

namespace {

// Empty fields are kept, so "a//b" gives three entries, and an empty string gives one empty entry.
// Callers can therefore read the first element without a size check.
std::vector<std::string> split(const std::string& s) {
  std::vector<std::string> out(1);
  for (char c : s) {
    if (c == '/')
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

bool hexColour(const std::string& s, Color& c) {
  unsigned r = 0, g = 0, b = 0;
  // The length is tested first because sscanf alone would accept trailing characters. `c` is
  // written only on success: "ff8000" becomes (1, 0.502, 0, 1).
  if (s.size() != 6 || std::sscanf(s.c_str(), "%02x%02x%02x", &r, &g, &b) != 3) return false;
  c = {r / 255.0f, g / 255.0f, b / 255.0f, 1};
  return true;
}

float fract(float v) { return v - std::floor(v); }

// Darker or lighter, still opaque.
Color shade(Color c, float s) { return {c.r * s, c.g * s, c.b * s, c.a}; }

// Fills an image from a function of (u, v), v = 0 at the bottom, sampled 2x2 per pixel so edges
// of the patterns stay smooth.
Image paintUv(int size, const std::function<Color(float, float)>& f) {
  Image img(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      Color sum{0, 0, 0, 0};
      for (int s = 0; s < 4; ++s) {
        // The four samples sit a quarter and three quarters of the way across the pixel on each
        // axis: with size 128, pixel 0 is sampled at 0.25/128 and 0.75/128. Rows count down from
        // the top, hence the flip for v.
        const float u = (x + 0.25f + 0.5f * (s & 1)) / size;
        const float v = 1.0f - (y + 0.25f + 0.5f * (s >> 1)) / size;
        sum = sum + f(u, v);
      }
      img.at(x, y) = toRgba8(sum * 0.25f);
    }
  return img;
}

Image body(const std::string& pattern, Color base, Color accent) {
  const int n = 256;
  if (pattern == "solid") return solid(base, 4);
  if (pattern == "stripes")
    // Two racing stripes: along the roof and bonnet, and at waist height on the sides.
    return paintUv(n, [&](float, float v) {
      const bool stripe = (v > 0.41f && v < 0.47f) || (v > 0.53f && v < 0.59f);
      return stripe ? accent : base;
    });
  // Accent below 0.42, a thin white dividing line up to 0.45, base above it.
  if (pattern == "twotone")
    return paintUv(n,
                   [&](float, float v) { return v < 0.42f ? accent : (v < 0.45f ? Color::white() : base); });
  if (pattern == "flames") {
    const Color hot{1.0f, 0.85f, 0.2f, 1};
    return paintUv(n, [&](float u, float v) {
      // Tongues licking back from the front (u = 1), each with a hotter core.
      const float wave = std::pow(std::fabs(std::sin(v * 3.14159f * 5.0f)), 0.7f);
      // `wave` falls to zero at every multiple of 0.2 in v, and there the edge drops to about
      // 0.42, so a tongue reaches furthest back; between them it climbs to about 0.72. The last
      // term, at most 0.05 either way, keeps the tongues from being identical.
      const float edge = 0.42f + 0.3f * wave + 0.05f * std::sin(v * 41.0f);
      if (u < edge) return base;
      return u > edge + 0.12f ? hot : accent;
    });
  }
  if (pattern == "camo") {
    // Two noise images with different settings place the patches independently. The second is
    // tested last, so its darkened mid tone covers base and accent alike.
    const Image a = noise({0, 0, 0, 1}, Color::white(), n, 40.0f, 11);
    const Image b = noise({0, 0, 0, 1}, Color::white(), n, 24.0f, 23);
    const Color mid = shade(Color::lerp(base, accent, 0.5f), 0.8f);
    Image img(n, n);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        const float p = a.at(x, y).r / 255.0f, q = b.at(x, y).r / 255.0f;
        Color c = p > 0.55f ? accent : base;
        if (q > 0.62f) c = mid;
        img.at(x, y) = toRgba8(c);
      }
    return img;
  }
  if (pattern == "checker")
    return paintUv(n, [&](float u, float v) {
      // Sixteen cells each way. Neighbours differ by one in cx + cy, so their parity and colour
      // alternate; the cell at (0, 0) is base.
      const int cx = static_cast<int>(u * 16), cy = static_cast<int>(v * 16);
      return ((cx + cy) & 1) ? accent : base;
    });
  if (pattern == "carbon")
    return paintUv(n, [&](float u, float v) {
      // A twill weave: alternating diagonal tows, each shaded across its width.
      const float a = fract(u * 24 + v * 24), b = fract(u * 24 - v * 24);
      // The parity of the cell chooses which diagonal the shading follows. The sine rises from 0
      // to 1 and back across a tow, so the blend runs from 0.35 to 0.85 and never reaches either
      // pure colour.
      const bool warp = (static_cast<int>(u * 24) + static_cast<int>(v * 24)) & 1;
      const float t = warp ? a : b;
      return Color::lerp(base, accent, 0.35f + 0.5f * std::sin(t * 3.14159f));
    });
  if (pattern == "dots")
    return paintUv(n, [&](float u, float v) {
      // Ten cells each way, with every odd column shifted by half a cell so the dots are
      // staggered. The limit 0.09 is a squared radius: 0.3 of a cell.
      const float du = fract(u * 10) - 0.5f,
                  dv = fract(v * 10 + 0.5f * (static_cast<int>(u * 10) & 1)) - 0.5f;
      return du * du + dv * dv < 0.09f ? accent : base;
    });
  if (pattern == "zigzag")
    return paintUv(n, [&](float u, float v) {
      // `z` swings between 0 and 0.08 eight times along u. Subtracting it from v lifts both bands
      // by that much, so the lower one moves between 0.36..0.44 and 0.44..0.52.
      const float z = std::fabs(fract(u * 8) - 0.5f) * 0.16f;
      const float w = v - z;
      return (w > 0.36f && w < 0.44f) || (w > 0.52f && w < 0.56f) ? accent : base;
    });
  return {};
}

Image tread(const std::string& pattern, Color rubber) {
  const int n = 128;
  const Color groove = shade(rubber, 0.35f), shine = Color::lerp(rubber, Color::white(), 0.12f);
  // `cut` answers whether a point lies in a groove. Capturing by reference is sound because
  // paintUv calls the function before it returns.
  auto with = [&](const std::function<bool(float, float)>& cut) {
    return paintUv(n, [&](float u, float v) { return cut(u, v) ? groove : rubber; });
  };
  if (pattern == "blocks")
    return with([](float u, float v) {
      // Odd columns are shifted by half a block. The column count is even, so the alternation also
      // holds where u = 1 meets u = 0 round the tyre; an odd count would put two equal columns
      // side by side there.
      const float bu = fract(u * 24), bv = fract(v * 4 + (static_cast<int>(u * 24) & 1) * 0.5f);
      return bu < 0.18f || bv < 0.12f;
    });
  if (pattern == "zigzag")
    return with([](float u, float v) {
      // The offset runs from 0 to 0.1 and bends three grooves that go round the tyre. Whole
      // repeats along u (20 here, 18 for the chevrons) make the ends join.
      const float z = std::fabs(fract(u * 20) - 0.5f) * 0.2f;
      return std::fabs(fract(v * 3 + z) - 0.5f) < 0.08f;
    });
  // The distance from the centre line is the same on both sides, so the slanted grooves mirror
  // each other and meet in a point at v = 0.5.
  if (pattern == "chevron")
    return with([](float u, float v) { return fract(u * 18 + std::fabs(v - 0.5f) * 1.6f) < 0.3f; });
  if (pattern == "slick")
    return paintUv(n, [&](float, float v) { return std::fabs(v - 0.5f) < 0.015f ? shine : rubber; });
  return {};
}

// ---- the shop's pictures: drawn on a transparent square, 128 pixels ----

struct Canvas {
  Image img{128, 128, Rgba8{0, 0, 0, 0}};
  // Paints `c` where `inside(x, y)` holds, x and y in -1..1 (y up), 4 samples a pixel.
  void fill(Color c, const std::function<bool(float, float)>& inside) {
    // Each call composites over what is already there, so later shapes cover earlier ones.
    for (int py = 0; py < 128; ++py)
      for (int px = 0; px < 128; ++px) {
        int hits = 0;
        for (int s = 0; s < 4; ++s) {
          const float x = (px + 0.25f + 0.5f * (s & 1)) / 64.0f - 1.0f;
          const float y = 1.0f - (py + 0.25f + 0.5f * (s >> 1)) / 64.0f;
          hits += inside(x, y);
        }
        if (!hits) continue;
        const float a = hits / 4.0f;
        const Color under = toColor(img.at(px, py));
        // Opacity comes from coverage alone; the alpha of `c` is not used. Dividing by the
        // resulting alpha keeps the stored colour unpremultiplied: two hits of four on an empty
        // pixel give alpha 0.5 and the full colour of `c`, not a darkened one.
        const float outA = a + under.a * (1 - a);
        Color out = (c * a + under * (under.a * (1 - a))) * (1.0f / std::max(outA, 1e-4f));
        out.a = outA;
        img.at(px, py) = toRgba8(out);
      }
  }
  // An inner radius of 0 gives a filled disc.
  void ring(Color c, float r0, float r1) {
    fill(c, [=](float x, float y) {
      const float d = std::sqrt(x * x + y * y);
      return d >= r0 && d <= r1;
    });
  }
  // Spokes from the centre out to `r`, `count` of them, each `w` wide, the first at angle `a0`.
  void spokes(Color c, int count, float r, float w, float a0 = 1.5708f) {
    for (int k = 0; k < count; ++k) {
      const float a = a0 + 6.28318f * k / count, dx = std::cos(a), dy = std::sin(a);
      fill(c, [=](float x, float y) {
        // `along` is the distance out from the centre in the spoke's direction and `across` the
        // distance to its side. Requiring `along` to be positive stops the spoke from also
        // appearing opposite.
        const float along = x * dx + y * dy, across = -x * dy + y * dx;
        return along > 0 && along < r && std::fabs(across) < w * 0.5f;
      });
    }
  }
  void box(Color c, float x0, float y0, float x1, float y1) {
    fill(c, [=](float x, float y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; });
  }
};

const Color kTyre{0.12f, 0.12f, 0.13f, 1}, kSteel{0.62f, 0.65f, 0.69f, 1}, kChrome{0.86f, 0.88f, 0.92f, 1},
    kGold{0.9f, 0.72f, 0.25f, 1}, kBlack{0.1f, 0.1f, 0.11f, 1}, kRed{0.8f, 0.1f, 0.1f, 1},
    kDark{0.28f, 0.29f, 0.31f, 1}, kGrey{0.42f, 0.44f, 0.47f, 1}, kBody{0.93f, 0.93f, 0.93f, 1};

// The rims as the wheel models build them, seen from the side.
Image rimPicture(int n, bool truck) {
  Canvas k;
  k.ring(kTyre, 0.0f, 0.95f);
  if (truck) {
    const Color face[] = {kSteel, kDark, kChrome};
    // The face colour wraps round but the details below do not: number 3 is a steel disc with only
    // the hub.
    k.ring(face[n % 3], 0.0f, 0.62f);
    if (n == 0)
      for (int i = 0; i < 6; ++i) {
        const float a = 6.28318f * i / 6;
        k.fill(kDark, [=](float x, float y) {
          const float dx = x - 0.4f * std::cos(a), dy = y - 0.4f * std::sin(a);
          return dx * dx + dy * dy < 0.004f;
        });
      }
    if (n == 1) k.spokes(kSteel, 6, 0.58f, 0.14f);
    if (n == 2) k.ring(kSteel, 0.42f, 0.5f);
    // The hub goes on last to cover the inner ends of the spokes.
    k.ring(kBlack, 0.0f, 0.14f);
    return k.img;
  }
  switch (n) {
    case 0:
      k.ring(kSteel, 0.0f, 0.66f);
      k.spokes(kDark, 4, 0.58f, 0.12f, 0.0f);
      break;
    case 1:
      k.ring(kDark, 0.0f, 0.66f);
      k.spokes(kChrome, 5, 0.58f, 0.16f);
      break;
    case 2:
      k.ring(kGold, 0.0f, 0.66f);
      k.spokes(kBlack, 8, 0.6f, 0.07f, 0.0f);
      break;
    case 3:
      k.ring(kChrome, 0.0f, 0.66f);
      for (int i = 0; i < 5; ++i) {
        const float a = 6.28318f * i / 5;
        k.fill(kDark, [=](float x, float y) {
          const float dx = x - 0.4f * std::cos(a), dy = y - 0.4f * std::sin(a);
          return dx * dx + dy * dy < 0.012f;
        });
      }
      break;
    case 4:
      k.ring(kBlack, 0.0f, 0.66f);
      k.spokes(kGrey, 3, 0.6f, 0.3f);
      break;
    // Number 5 and everything above it share this rim. The start angle 0.785, an eighth of a turn,
    // sets the four spokes diagonally, unlike the upright cross of number 0.
    default:
      k.ring(kRed, 0.0f, 0.66f);
      k.spokes(kBlack, 4, 0.6f, 0.1f, 0.785f);
      k.ring(kBlack, 0.3f, 0.36f);
      break;
  }
  k.ring(kDark, 0.0f, 0.14f);
  return k.img;
}

// A bumper seen from the front (front = true) or behind, over a strip of the car's body.
Image bumperPicture(int n, bool front) {
  Canvas k;
  // Body first, then lamps, then bumper, so that bars reaching up overlap the lamps and the panel.
  k.box(kBody, -0.9f, 0.05f, 0.9f, 0.75f);
  if (front) {
    k.box(kChrome, -0.7f, 0.35f, -0.42f, 0.55f);  // lamps
    k.box(kChrome, 0.42f, 0.35f, 0.7f, 0.55f);
  } else {
    k.box(kRed, -0.78f, 0.3f, -0.62f, 0.62f);
    k.box(kRed, 0.62f, 0.3f, 0.78f, 0.62f);
  }
  switch (n) {
    case 0:
      k.box(kBlack, -0.92f, -0.2f, 0.92f, 0.05f);
      break;
    case 1:
      if (front) {
        // A bull bar: two uprights and two rails.
        k.box(kSteel, -0.55f, -0.35f, -0.45f, 0.6f);
        k.box(kSteel, 0.45f, -0.35f, 0.55f, 0.6f);
        k.box(kSteel, -0.7f, 0.5f, 0.7f, 0.6f);
        k.box(kSteel, -0.95f, -0.2f, 0.95f, -0.08f);
      } else {
        k.box(kSteel, -0.95f, -0.3f, 0.95f, 0.05f);  // a step
        // Nine slats 0.05 wide, 0.2 apart: the first spans -0.85..-0.8 and the last 0.75..0.8.
        for (int i = 0; i < 9; ++i) k.box(kDark, -0.85f + i * 0.2f, -0.2f, -0.8f + i * 0.2f, -0.05f);
      }
      break;
    case 2:
      if (front) {
        k.box(kRed, -0.95f, -0.15f, 0.95f, 0.08f);  // a sport lip with a splitter
        k.box(kBlack, -0.85f, -0.28f, 0.85f, -0.15f);
      } else {
        k.box(kBlack, -0.92f, -0.15f, 0.92f, 0.05f);  // a tow bar and ball
        k.box(kSteel, -0.06f, -0.45f, 0.06f, -0.15f);
        k.fill(kChrome, [](float x, float y) { return x * x + (y + 0.5f) * (y + 0.5f) < 0.012f; });
      }
      break;
    // Numbers from 3 up share this bumper.
    default:
      if (front) {
        k.box(kBlack, -0.95f, -0.35f, 0.95f, 0.1f);  // a push bar with rubber blocks
        k.box(kDark, -0.6f, -0.3f, -0.3f, 0.05f);
        k.box(kDark, 0.3f, -0.3f, 0.6f, 0.05f);
      } else {
        k.box(kBlack, -0.92f, -0.3f, 0.92f, 0.05f);  // a diffuser with fins
        for (int i = 0; i < 5; ++i) k.box(kDark, -0.5f + i * 0.25f, -0.42f, -0.45f + i * 0.25f, -0.05f);
      }
      break;
  }
  return k.img;
}

// Takes one or two decimal digits, so the result is 0 to 99 and cannot overflow; "07" reads as 7.
// `n` may already be changed when this returns false.
bool index(const std::string& s, int& n) {
  if (s.empty() || s.size() > 2) return false;
  n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  return true;
}

}  // namespace

Image garage(const std::string& name) {
  const std::vector<std::string> p = split(name);
  Color a, b;
  int n = 0;
  // The field count is tested before any later field is read, and both colours must parse before
  // anything is drawn. For "paint/dots/ffffff/000000" the fields are the family, "dots", white and
  // black.
  if (p[0] == "paint" && p.size() == 4 && hexColour(p[2], a) && hexColour(p[3], b)) return body(p[1], a, b);
  if (p[0] == "tread" && p.size() == 3 && hexColour(p[2], a)) return tread(p[1], a);
  if (p[0] == "part" && p.size() == 3 && index(p[2], n)) {
    if (p[1] == "rim") return rimPicture(n, false);
    if (p[1] == "truckrim") return rimPicture(n, true);
    if (p[1] == "front") return bumperPicture(n, true);
    if (p[1] == "back") return bumperPicture(n, false);
  }
  return {};
}

}  // namespace rm::gfx::texture
