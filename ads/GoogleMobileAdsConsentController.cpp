/*
 * Runs consent as two asynchronous steps: the answer to the update request starts the form step,
 * while an error there is logged and ends the chain.
 */
#include "ads/GoogleMobileAdsConsentController.h"

using namespace rm;

RM_COMPONENT(GoogleMobileAdsConsentController) {
  t.op("FuncStart", &GoogleMobileAdsConsentController::FuncStart);
}

void GoogleMobileAdsConsentController::FuncStart() {
  ConsentRequestParameters request;
  request.tagForUnderAgeOfConsent = false;
  // The answer may come after this object is gone, so the callback holds a Ref and does nothing
  // when get() gives null.
  Ref<GoogleMobileAdsConsentController> self(this);
  services().ads().consent().update(request, [self](std::optional<AdError> error) {
    if (auto* c = self.get())
      c->services().guarded(c, "OnConsentInfoUpdated", [&] { c->OnConsentInfoUpdated(error); });
  });
}

void GoogleMobileAdsConsentController::OnConsentInfoUpdated(std::optional<AdError> error) {
  if (error) {
    log().error(error->toString());
    return;
  }
  Ref<GoogleMobileAdsConsentController> self(this);
  services().ads().consent().loadAndShowFormIfRequired([self](std::optional<AdError> formError) {
    if (auto* c = self.get())
      c->services().guarded(c, "consent form dismissed", [&] { c->onFormDismissed(formError); });
  });
}

void GoogleMobileAdsConsentController::onFormDismissed(std::optional<AdError> formError) {
  // Logged on every answer to the form step, error or not.
  log().info("Consent form Required");
  if (formError) log().error(formError->toString());
}
