#include "frontend/Loading.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

using namespace rm;

RM_COMPONENT(Loading) {
  t.field("FillImage", &Loading::FillImage);
  t.field("LoadingText", &Loading::LoadingText);
  t.field("CanChangeScenes", &Loading::CanChangeScenes);
}

// Set-up runs at the first activation only, so switching the panel off and on again does not
// start a second countdown (switching it off ends the first).
void Loading::onStart() {
  if (CanChangeScenes) startSequence(Dely());
}

Sequence Loading::Dely() {
  co_await waitSeconds(10.0f);
  scenes().load("Open World");
}

int Loading::percentOf(float fill) {
  const float percent = fill * 100.0f;
  if (std::isnan(percent)) return 0;
  // The default rounding mode of the floating-point unit rounds ties to even.
  const float rounded = std::clamp(std::nearbyint(percent), -32768.0f, 32767.0f);
  return static_cast<int16_t>(rounded);
}

void Loading::onFixedStep() { LoadingText->text = std::to_string(percentOf(FillImage->fillAmount)) + "%"; }
