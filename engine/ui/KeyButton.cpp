#include "platform/Registry.h"
#include "platform/Services.h"
#include "platform/UI.h"

namespace rm {

void KeyButton::press(bool alreadyHeld) {
  if (!alreadyHeld) input().pressKey(key);
}

void KeyButton::letGo() { input().releaseKey(key); }

}  // namespace rm

using namespace rm;

RM_COMPONENT(KeyButton) { t.field("key", &KeyButton::key); }
