// UI icon sprites drawn in code from distance functions: white shapes with antialiased alpha,
// tinted when drawn.
#pragma once

#include "engine/render/Image.h"

namespace rm::gfx {

enum class Icon {
  Play,
  Pause,
  Home,
  Restart,
  Music,
  Gear,
  Coin,
  Lock,
  Arrow,
  Star,
  Wheel,
  Pedal,
  Close,
  Check,
  Target,    // radar: an enemy
  Fuel,      // radar: a fuel can
  Ammo,      // radar: a cartridge
  Building,  // radar: a block of houses
  Rock,      // radar: a boulder
  Ring,      // radar: its range ring
  ViewCone,  // radar: where the player's camera looks, pointing up
  Heading,   // radar: the helicopter itself, nose up
  Count
};

struct IconAtlas {
  Image image;  // the renderer lets it go once uploaded
  int cell = 0;
  int columns = 0, rows = 0;
  // Texture rect of an icon (v = 0 at the atlas bottom, as uploaded).
  Rect uv(Icon icon) const;
};

IconAtlas buildIconAtlas(int cell = 64);

}  // namespace rm::gfx
