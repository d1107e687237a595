/*
 * Sets up the shop page whose purchase controls are arrays, so no second price name is needed.
 */
#include "garage/bodytexture.h"

rm::Ref<bodytexture> bodytexture::instance;

RM_COMPONENT(bodytexture) { describeShopPage(t, true, "buyPriceText", nullptr, "dly"); }

const ShopPage::Rules& bodytexture::rules() const {
  static const Rules r{"CarbodyTexture0", true, {"bodyTextureIndex"}, kEquip | kGrant | kBuy, " $", true};
  return r;
}
