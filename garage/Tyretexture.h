// The tyre-texture page of the garage shop; its selection key is the one the cars' tyres read.
#pragma once

#include "garage/ShopPage.h"

class Tyretexture : public ShopPage {
 public:
  static rm::Ref<Tyretexture> instance;

  const Rules& rules() const override;

 protected:
  void publish() override { instance = this; }
};
