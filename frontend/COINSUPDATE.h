// Writes the menu's coin counter ("ONE") into every text that shows it, when asked.
#pragma once

#include "platform/Game.h"

class COINSUPDATE : public rm::Behaviour {
 public:
  static rm::Ref<COINSUPDATE> Instance;
  rm::Array<rm::Ref<rm::Text>> TOTALCOINS;

  void onCreate() override { Instance = this; }
  void Update_Coins();
};
