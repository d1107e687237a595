// The rims of the cars: one rim set per wheeled part, all showing the rim saved under
// "SelectedRimIndex". A set with fewer rims than the index shows none and says so in the log.
#pragma once

#include "platform/Game.h"

class RIMSSELECT : public rm::Behaviour {
 public:
  struct RimSet {
    // Rim i of this set; entries may be empty.
    rm::Array<rm::Ref<rm::GameObject>> Rims;
    static void describe(rm::RecordTable<RimSet>& t) { t.field("Rims", &RimSet::Rims); }
  };
  rm::Array<RimSet> AllCarsRims;

  void onStart() override;
  void ApplySelectedRim(int rimIndex);
};
