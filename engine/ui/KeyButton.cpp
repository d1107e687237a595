/*
 * Holds its key down in the input state from press to letting go; a press while already held sends
 * nothing.
 */
#include "engine/core/Writers.h"
#include "platform/Registry.h"
#include "platform/Services.h"
#include "platform/UI.h"

namespace rm {

void KeyButton::press(bool alreadyHeld) {
  if (!alreadyHeld) engine::InputState::of(input()).pressKey(key);
}

void KeyButton::letGo() { engine::InputState::of(input()).releaseKey(key); }

}  // namespace rm

using namespace rm;

RM_COMPONENT(KeyButton) { t.field("key", &KeyButton::key); }
