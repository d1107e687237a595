// The back-bumper page of the garage shop.
#pragma once

#include "garage/ShopPage.h"

class Backbumper : public ShopPage {
 public:
  static rm::Ref<Backbumper> instance;

  const Rules& rules() const override;

 protected:
  void publish() override { instance = this; }
};
