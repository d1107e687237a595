/*
 * Turns SDL key, gamepad button and gamepad axis codes into text names. The three functions are
 * independent and keep no state: known codes give fixed spellings, and other codes fall back to
 * SDL's own name or to a number. Window::Impl::translate puts the results into Event::name, so a
 * changed spelling changes what event readers have to compare against.
 */
#include "engine/window/Keys.h"

namespace rm::window {

std::string keyName(SDL_Keycode key) {
  // SDL numbers the letter keys consecutively, so the offset from SDLK_a picks the capital: SDLK_c
  // is 2 past SDLK_a and gives "C". Shift plays no part, as the keycode names the key and not the
  // typed character.
  if (key >= SDLK_a && key <= SDLK_z) return std::string(1, static_cast<char>('A' + (key - SDLK_a)));
  if (key >= SDLK_0 && key <= SDLK_9) return std::string(1, static_cast<char>('0' + (key - SDLK_0)));
  // The offset starts at 0, hence the 1 added: SDLK_F12 is 11 past SDLK_F1 and gives "F12".
  if (key >= SDLK_F1 && key <= SDLK_F12) return "F" + std::to_string(1 + (key - SDLK_F1));
  switch (key) {
    case SDLK_SPACE:
      return "Space";
    case SDLK_ESCAPE:
      return "Escape";
    case SDLK_RETURN:
      return "Return";
    // The keypad key shares the main key's name, so a reader of the name cannot tell the two
    // apart.
    case SDLK_KP_ENTER:
      return "Return";
    case SDLK_TAB:
      return "Tab";
    case SDLK_BACKSPACE:
      return "Backspace";
    case SDLK_DELETE:
      return "Delete";
    case SDLK_LSHIFT:
      return "LeftShift";
    case SDLK_RSHIFT:
      return "RightShift";
    case SDLK_LCTRL:
      return "LeftControl";
    case SDLK_RCTRL:
      return "RightControl";
    case SDLK_LALT:
      return "LeftAlt";
    case SDLK_RALT:
      return "RightAlt";
    case SDLK_LEFT:
      return "LeftArrow";
    case SDLK_RIGHT:
      return "RightArrow";
    case SDLK_UP:
      return "UpArrow";
    case SDLK_DOWN:
      return "DownArrow";
    case SDLK_HOME:
      return "Home";
    case SDLK_END:
      return "End";
    case SDLK_PAGEUP:
      return "PageUp";
    case SDLK_PAGEDOWN:
      return "PageDown";
    default:
      break;
  }
  // Anything else keeps SDL's own readable name so bindings can still refer to it.
  const char* n = SDL_GetKeyName(key);
  // SDL returns an empty string for a key it has no name for, so both null and empty become
  // "Unknown".
  return n && *n ? n : "Unknown";
}

std::string gamepadButtonName(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return "A";
    case SDL_CONTROLLER_BUTTON_B:
      return "B";
    case SDL_CONTROLLER_BUTTON_X:
      return "X";
    case SDL_CONTROLLER_BUTTON_Y:
      return "Y";
    case SDL_CONTROLLER_BUTTON_BACK:
      return "Back";
    case SDL_CONTROLLER_BUTTON_GUIDE:
      return "Guide";
    case SDL_CONTROLLER_BUTTON_START:
      return "Start";
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
      return "LeftStick";
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
      return "RightStick";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return "LeftShoulder";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return "RightShoulder";
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return "DPadUp";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return "DPadDown";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return "DPadLeft";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return "DPadRight";
    default:
      // An unlisted button stays distinguishable by its number: code 15 gives "Button15".
      return "Button" + std::to_string(button);
  }
}

std::string gamepadAxisName(Uint8 axis) {
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      return "LeftX";
    case SDL_CONTROLLER_AXIS_LEFTY:
      return "LeftY";
    case SDL_CONTROLLER_AXIS_RIGHTX:
      return "RightX";
    case SDL_CONTROLLER_AXIS_RIGHTY:
      return "RightY";
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      return "LeftTrigger";
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
      return "RightTrigger";
    default:
      return "Axis" + std::to_string(axis);
  }
}

}  // namespace rm::window
