/*
 * Applies one rim index to every set, hiding all rims before showing the chosen one; the index is
 * read from the store but not written back.
 */
#include "garage/RIMSSELECT.h"

using namespace rm;

RM_COMPONENT(RIMSSELECT) {
  t.field("AllCarsRims", &RIMSSELECT::AllCarsRims);
  t.op("ApplySelectedRim", &RIMSSELECT::ApplySelectedRim);
}

void RIMSSELECT::onStart() { ApplySelectedRim(store().getInt("SelectedRimIndex", 0)); }

void RIMSSELECT::ApplySelectedRim(int rimIndex) {
  for (const RimSet& set : AllCarsRims) {
    for (const Ref<GameObject>& rim : set.Rims)
      if (rim) rim->setActive(false);
    // Tested per set, since lengths may differ: index 3 fits a set of five but not a set of three.
    if (rimIndex >= 0 && rimIndex < set.Rims.length()) {
      if (const Ref<GameObject>& rim = set.Rims[rimIndex]) rim->setActive(true);
    } else {
      log().warning("Rim index out of range for a car.");
    }
  }
}
