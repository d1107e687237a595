/*
 * Checks for Tab each frame; with `areVisible` at its default of true, the first press shows the
 * buttons and the second hides them.
 */
#include "frontend/HideShowButtons.h"

RM_COMPONENT(HideShowButtons) {
  t.field("buttons", &HideShowButtons::buttons);
  t.field("areVisible", &HideShowButtons::areVisible);
}

void HideShowButtons::onFrame() {
  if (!input().keyDown("Tab")) return;
  buttons->setActive(areVisible);
  areVisible = !areVisible;
}
