#include "frontend/FreeRoam.h"

#include "frontend/VehicleSelectionN.h"
#include "mission/Show.h"

using namespace rm;

RM_COMPONENT(FreeRoam) {
  t.field("vehicles", &FreeRoam::vehicles);
  t.field("camera", &FreeRoam::camera);
  t.field("pausePanel", &FreeRoam::pausePanel);
  t.field("drivingControls", &FreeRoam::drivingControls);
  t.field("steering", &FreeRoam::steering);
  t.op("Pause", &FreeRoam::Pause);
  t.op("Resume", &FreeRoam::Resume);
  t.op("Home", &FreeRoam::Home);
}

int FreeRoam::chosenVehicle(const Store& store, int count) {
  const int i = VehicleSelectionN::_index;
  if (i > 0 && i < count && store.getInt(indexedKey("Vehicle", i), 0) == 1) return i;
  return 0;
}

void FreeRoam::onStart() {
  time().setTimeScale(1.0f);
  const int chosen = chosenVehicle(store(), vehicles.length());
  // A vehicle that cannot drive here (the boat, the helicopter) may share the first one's slot, so
  // everything goes off before the chosen one comes on.
  for (auto& v : vehicles) v->setActive(false);
  vehicles[chosen]->setActive(true);
  auto* car = vehicles[chosen]->getComponent<VehicleController>();
  services().vehicles().registerPlayerVehicle(car);
  // Free roam has no start-up ritual: the engine is running when the map opens.
  if (car) car->startEngine();
  if (camera) camera->setTarget(car);
  // The same key the missions read, so the map drives as the last mission did.
  static const ControlType schemes[3] = {ControlType::SteeringWheel, ControlType::TouchButtons,
                                         ControlType::Tilt};
  int scheme = store().getInt("MobileController", 0);
  if (scheme < 0 || scheme > 2) scheme = 0;
  services().vehicles().setControlType(schemes[scheme]);
  for (int i = 0; i < steering.length(); ++i) steering[i]->setActive(i == scheme);
  hide(pausePanel);
}

void FreeRoam::onFrame() {
  if (!input().keyDown("Escape")) return;
  if (pausePanel->activeSelf())
    Resume();
  else
    Pause();
}

void FreeRoam::Pause() {
  show(pausePanel);
  if (drivingControls) hide(drivingControls);
  time().setTimeScale(0.0f);
}

void FreeRoam::Resume() {
  hide(pausePanel);
  if (drivingControls) show(drivingControls);
  time().setTimeScale(1.0f);
}

void FreeRoam::Home() {
  time().setTimeScale(1.0f);
  services().vehicles().registerPlayerVehicle(nullptr);
  scenes().load("MainMenu");
}
