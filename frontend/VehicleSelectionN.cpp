#include "frontend/VehicleSelectionN.h"

int VehicleSelectionN::_index = 0;
rm::Ref<VehicleSelectionN> VehicleSelectionN::instance;

RM_COMPONENT(VehicleSelectionN) {}
