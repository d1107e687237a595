// A free-roam map: the player's garage vehicle on the loose with the saved control scheme, a pause
// panel (Escape or the pause button) and the way back to the menu.
#pragma once

#include "platform/Game.h"

class FreeRoam : public rm::Behaviour {
 public:
  // One per garage vehicle, in the vehicle screen's order; the shown one is driven if owned.
  rm::Array<rm::Ref<rm::GameObject>> vehicles;
  rm::Ref<rm::ChaseCamera> camera;
  rm::Ref<rm::GameObject> pausePanel;
  rm::Ref<rm::GameObject> drivingControls;
  // The on-screen steering for each scheme: [0] steering wheel, [1] touch buttons, [2] tilt (none).
  rm::Array<rm::Ref<rm::GameObject>> steering;

  void onStart() override;
  void onFrame() override;
  void Pause();
  void Resume();
  void Home();

  // The vehicle to drive: the one last shown on the vehicle screen when it is owned, else the first.
  static int chosenVehicle(const rm::Store& store, int count);
};
