/*
 * Configures the rim page; ownership flags add a number ("rim0"), so they never overwrite the
 * selection key "rim".
 */
#include "garage/rims.h"

rm::Ref<rims> rims::instance;

RM_COMPONENT(rims) { describeShopPage(t, false, "watcaddtetx", "buytetx", "BuyRoutine"); }

const ShopPage::Rules& rims::rules() const {
  static const Rules r{"rim", true, {"rim", "SelectedRimIndex"}, kEquip | kGrant | kBuy, " $", false};
  return r;
}
