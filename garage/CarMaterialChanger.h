// The lighter twin of the body-texture applier: the main texture only, following the same saved
// body choice ("CarbodyTexture0"). The cars use it for their trim, so stripes and decals go with
// the chosen body.
#pragma once

#include "garage/TextureApplier.h"

class CarMaterialChanger : public TextureApplier {
 protected:
  const char* key() const override { return "CarbodyTexture0"; }
  bool setsEmission() const override { return false; }
};
