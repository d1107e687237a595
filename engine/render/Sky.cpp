/*
 * Paints procedural sky cube maps on the CPU, one function per kind of sky. Each hands a shading
 * function to build(), which calls it with the direction of every texel on the six faces, so a
 * colour depends on direction alone and the faces meet without seams. Clouds come from fbm(),
 * which sums noise3(), which in turn blends hash3() values at lattice corners; stars read hash3()
 * directly. Nothing is kept between calls, so equal arguments give an equal sky.
 */
#include "engine/render/Sky.h"

#include <cmath>
#include <functional>

namespace rm::gfx::sky {

namespace {

CubeImage build(int size, const std::function<Color(Vec3)>& shade) {
  CubeImage cube;
  cube.size = size;
  for (int f = 0; f < 6; ++f) {
    cube.faces[f] = Image(size, size);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) cube.faces[f].at(x, y) = toRgba8(shade(cubeDirection(f, x, y, size)));
  }
  return cube;
}

// Unsigned arithmetic makes the overflow wrap and gives negative cells a defined value. The low 24
// bits divided by 2^24 - 1 give 0 to 1, both ends included.
float hash3(int x, int y, int z, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
               static_cast<uint32_t>(z) * 83492791u ^ seed * 2654435761u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return ((h ^ (h >> 16)) & 0xFFFFFF) / 16777215.0f;
}

// Smooth 3D value noise sampled on the direction, so clouds have no seams between faces.
float noise3(Vec3 p, uint32_t seed) {
  // floor, not a plain cast, which rounds towards zero: -0.3 must fall in cell -1 with fraction
  // 0.7, or the noise would break at the axes.
  const int x0 = static_cast<int>(std::floor(p.x)), y0 = static_cast<int>(std::floor(p.y)),
            z0 = static_cast<int>(std::floor(p.z));
  const float fx = smoothStep01(p.x - x0), fy = smoothStep01(p.y - y0), fz = smoothStep01(p.z - z0);
  float v[2][2][2];
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      for (int k = 0; k < 2; ++k) v[i][j][k] = hash3(x0 + i, y0 + j, z0 + k, seed);
  auto L = [](float a, float b, float t) { return a + (b - a) * t; };
  return L(L(L(v[0][0][0], v[1][0][0], fx), L(v[0][1][0], v[1][1][0], fx), fy),
           L(L(v[0][0][1], v[1][0][1], fx), L(v[0][1][1], v[1][1][1], fx), fy), fz);
}

// Four octaves, each about twice as fine and half as strong. The weights 0.5 + 0.25 + 0.125 +
// 0.0625 make 0.9375, so the division brings the sum back to 0..1.
float fbm(Vec3 p, uint32_t seed) {
  float s = 0, a = 0.5f;
  for (int o = 0; o < 4; ++o) {
    s += a * noise3(p, seed + o);
    p = p * 2.03f;
    a *= 0.5f;
  }
  return s / 0.9375f;
}

Color mix(Color a, Color b, float t) { return Color::lerp(a, b, t); }

}  // namespace

CubeImage day(const DaySky& look, int size) {
  const Vec3 sunDir = look.sunDirection.normalized();
  // sunSize is in degrees from the disc's centre to its edge; comparing cosines spares an acos per
  // texel.
  const float cosDisc = std::cos(look.sunSize * kDeg2Rad);
  return build(size, [&](Vec3 d) {
    // The split at the horizon also keeps a negative base out of the fractional power, which would
    // give NaN. Below it the ground colour is complete at d.y = -1/6.
    Color c = d.y >= 0 ? mix(look.horizon, look.zenith, std::pow(d.y, 0.6f))
                       : mix(look.horizon, look.ground, std::min(1.0f, -d.y * 6.0f));
    const float cosSun = Vec3::dot(d, sunDir);
    // Without the clamp the even power would raise a second glow opposite the sun. Ten degrees off
    // the centre about 0.23 of the sun's colour is added.
    const float glow = std::pow(std::max(0.0f, cosSun), 64.0f) * 0.6f;
    c = c + look.sun * glow;
    if (cosSun > cosDisc) c = look.sun;
    c.a = 1;
    return c;
  });
}

CubeImage dusk(int size, uint32_t seed) {
  const Color zenith{0.16f, 0.18f, 0.38f}, horizon{0.98f, 0.58f, 0.32f}, ground{0.22f, 0.17f, 0.16f};
  const Color sun{1.0f, 0.78f, 0.45f}, cloudLit{0.95f, 0.52f, 0.40f}, cloudDark{0.30f, 0.24f, 0.34f};
  const Vec3 sunDir = Vec3{-0.8f, 0.07f, 0.6f}.normalized();
  const float cosDisc = std::cos(3.0f * kDeg2Rad);
  return build(size, [&](Vec3 d) {
    if (d.y < 0) {
      Color below = mix(horizon * 0.6f, ground, std::min(1.0f, -d.y * 6.0f));
      below.a = 1;
      return below;
    }
    const float cosSun = Vec3::dot(d, sunDir);
    // The warm band is widest towards the sun.
    const float warm = std::pow(1.0f - d.y, 3.0f + 3.0f * (1.0f - std::max(0.0f, cosSun)));
    // At d.y = 0.2, warm is 0.8^3 = 0.51 towards the sun but 0.8^6 = 0.26 at right angles to it or
    // beyond.
    Color c = mix(zenith, horizon, warm);
    // The floor keeps the division below finite at the horizon.
    const float h = std::max(d.y, 0.06f);
    // Noise runs 3.75 times faster along Z than along X, which draws the clouds out into streaks
    // along X.
    const float n = fbm(Vec3{d.x / h * 0.8f, 2.0f, d.z / h * 3.0f}, seed);
    // Cloud starts at n = 0.55 and is full at 0.8; the second factor fades it out towards the
    // horizon, where the floor on h distorts the projection.
    const float cover = smoothStep01((n - 0.55f) * 4.0f) * std::min(1.0f, d.y * 6.0f);
    c = mix(c, mix(cloudDark, cloudLit, std::max(0.0f, cosSun) * 0.8f + 0.2f * warm), cover * 0.7f);
    c = c + sun * (std::pow(std::max(0.0f, cosSun), 24.0f) * 0.5f);
    if (cosSun > cosDisc) c = sun;
    c.a = 1;
    return c;
  });
}

CubeImage overcast(bool storm, int size, uint32_t seed) {
  const Color top = storm ? Color{0.22f, 0.24f, 0.27f} : Color{0.62f, 0.65f, 0.68f};
  const Color low = storm ? Color{0.36f, 0.37f, 0.38f} : Color{0.80f, 0.81f, 0.82f};
  const Color dark = storm ? Color{0.10f, 0.11f, 0.13f} : Color{0.48f, 0.50f, 0.53f};
  const Color ground = storm ? Color{0.14f, 0.14f, 0.14f} : Color{0.40f, 0.40f, 0.39f};
  return build(size, [&](Vec3 d) {
    if (d.y < 0) return mix(low, ground, std::min(1.0f, -d.y * 5.0f));
    // Project onto a cloud layer so clouds shrink towards the horizon.
    const float h = std::max(d.y, 0.08f);
    // Halving the Z scale makes storm clouds twice as long that way, and the differing middle
    // coordinate takes another slice of the noise.
    const Vec3 p{d.x / h * 1.5f, storm ? 3.0f : 1.0f, d.z / h * 1.5f * (storm ? 0.5f : 1.0f)};
    const float n = fbm(p, seed);
    Color base = mix(low, top, std::pow(d.y, 0.5f));
    const float cover = smoothStep01((n - 0.35f) * 2.5f);
    Color c = mix(base, dark, cover * (storm ? 0.9f : 0.5f) * std::min(1.0f, d.y * 4.0f));
    c.a = 1;
    return c;
  });
}

CubeImage night(int size, uint32_t seed) {
  const Color zenith{0.01f, 0.015f, 0.05f}, horizon{0.05f, 0.07f, 0.14f}, ground{0.02f, 0.02f, 0.03f};
  return build(size, [&](Vec3 d) {
    if (d.y < 0) return mix(horizon, ground, std::min(1.0f, -d.y * 6.0f));
    Color c = mix(horizon, zenith, std::pow(d.y, 0.5f));
    // Stars: one candidate per cell of a fine direction grid, kept when its hash is rare.
    const float cells = size * 0.9f;
    const Vec3 p = d * cells;
    const int cx = static_cast<int>(std::floor(p.x)), cy = static_cast<int>(std::floor(p.y)),
              cz = static_cast<int>(std::floor(p.z));
    const float h = hash3(cx, cy, cz, seed);
    // Roughly 1.5% of cells pass, and the excess over the threshold sets the brightness: h = 0.997
    // gives b = 0.8 and a factor of 0.88.
    if (h > 0.985f && d.y > 0.05f) {
      const float b = (h - 0.985f) / 0.015f;
      c = c + Color{0.6f, 0.6f, 0.7f} * (0.4f + 0.6f * b);
    }
    c.a = 1;
    return c;
  });
}

CubeImage solid(Color c, int size) {
  return build(size, [&](Vec3) { return c; });
}

}  // namespace rm::gfx::sky
