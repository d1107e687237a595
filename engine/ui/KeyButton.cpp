#include "platform/Registry.h"
#include "platform/Services.h"
#include "platform/UI.h"

namespace rm {

void KeyButton::onPointerDown(const PointerEvent&) {
  if (held_) return;
  held_ = true;
  input().pressKey(key);
}

void KeyButton::onPointerUp(const PointerEvent&) { release(); }
void KeyButton::onDisable() { release(); }

void KeyButton::release() {
  if (!held_) return;
  held_ = false;
  input().releaseKey(key);
}

}  // namespace rm

using namespace rm;

RM_COMPONENT(KeyButton) { t.field("key", &KeyButton::key); }
