/*
 * Supplies the rules for ShopPage's shared logic; "frontbumber" serves as both ownership prefix
 * and selection key.
 */
#include "garage/FBumpers.h"

rm::Ref<FBumpers> FBumpers::instance;

RM_COMPONENT(FBumpers) { describeShopPage(t, false, "watchaddtetx", "buytetx", "dly"); }

const ShopPage::Rules& FBumpers::rules() const {
  static const Rules r{"frontbumber", true, {"frontbumber"}, kNever, "$", false};
  return r;
}
