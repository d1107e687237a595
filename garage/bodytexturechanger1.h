// The body texture of a car: its main and emission textures, saved under "CarbodyTexture0".
#pragma once

#include "garage/TextureApplier.h"

class bodytexturechanger1 : public TextureApplier {
 protected:
  const char* key() const override { return "CarbodyTexture0"; }
};
