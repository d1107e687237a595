// The front-bumper page of the garage shop; its selection key is the one the cars' front
// bumpers read.
#pragma once

#include "garage/ShopPage.h"

class FBumpers : public ShopPage {
 public:
  static rm::Ref<FBumpers> instance;

  const Rules& rules() const override;

 protected:
  void publish() override { instance = this; }
};
