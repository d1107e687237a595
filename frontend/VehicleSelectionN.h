// The vehicle screen: one vehicle of the garage at a time with its card and price, stepped left
// and right, bought with coins or through the ad offer. In a mission `_index` is the player's vehicle.
#pragma once

#include "platform/Game.h"

class VehicleSelectionN : public rm::Behaviour {
 public:
  static int _index;
  static rm::Ref<VehicleSelectionN> instance;

  // [0] not enough coins, [1] purchase done.
  rm::Array<rm::Ref<rm::GameObject>> Panel;
  rm::Array<rm::Ref<rm::GameObject>> Vehicle;
  rm::Array<rm::Ref<rm::GameObject>> Spec;
  rm::Array<int> VehiclePrice;
  rm::Ref<rm::GameObject> buyButton;
  rm::Ref<rm::GameObject> selectButton;
  rm::Ref<rm::GameObject> BUYAD;
  rm::Ref<rm::Text> totalCoins;
  rm::Ref<rm::Text> price;

  void onStart() override;
  void onFrame() override;

  void Left();
  void Right();
  void Buy();
  void BuyAd();
  void Ok();
  void Back();
  void SetVehicle();
  void DisableAllVehicles();
  void Rewarrrdd();
  void rewardedad();

 private:
  rm::Sequence closeNotices();
  bool owned() const;
};
