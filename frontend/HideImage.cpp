/*
 * Binds the picture reference by name; the hiding itself happens in the header's onStart.
 */
#include "frontend/HideImage.h"

RM_COMPONENT(HideImage) { t.field("controlsImage", &HideImage::controlsImage); }
