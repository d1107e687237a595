/*
 * Turns pointer presses into paired event calls; held_ remembers an open press so that onDisable
 * can close it.
 */
#include "helicopter/PressRelay.h"

using namespace rm;

RM_COMPONENT(PressRelay) {
  t.field("onDown", &PressRelay::onDown);
  t.field("onUp", &PressRelay::onUp);
}

void PressRelay::onPointerDown(const PointerEvent&) {
  held_ = true;
  onDown.invoke();
}

void PressRelay::onPointerUp(const PointerEvent&) {
  // Cleared before the event, so a bound call that disables this control does not send onUp twice.
  held_ = false;
  onUp.invoke();
}

void PressRelay::onDisable() {
  if (!held_) return;
  held_ = false;
  onUp.invoke();
}
