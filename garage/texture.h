// The car-texture page of the garage shop. Only its free items are owned from the start.
#pragma once

#include "garage/ShopPage.h"

class texture : public ShopPage {
 public:
  static rm::Ref<texture> instance;

  const Rules& rules() const override;

 protected:
  void publish() override { instance = this; }
};
