// The body-texture page of the garage shop, with two copies of its purchase controls (every
// change goes to both, the first copy first).
#pragma once

#include "garage/ShopPage.h"

class bodytexture : public ShopPage {
 public:
  static rm::Ref<bodytexture> instance;

  const Rules& rules() const override;

 protected:
  void publish() override { instance = this; }
};
