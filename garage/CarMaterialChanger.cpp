/*
 * Registers the component with the base class's description; the behaviour comes from
 * TextureApplier.
 */
#include "garage/CarMaterialChanger.h"

RM_COMPONENT(CarMaterialChanger) { describeTextureApplier(t); }
