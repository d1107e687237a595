// The tyres' texture, saved under "CartyreTextureIndex", the tyre page's own key. The tyre material
// is shared, so every tyre drawn with it changes.
#pragma once

#include "garage/TextureApplier.h"

class Tyretexturechanger : public TextureApplier {
 protected:
  const char* key() const override { return "CartyreTextureIndex"; }
};
