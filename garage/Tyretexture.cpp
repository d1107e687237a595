/*
 * Gives the shared shop page its tyre-texture rules and single-object controls; its set-up does
 * not flush the store.
 */
#include "garage/Tyretexture.h"

rm::Ref<Tyretexture> Tyretexture::instance;

RM_COMPONENT(Tyretexture) { describeShopPage(t, false, "buyPriceText", "watchPriceText", "dly"); }

const ShopPage::Rules& Tyretexture::rules() const {
  static const Rules r{"CartyreTexture", true, {"CartyreTextureIndex"}, kEquip | kGrant | kBuy, " $", false};
  return r;
}
