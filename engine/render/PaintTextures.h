// Textures and pictures of the garage's parts, generated from their names so that scene data can
// ask for a new paint without new code:
//   "paint/PATTERN/RRGGBB/RRGGBB"  a car body: base colour, then accent (solid, stripes, twotone,
//                                  flames, camo, checker, carbon, dots, zigzag)
//   "tread/PATTERN/RRGGBB"         a tyre: rubber colour (blocks, zigzag, chevron, slick)
//   "part/rim/N", "part/front/N", "part/back/N", "part/truckrim/N"
//                                  the shop's picture of rim, bumper or truck rim N
// Bodies map u along the car and v up its side (the extrusions' side faces), tyres u round the tread.
#pragma once

#include <string>

#include "engine/render/Image.h"

namespace rm::gfx::texture {

// The image for a generated garage name; empty when `name` is not one (or is malformed).
Image garage(const std::string& name);

}  // namespace rm::gfx::texture
