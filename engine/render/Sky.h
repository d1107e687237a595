// Procedural sky cubemaps: clear day with a sun, dusk, overcast or storm clouds, night with stars.
#pragma once

#include <cstdint>

#include "engine/render/Image.h"

namespace rm::gfx::sky {

struct DaySky {
  Color zenith{0.18f, 0.42f, 0.85f, 1};
  Color horizon{0.72f, 0.84f, 0.95f, 1};
  Color ground{0.36f, 0.35f, 0.33f, 1};
  Vec3 sunDirection{0.35f, 0.55f, 0.75f};  // towards the sun
  Color sun{1.0f, 0.95f, 0.82f, 1};
  float sunSize = 2.5f;  // angular radius of the disc, degrees
};

CubeImage day(const DaySky& look = {}, int size = 128);
// A low orange sun in the west under a violet zenith, with a few lit streaks of cloud.
CubeImage dusk(int size = 128, uint32_t seed = 5);
// Grey cloud cover; `storm` makes it darker, lower and streakier.
CubeImage overcast(bool storm, int size = 128, uint32_t seed = 3);
CubeImage night(int size = 128, uint32_t seed = 11);
CubeImage solid(Color c, int size = 8);

}  // namespace rm::gfx::sky
