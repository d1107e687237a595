// The back bumper of one car: shows the variant saved under "bump" and changes it on the garage's
// call. An index outside the variants hides them all (and is still saved).
#pragma once

#include "platform/Game.h"

class BBumper : public rm::Behaviour {
 public:
  // Variant i of the car's back bumper; entries may be empty.
  rm::Array<rm::Ref<rm::GameObject>> bumbers;

  void onStart() override;
  void SetBumper(int index);
};
