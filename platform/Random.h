// Seeded random numbers. The generator and the range mapping are our own, so a seed gives the
// same sequence on every platform and standard library.
#pragma once

#include <cstdint>

#include "platform/Math.h"

namespace rm {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { setSeed(seed); }
  void setSeed(uint64_t seed);
  // Integer in [minInclusive, maxExclusive); returns min when the range is empty.
  int range(int minInclusive, int maxExclusive);
  // Float in [minInclusive, maxInclusive].
  float range(float minInclusive, float maxInclusive);
  float value();  // [0, 1]
  Vec3 insideUnitSphere();
  Vec2 insideUnitCircle();

 private:
  uint64_t next();
  uint64_t state_[2] = {0, 0};
};

}  // namespace rm
