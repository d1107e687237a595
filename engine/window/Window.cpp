/*
 * Opens an SDL window with a GL context and turns SDL's event queue into Event values.
 * Window::create starts video, sets the GL attributes, makes the window, then the context, and
 * hands all of it over in an Impl whose destructor releases it. Events go from SDL_PollEvent
 * through Impl::translate, which flips y to point up, numbers the controllers and drops what has
 * no counterpart. Failures leave their text in one string shared by all windows.
 */
#include "engine/window/Window.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "engine/window/Keys.h"
#include "engine/window/StartupTrace.h"

namespace rm::window {

namespace {

// One string for the whole process, since create can fail before there is a Window to hold it.
// Success does not clear it, so it means something only right after a failed call.
std::string& errorText() {
  static std::string e;
  return e;
}

// With no session bus advertised (no DBUS_SESSION_BUS_ADDRESS, no $XDG_RUNTIME_DIR/bus), libdbus
// starts one of its own through dbus-launch when SDL asks for it: half a second before the window
// appears, and a daemon left running after the game. SDL wants the bus only for input methods and
// screensaver inhibition, both of which live on the desktop's own bus, so with none there is nothing
// to find: SDL is pointed at no bus while it starts (it asks once), and the environment is restored.
struct NoBusLauncher {
  // True only when the constructor put the variable there, so the destructor never removes one the
  // user had set.
  bool set = false;
  NoBusLauncher() {
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS")) return;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) {
      std::error_code ec;
      // The error_code form does not throw; a path that cannot be checked counts as having no bus.
      if (std::filesystem::exists(std::filesystem::path(run) / "bus", ec)) return;
    }
    set = setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/rescue-no-session-bus", 1) == 0;
  }
  ~NoBusLauncher() {
    // Unsetting is a full restore, because the constructor sets the variable only when it was
    // absent.
    if (set) unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
};

bool initVideo() {
  // SDL reference-counts subsystems, so every successful init here is paired with one quit.
  NoBusLauncher noLauncher;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    errorText() = std::string("SDL video: ") + SDL_GetError();
    return false;
  }
  return true;
}

// Sint16 reaches further down than up, so each side has its own divisor: -32768 gives exactly -1
// and 32767 exactly 1.
float stickValue(Sint16 v) { return v < 0 ? v / 32768.0f : v / 32767.0f; }

}  // namespace

// Owns the SDL handles of one window. It is made right after initVideo succeeds and filled in step
// by step, so a create that fails halfway still releases just what it had acquired.
struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  bool offscreen = false;
  GlApi api = GlApi::Core;
  bool fullscreen = false;
  bool vsync = false;
  bool gamepadsOpen = false;
  // The instance id stays with a controller while it is connected; padIndex uses the same keys and
  // must gain and lose entries together with this map.
  std::map<SDL_JoystickID, SDL_GameController*> pads;  // by instance id
  std::map<SDL_JoystickID, int> padIndex;

  // Releases in reverse order of creation: pads before their subsystem, the context before its
  // window, and last the video reference taken by create.
  ~Impl() {
    for (auto& [id, pad] : pads) SDL_GameControllerClose(pad);
    if (gamepadsOpen) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (gl) SDL_GL_DeleteContext(gl);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }

  // An unknown id gives 0, which is also the number of the first controller.
  int padNumber(SDL_JoystickID id) {
    auto it = padIndex.find(id);
    return it == padIndex.end() ? 0 : it->second;
  }

  // Fills only the fields that belong to the event's type, so the caller passes a fresh Event.
  // False means there is nothing to report, though the pad maps may have been consulted.
  bool translate(const SDL_Event& e, Event& out) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    // SDL counts rows from the top. With a height of 720, row 0 becomes 719 and row 719 becomes 0.
    auto flipY = [&](int y) { return static_cast<float>(h - 1 - y); };
    switch (e.type) {
      case SDL_QUIT:
        out.type = EventType::Quit;
        return true;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            out.type = EventType::FocusGained;
            return true;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            out.type = EventType::FocusLost;
            return true;
          case SDL_WINDOWEVENT_MINIMIZED:
            out.type = EventType::Minimized;
            return true;
          case SDL_WINDOWEVENT_RESTORED:
            out.type = EventType::Restored;
            return true;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            out.type = EventType::Resized;
            // Asks for the drawable size instead of using the event's numbers, which are in screen
            // coordinates and can be smaller on a high-DPI display.
            SDL_GL_GetDrawableSize(window, &out.width, &out.height);
            return true;
          // SDL may follow the close of the last window with SDL_QUIT, so one click can deliver
          // Quit twice.
          case SDL_WINDOWEVENT_CLOSE:
            out.type = EventType::Quit;
            return true;
          default:
            return false;
        }
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        out.type = e.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp;
        out.name = keyName(e.key.keysym.sym);
        out.repeat = e.key.repeat != 0;
        return true;
      case SDL_TEXTINPUT:
        out.type = EventType::TextInput;
        out.name = e.text.text;
        return true;
      case SDL_MOUSEMOTION:
        out.type = EventType::MouseMove;
        out.mouse = {static_cast<float>(e.motion.x), flipY(e.motion.y)};
        out.delta = {static_cast<float>(e.motion.xrel), static_cast<float>(-e.motion.yrel)};
        return true;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        out.type = e.type == SDL_MOUSEBUTTONDOWN ? EventType::MouseDown : EventType::MouseUp;
        out.mouse = {static_cast<float>(e.button.x), flipY(e.button.y)};
        const int b = e.button.button;
        // SDL numbers left 1, middle 2 and right 3, while Event has right before middle. Extra
        // buttons move down by one: 4 becomes 3.
        out.button = b == SDL_BUTTON_LEFT     ? 0
                     : b == SDL_BUTTON_RIGHT  ? 1
                     : b == SDL_BUTTON_MIDDLE ? 2
                                              : b - 1;
        return true;
      }
      case SDL_MOUSEWHEEL: {
        out.type = EventType::MouseWheel;
        int mx = 0, my = 0;
        // The position is the mouse state SDL holds at the time of translation, not one recorded
        // with the wheel event.
        SDL_GetMouseState(&mx, &my);
        out.mouse = {static_cast<float>(mx), flipY(my)};
        // A flipped wheel reports its amounts negated, so multiplying by -1 gives the same sign on
        // either setting.
        const float dir = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        out.delta = {e.wheel.preciseX * dir, e.wheel.preciseY * dir};
        return true;
      }
      case SDL_CONTROLLERDEVICEADDED: {
        // For this event "which" is a device index; the removal, axis and button events carry the
        // instance id, so the maps are keyed by the id read from the opened pad.
        SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
        if (!pad) return false;
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        if (pads.count(id)) {  // SDL reports already-open pads again at start-up
          // Opening an open pad adds a reference to it, and this gives that one back while the
          // stored pointer stays valid.
          SDL_GameControllerClose(pad);
          return false;
        }
        pads[id] = pad;
        // One above the highest number in use, so connected pads keep theirs. With 0 and 1
        // connected, unplugging 0 makes the next pad 2; with none connected it is 0.
        int next = 0;
        for (auto& [other, n] : padIndex) next = std::max(next, n + 1);
        padIndex[id] = next;
        out.type = EventType::GamepadAdded;
        out.gamepad = next;
        out.name = SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "Gamepad";
        return true;
      }
      case SDL_CONTROLLERDEVICEREMOVED: {
        auto it = pads.find(e.cdevice.which);
        if (it == pads.end()) return false;
        out.type = EventType::GamepadRemoved;
        // The number is read before its entry goes, and pads.erase comes last because it
        // invalidates the iterator used until then.
        out.gamepad = padNumber(it->first);
        SDL_GameControllerClose(it->second);
        padIndex.erase(it->first);
        pads.erase(it);
        return true;
      }
      case SDL_CONTROLLERAXISMOTION: {
        out.type = EventType::GamepadAxis;
        out.gamepad = padNumber(e.caxis.which);
        out.name = gamepadAxisName(e.caxis.axis);
        const bool trigger = e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ||
                             e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
        const bool yAxis =
            e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY || e.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTY;
        float v = stickValue(e.caxis.value);
        // Keeps a trigger within 0..1 even if a negative value is reported.
        if (trigger) v = std::max(0.0f, v);
        if (yAxis) v = -v;  // SDL counts stick Y downwards; the game wants up positive
        out.value = v;
        return true;
      }
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        out.type =
            e.type == SDL_CONTROLLERBUTTONDOWN ? EventType::GamepadButtonDown : EventType::GamepadButtonUp;
        out.gamepad = padNumber(e.cbutton.which);
        out.name = gamepadButtonName(e.cbutton.button);
        return true;
      default:
        return false;
    }
  }
};

bool Window::displayAvailable() {
  // A static initialiser runs once, so a failed start is remembered as well and later calls do not
  // try again.
  static const bool available = [] {
    // The reference is kept: the window that follows would otherwise start the video driver again.
    if (!initVideo()) return false;
    startupMark("SDL video");
    return true;
  }();
  return available;
}

const std::string& Window::lastError() { return errorText(); }

std::string Window::videoDriver() {
  const char* d = SDL_GetCurrentVideoDriver();
  return d ? d : "";
}

// `es` is written in every case: "2" leaves it false, fills `error` and returns false.
bool Window::glesFromEnvironment(bool& es, std::string& error) {
  const char* v = std::getenv("RM_GLES");
  const std::string value = v ? v : "";
  es = value == "1";
  if (value.empty() || value == "0" || value == "1") return true;
  error = "RM_GLES must be 0 or 1, not \"" + value + "\"";
  return false;
}

// Returns null on failure with the reason in lastError. The text is copied from SDL before the
// return destroys the Impl, since that cleanup calls SDL again.
std::unique_ptr<Window> Window::create(const WindowConfig& config) {
  if (!initVideo()) return nullptr;
  const GlApi api = config.gl;
  auto impl = std::make_unique<Impl>();
  impl->api = api;
  // The attributes stay set in SDL between windows, so each window sets all of them.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, api == GlApi::Es ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      api == GlApi::Es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // No depth or stencil of its own: the renderer draws the scene into a buffer with depth and
  // copies it here, and software GL takes its fast path for the copy and the UI only into a
  // window without depth.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (config.hidden) flags |= SDL_WINDOW_HIDDEN;
  // A hidden window ignores the fullscreen request.
  if (config.fullscreen && !config.hidden) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // SDL picks the pixel format here, so the attributes above have to be set before this call.
  impl->window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  config.width, config.height, flags);
  if (!impl->window) {
    errorText() = std::string("SDL window: ") + SDL_GetError();
    return nullptr;
  }
  startupMark("window");
  impl->gl = SDL_GL_CreateContext(impl->window);
  if (!impl->gl) {
    errorText() = std::string(api == GlApi::Es ? "OpenGL ES 3.0 context: " : "OpenGL 3.3 core context: ") +
                  SDL_GetError();
    return nullptr;
  }
  SDL_GL_MakeCurrent(impl->window, impl->gl);
  startupMark("GL context");
  impl->offscreen = config.hidden;
  impl->fullscreen = (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  // Gamepads are optional: a machine without joystick support still gets a window.
  if (!config.hidden && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) impl->gamepadsOpen = true;
  std::unique_ptr<Window> w(new Window(std::move(impl)));
  // The swap interval belongs to the current context, so this follows SDL_GL_MakeCurrent. A
  // refusal is not an error: the window is still returned and vsync() stays false.
  w->setVsync(config.vsync && !config.hidden);
  return w;
}

std::unique_ptr<Window> Window::createOffscreen(int width, int height, GlApi gl) {
  WindowConfig c;
  c.gl = gl;
  c.width = width;
  c.height = height;
  c.hidden = true;
  c.resizable = false;
  c.vsync = false;
  return create(c);
}

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares it.
Window::~Window() = default;

// Skips events that translate drops, so false means the queue is empty and not that one event was
// uninteresting. `out` is reset for each event tried, so nothing carries over.
bool Window::pollEvent(Event& out) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    out = Event{};
    if (impl_->translate(e, out)) return true;
  }
  return false;
}

std::vector<Event> Window::pollEvents() {
  std::vector<Event> events;
  Event e;
  while (pollEvent(e)) events.push_back(std::move(e));
  return events;
}

void Window::swapBuffers() { SDL_GL_SwapWindow(impl_->window); }
void Window::makeCurrent() { SDL_GL_MakeCurrent(impl_->window, impl_->gl); }

bool Window::setVsync(bool on) {
  // Adaptive vsync first where offered; plain vsync otherwise.
  bool ok = on ? (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0)
               : SDL_GL_SetSwapInterval(0) == 0;
  // A refused change keeps the last accepted setting, so vsync() reports what took effect.
  if (ok) impl_->vsync = on;
  return ok;
}
bool Window::vsync() const { return impl_->vsync; }

bool Window::setFullscreen(bool on) {
  // Refused without touching lastError, which may still hold an older message.
  if (impl_->offscreen) return false;
  if (SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    errorText() = std::string("fullscreen: ") + SDL_GetError();
    return false;
  }
  impl_->fullscreen = on;
  return true;
}
bool Window::fullscreen() const { return impl_->fullscreen; }

void Window::setTitle(const std::string& title) { SDL_SetWindowTitle(impl_->window, title.c_str()); }
void Window::setSize(int width, int height) { SDL_SetWindowSize(impl_->window, width, height); }

// SDL keeps this switch for the whole process, not for each window.
void Window::setTextInput(bool on) {
  if (on)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}

int Window::width() const {
  int w = 0;
  SDL_GetWindowSize(impl_->window, &w, nullptr);
  return w;
}
int Window::height() const {
  int h = 0;
  SDL_GetWindowSize(impl_->window, nullptr, &h);
  return h;
}
// Differs from width() on a scaled display: at a scale of 2, a 1280-wide window can have 2560
// pixels. GL viewports need this one.
int Window::drawableWidth() const {
  int w = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, nullptr);
  return w;
}
int Window::drawableHeight() const {
  int h = 0;
  SDL_GL_GetDrawableSize(impl_->window, nullptr, &h);
  return h;
}
bool Window::offscreen() const { return impl_->offscreen; }
GlApi Window::glApi() const { return impl_->api; }
// Not an upper bound for Event::gamepad: after pad 0 of two is unplugged the count is 1, but the
// remaining pad is still number 1.
int Window::gamepadCount() const { return static_cast<int>(impl_->pads.size()); }

}  // namespace rm::window
