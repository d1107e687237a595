// The rim page of the garage shop. The equipped rim is saved twice: "rim" for this page and
// "SelectedRimIndex" for the cars' rim sets.
#pragma once

#include "garage/ShopPage.h"

class rims : public ShopPage {
 public:
  static rm::Ref<rims> instance;

  const Rules& rules() const override;

 protected:
  void publish() override { instance = this; }
};
