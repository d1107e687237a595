// Names for SDL keys and gamepad controls (internal to the window module).
#pragma once

#include <SDL.h>

#include <string>

namespace rm::window {

std::string keyName(SDL_Keycode key);
std::string gamepadButtonName(Uint8 button);
std::string gamepadAxisName(Uint8 axis);

}  // namespace rm::window
