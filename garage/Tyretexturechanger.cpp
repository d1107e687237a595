/*
 * Registers the shared applier's fields and operation under this component's name.
 */
#include "garage/Tyretexturechanger.h"

RM_COMPONENT(Tyretexturechanger) { describeTextureApplier(t); }
