/*
 * Copies `layerID` into the sorting order of the object's canvas, once at start.
 */
#include "wheel/SetSortOrder.h"

using namespace rm;

RM_COMPONENT(SetSortOrder) { t.field("layerID", &SetSortOrder::layerID); }

void SetSortOrder::onStart() { require<Canvas>().sortingOrder = layerID; }
