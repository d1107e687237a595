/*
 * Makes the shared applier's fields and operation available to scene data here.
 */
#include "garage/bodytexturechanger1.h"

RM_COMPONENT(bodytexturechanger1) { describeTextureApplier(t); }
