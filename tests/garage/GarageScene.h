// Small scenes for the garage's tests: one shop page with its items, controls and notices, and
// cars made of plain objects for the appliers.
#pragma once

#include <string>
#include <vector>

#include "frontend/FrontendScene.h"

namespace rm::test {

// Every line of the log so far, for failure messages.
inline std::string logText(TestGame& game) {
  std::string out;
  for (auto& l : game.log().history()) out += l.text + "\n";
  return out;
}

struct PageKind {
  std::string type;
  bool twoCopies = false;
  std::string priceA, priceB;  // the two price-text fields (priceA alone on the two-copy page)
};

inline const std::vector<PageKind>& pageKinds() {
  static const std::vector<PageKind> kinds = {
      {"Backbumper", false, "watchaddtetx", "buytetx"},
      {"FBumpers", false, "watchaddtetx", "buytetx"},
      {"bodytexture", true, "buyPriceText", ""},
      {"texture", false, "buyPriceText", "watchPriceText"},
      {"Tyretexture", false, "buyPriceText", "watchPriceText"},
      {"rims", false, "watcaddtetx", "buytetx"},
  };
  return kinds;
}

inline const PageKind& pageKind(const std::string& type) {
  for (const PageKind& k : pageKinds())
    if (k.type == type) return k;
  throw std::runtime_error("no page kind " + type);
}

// The page "Shop" (active unless `active` is false) selling items at `prices`. Item i's parts are
// Shop/Items/I<i>/{Selected, Lock, Unlock}; the controls are Shop/Copy<c>/{Buy, Select, WatchAd,
// Price, WatchPrice, Coins}; equipping item i switches Equipped/E<i> on.
inline Json shopScene(const PageKind& kind, const std::vector<int>& prices, bool active = true) {
  const int n = static_cast<int>(prices.size());
  Json items = Json::array();
  for (int i = 0; i < n; ++i)
    items.push_back(
        object("I" + std::to_string(i), true, Json::array(),
               Json::array({object("Selected", false), object("Lock"), object("Unlock", false)})));
  auto itemPaths = [n](const std::string& part) {
    Json out = Json::array();
    for (int i = 0; i < n; ++i) out.push_back("Shop/Items/I" + std::to_string(i) + "/" + part);
    return out;
  };
  Json text = Json::array({component("Text")});
  auto copy = [&](int c) {
    return object(
        "Copy" + std::to_string(c), true, Json::array(),
        Json::array({object("Buy"), object("Select", false), object("WatchAd"), object("Price", true, text),
                     object("WatchPrice", true, text), object("Coins", true, text)}));
  };
  Json page = {{"VehiclePrice", prices},
               {"selected", itemPaths("Selected")},
               {"lockImages", itemPaths("Lock")},
               {"unlockImage", itemPaths("Unlock")},
               {"Panel", {"Shop/NotEnough", "Shop/Bought"}}};
  Json children = Json::array({object("Items", true, Json::array(), items), copy(0),
                               object("NotEnough", false), object("Bought", false)});
  if (kind.twoCopies) {
    children.push_back(copy(1));
    for (auto [field, part] :
         {std::pair{"buyButton", "Buy"}, {"selectButton", "Select"}, {"watchadd", "WatchAd"}})
      page[field] = {std::string("Shop/Copy0/") + part, std::string("Shop/Copy1/") + part};
    page["totalCoins"] = {"Shop/Copy0/Coins", "Shop/Copy1/Coins"};
    page[kind.priceA] = {"Shop/Copy0/Price", "Shop/Copy1/Price"};
  } else {
    page["buyButton"] = "Shop/Copy0/Buy";
    page["selectButton"] = "Shop/Copy0/Select";
    page["watchadd"] = "Shop/Copy0/WatchAd";
    page["totalCoins"] = "Shop/Copy0/Coins";
    page[kind.priceA] = "Shop/Copy0/Price";
    page[kind.priceB] = "Shop/Copy0/WatchPrice";
  }
  Json equip = Json::array();
  for (int i = 0; i < n; ++i)
    equip.push_back(
        Json::array({{{"target", "Equipped/E" + std::to_string(i)}, {"op", "SetActive"}, {"arg", true}}}));
  page["onEquip"] = equip;
  return Json::array({adRouter(), object("Shop", active, Json::array({component(kind.type, page)}), children),
                      object("Equipped", true, Json::array(), row("E", n))});
}

}  // namespace rm::test
