/*
 * Supplies the rules for ShopPage's shared logic; "nopl" serves as both ownership prefix and
 * selection key.
 */
#include "garage/Backbumper.h"

rm::Ref<Backbumper> Backbumper::instance;

RM_COMPONENT(Backbumper) { describeShopPage(t, false, "watchaddtetx", "buytetx", "dly"); }

const ShopPage::Rules& Backbumper::rules() const {
  static const Rules r{"nopl", true, {"nopl"}, kNever, "$", false};
  return r;
}
