// The garage's shop pages share one design: a row of items with prices, lock marks and a
// highlight; an owned item shown is equipped at once and its index saved under the page's
// selection key; an item not owned is bought with coins after the purchase notice, or granted for
// a rewarded ad. Each page class says only what differs: its keys, when it flushes the store and
// how its price reads.
#pragma once

#include <string>
#include <vector>

#include "platform/Game.h"

class ShopPage : public rm::Behaviour {
 public:
  rm::Array<rm::Ref<rm::GameObject>> selected;
  // One entry each; the body-texture page keeps two copies of its purchase controls.
  rm::Array<rm::Ref<rm::GameObject>> buyButton;
  rm::Array<rm::Ref<rm::GameObject>> selectButton;
  rm::Array<rm::Ref<rm::GameObject>> watchadd;
  rm::Array<rm::Ref<rm::GameObject>> lockImages;
  rm::Array<rm::Ref<rm::GameObject>> unlockImage;
  // [0] not enough coins, [1] purchase done.
  rm::Array<rm::Ref<rm::GameObject>> Panel;
  rm::Array<int> VehiclePrice;
  rm::Array<rm::Ref<rm::Text>> totalCoins;
  // Both show "Owned" or the price.
  rm::Array<rm::Ref<rm::Text>> priceTexts;
  int bumberIndex = 0;
  int NoPlateOriginalIndex = 0;
  // Entry i runs when the player equips item i (shown while owned, bought or granted): it dresses
  // the garage's car. Not at set-up, where the car's own appliers already show the saved choice and
  // two pages selling looks for one body would undo each other. Entries may be missing or empty.
  rm::Array<rm::Event> onEquip;

  void onStart() override;

  void SelectNoPlate(int index);
  void BuyNoPlate();
  void add();
  void buyadd();
  rm::Sequence dly();

  // Which events of a page flush the saved store.
  enum Flush { kNever = 0, kSetup = 1, kEquip = 2, kGrant = 4, kBuy = 8 };
  struct Rules {
    std::string prefix;             // ownership flag of item i: prefix + i
    bool markFirstOwned = true;     // item 0 is owned from the start
    std::vector<std::string> keys;  // keys[0] is read at set-up; all are written on equipping
    int flush = kNever;
    std::string priceSuffix;
    bool askRouterAlways = false;  // leaves the rewards flag to the router
  };
  virtual const Rules& rules() const = 0;

 protected:
  // Sets the page class's own static instance.
  virtual void publish() = 0;

 private:
  bool owned(int index) const;
  bool onPage(int index) const;
  void storeSelection(int equipped, int shown);
  void flushOn(Flush when);
  void writeBalance(int balance);
  void setPriceTexts(const std::string& text);
  rm::SequenceRef purchase_;
  bool settingUp_ = false;
};

// The fields every page declares, under the names its scene data uses. `twoCopies` pages take
// arrays for the purchase controls and one price-text array; the others take single objects and
// two price texts named `priceA` and `priceB`.
template <class Page>
void describeShopPage(rm::TypeTable<Page>& t, bool twoCopies, const char* priceA, const char* priceB,
                      const char* routine) {
  using namespace rm;
  t.field("selected", &ShopPage::selected);
  t.field("lockImages", &ShopPage::lockImages);
  t.field("unlockImage", &ShopPage::unlockImage);
  t.field("Panel", &ShopPage::Panel);
  t.field("VehiclePrice", &ShopPage::VehiclePrice);
  t.field("bumberIndex", &ShopPage::bumberIndex);
  t.field("NoPlateOriginalIndex", &ShopPage::NoPlateOriginalIndex);
  t.field("onEquip", &ShopPage::onEquip);
  if (twoCopies) {
    t.field("buyButton", &ShopPage::buyButton);
    t.field("selectButton", &ShopPage::selectButton);
    t.field("watchadd", &ShopPage::watchadd);
    t.field("totalCoins", &ShopPage::totalCoins);
    t.field(priceA, &ShopPage::priceTexts);
  } else {
    // One object into a one-entry list; the list is sized before the reference resolves into it.
    t.fieldWith("buyButton", [](Page& p, FieldReader& r) {
      p.buyButton.assign(1, nullptr);
      FieldCodec<Ref<GameObject>>::read(r, p.buyButton[0]);
    });
    t.fieldWith("selectButton", [](Page& p, FieldReader& r) {
      p.selectButton.assign(1, nullptr);
      FieldCodec<Ref<GameObject>>::read(r, p.selectButton[0]);
    });
    t.fieldWith("watchadd", [](Page& p, FieldReader& r) {
      p.watchadd.assign(1, nullptr);
      FieldCodec<Ref<GameObject>>::read(r, p.watchadd[0]);
    });
    t.fieldWith("totalCoins", [](Page& p, FieldReader& r) {
      p.totalCoins.assign(1, nullptr);
      FieldCodec<Ref<Text>>::read(r, p.totalCoins[0]);
    });
    t.fieldWith(priceA, [](Page& p, FieldReader& r) {
      if (p.priceTexts.size() < 2) p.priceTexts.resize(2);
      FieldCodec<Ref<Text>>::read(r, p.priceTexts[0]);
    });
    t.fieldWith(priceB, [](Page& p, FieldReader& r) {
      if (p.priceTexts.size() < 2) p.priceTexts.resize(2);
      FieldCodec<Ref<Text>>::read(r, p.priceTexts[1]);
    });
  }
  t.op("SelectNoPlate", &ShopPage::SelectNoPlate);
  t.op("BuyNoPlate", &ShopPage::BuyNoPlate);
  t.op(routine, &ShopPage::BuyNoPlate);
  t.op("add", &ShopPage::add);
  t.op("buyadd", &ShopPage::buyadd);
}
