// Asks the consent service, once each time its object starts, whether the player must see the
// privacy-consent form, and shows it when required. Nothing in the game reads the outcome: ads
// are requested the same either way.
#pragma once

#include <optional>

#include "platform/Ads.h"
#include "platform/Game.h"

class GoogleMobileAdsConsentController : public rm::Behaviour {
 public:
  void onStart() override { FuncStart(); }
  void FuncStart();
  void OnConsentInfoUpdated(std::optional<rm::AdError> error);

 private:
  void onFormDismissed(std::optional<rm::AdError> formError);
};
