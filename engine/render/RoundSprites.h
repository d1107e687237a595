// Round UI sprites drawn at start-up: discs, rings, lamps and a pointer, for dials and the prize
// wheel. Drawn large and anti-aliased so they stay smooth when a canvas scales them up.
#pragma once

#include <string>

#include "engine/render/Image.h"

namespace rm::gfx {

// "disc", "ring", "lamp_off", "lamp_on", "pointer"; an empty image for any other name.
Image roundSprite(const std::string& name);

}  // namespace rm::gfx
