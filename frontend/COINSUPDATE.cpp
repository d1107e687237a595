/*
 * Shows the stored "ONE" count in the listed texts as a plain decimal; a missing count reads as 0.
 */
#include "frontend/COINSUPDATE.h"

using namespace rm;

Ref<COINSUPDATE> COINSUPDATE::Instance;

RM_COMPONENT(COINSUPDATE) {
  t.field("TOTALCOINS", &COINSUPDATE::TOTALCOINS);
  t.op("Update_Coins", &COINSUPDATE::Update_Coins);
}

void COINSUPDATE::Update_Coins() {
  const std::string coins = std::to_string(store().getInt("ONE", 0));
  for (auto& text : TOTALCOINS) text->text = coins;
}
