// The front bumper of one car: shows the variant saved under "frontbumber", the front-bumper
// page's own key, and changes it on the garage's call. An index outside the variants hides them all.
#pragma once

#include "platform/Game.h"

class FrontBumper : public rm::Behaviour {
 public:
  // Variant i of the car's front bumper; entries may be empty.
  rm::Array<rm::Ref<rm::GameObject>> bumbers;

  void onStart() override;
  void SetBumper(int index);
};
