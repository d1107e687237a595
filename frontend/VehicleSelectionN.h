// The vehicle screen's hand-over: in a mission, the index of the player's vehicle.
#pragma once

#include "platform/Game.h"

class VehicleSelectionN : public rm::Behaviour {
 public:
  static int _index;
  static rm::Ref<VehicleSelectionN> instance;

  void onStart() override { instance = this; }
};
