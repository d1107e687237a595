/*
 * Exposes the lamp's image to scene data as spRend.
 */
#include "wheel/DotLight.h"

using namespace rm;

RM_COMPONENT(DotLight) { t.field("spRend", &DotLight::spRend); }
