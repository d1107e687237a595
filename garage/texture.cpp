/*
 * Configures the car-texture page, which does not mark item 0 as owned and also flushes at set-up.
 */
#include "garage/texture.h"

rm::Ref<texture> texture::instance;

RM_COMPONENT(texture) { describeShopPage(t, false, "buyPriceText", "watchPriceText", "dly"); }

const ShopPage::Rules& texture::rules() const {
  static const Rules r{"CarTexture", false, {"CarTextureIndex"}, kSetup | kEquip | kGrant | kBuy,
                       " $",         false};
  return r;
}
