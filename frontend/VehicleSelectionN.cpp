/*
 * Left and Right step a shared index around the vehicle list, and Buy and BuyAd change what is
 * owned. They all end in SetVehicle, which redraws the screen from the saved store. Ownership and
 * coins live only in that store, so a change has to be written there before SetVehicle runs. The
 * price and card lists are read with the vehicle index and must be at least as long as the vehicle
 * list.
 */
#include "frontend/VehicleSelectionN.h"

#include "mission/Show.h"

using namespace rm;

int VehicleSelectionN::_index = 0;
Ref<VehicleSelectionN> VehicleSelectionN::instance;

RM_COMPONENT(VehicleSelectionN) {
  t.field("Panel", &VehicleSelectionN::Panel);
  t.field("Vehicle", &VehicleSelectionN::Vehicle);
  t.field("Spec", &VehicleSelectionN::Spec);
  t.field("VehiclePrice", &VehicleSelectionN::VehiclePrice);
  t.field("buyButton", &VehicleSelectionN::buyButton);
  t.field("selectButton", &VehicleSelectionN::selectButton);
  t.field("BUYAD", &VehicleSelectionN::BUYAD);
  t.field("totalCoins", &VehicleSelectionN::totalCoins);
  t.field("price", &VehicleSelectionN::price);
  t.op("Left", &VehicleSelectionN::Left);
  t.op("Right", &VehicleSelectionN::Right);
  t.op("Buy", &VehicleSelectionN::Buy);
  t.op("BuyAd", &VehicleSelectionN::BuyAd);
  t.op("Ok", &VehicleSelectionN::Ok);
  t.op("Back", &VehicleSelectionN::Back);
  t.op("SetVehicle", &VehicleSelectionN::SetVehicle);
  t.op("DisableAllVehicles", &VehicleSelectionN::DisableAllVehicles);
  t.op("Rewarrrdd", &VehicleSelectionN::Rewarrrdd);
  t.op("rewardedad", &VehicleSelectionN::rewardedad);
}

void VehicleSelectionN::onStart() {
  instance = this;
  time().setTimeScale(1.0f);
  // The index is static and outlives the screen, so without this the screen would open on the last
  // vehicle used.
  _index = 0;
  device().setSleepTimeout(-1);
  // Written before SetVehicle reads ownership, so the first vehicle shows as owned even on an
  // empty store.
  store().setInt("Vehicle0", 1);
  SetVehicle();
}

// Rereads the store each frame, so a balance changed elsewhere shows up without a call to this
// screen.
void VehicleSelectionN::onFrame() { totalCoins->text = std::to_string(store().getInt("TotalCash", 0)); }

// A missing entry reads as 0, so a vehicle counts as not owned until a 1 is saved.
bool VehicleSelectionN::owned() const { return store().getInt(indexedKey("Vehicle", _index), 0) == 1; }

void VehicleSelectionN::Left() {
  // Wraps at the start: with five vehicles, index 0 goes to 4.
  _index = _index <= 0 ? Vehicle.length() - 1 : _index - 1;
  SetVehicle();
}

void VehicleSelectionN::Right() {
  // Wraps at the end: with five vehicles, index 4 goes to 0.
  _index = _index < Vehicle.length() - 1 ? _index + 1 : 0;
  SetVehicle();
}

void VehicleSelectionN::Buy() {
  // A press on a vehicle already owned charges nothing.
  if (!owned()) {
    const int balance = store().getInt("TotalCash", 0);
    const int cost = VehiclePrice[_index];
    // An exact match is enough: a balance of 500 buys a vehicle costing 500 and leaves 0.
    if (balance < cost) {
      show(Panel[0]);
    } else {
      store().setInt("TotalCash", balance - cost);
      store().setInt(indexedKey("Vehicle", _index), 1);
      show(Panel[1]);
    }
  }
  // Closes whichever notice was raised; the redraw below does not wait for it.
  startSequence(closeNotices());
  SetVehicle();
}

Sequence VehicleSelectionN::closeNotices() {
  co_await waitSeconds(0.5f);
  Ok();
}

void VehicleSelectionN::BuyAd() {
  store().setInt(indexedKey("Vehicle", _index), 1);
  SetVehicle();
}

void VehicleSelectionN::Ok() {
  hide(Panel[0]);
  hide(Panel[1]);
}

void VehicleSelectionN::Back() { scenes().load("MainMenu"); }

void VehicleSelectionN::SetVehicle() {
  if (owned()) {
    price->text = "0";
    hide(buyButton);
    hide(BUYAD);
    show(selectButton);
  } else {
    price->text = std::to_string(VehiclePrice[_index]);
    show(buyButton);
    show(BUYAD);
    hide(selectButton);
  }
  totalCoins->text = std::to_string(store().getInt("TotalCash", 0));
  // Everything is hidden first, so one vehicle and one card remain whichever pair was showing
  // before.
  DisableAllVehicles();
  show(Vehicle[_index]);
  show(Spec[_index]);
}

void VehicleSelectionN::DisableAllVehicles() {
  for (int i = 0; i < Vehicle.length(); ++i) {
    hide(Vehicle[i]);
    hide(Spec[i]);
  }
}

void VehicleSelectionN::Rewarrrdd() { log().info("garage"); }
void VehicleSelectionN::rewardedad() {}
