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
  Count
};

struct IconAtlas {
  Image image;
  int cell = 0;
  int columns = 0;
  // Texture rect of an icon (v = 0 at the atlas bottom, as uploaded).
  Rect uv(Icon icon) const;
};

IconAtlas buildIconAtlas(int cell = 64);

}  // namespace rm::gfx
