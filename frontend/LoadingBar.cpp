/*
 * Adds up frame time since the last enable and sets the fill to that share of `seconds`.
 */
#include "frontend/LoadingBar.h"

#include <algorithm>

RM_COMPONENT(LoadingBar) {
  t.field("fill", &LoadingBar::fill);
  t.field("seconds", &LoadingBar::seconds);
}

void LoadingBar::onEnable() {
  elapsed_ = 0.0f;
  fill->fillAmount = 0.0f;
}

void LoadingBar::onFrame() {
  elapsed_ += time().deltaTime();
  // With seconds = 4, 1 s gives 0.25 and 5 s is capped at 1; zero or less fills the bar at once
  // instead of dividing.
  fill->fillAmount = seconds > 0.0f ? std::min(1.0f, elapsed_ / seconds) : 1.0f;
}
