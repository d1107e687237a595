// The game's window: an SDL window with an OpenGL 3.3 core (or OpenGL ES 3.0) context and an event
// pump that turns platform events into plain values. Nothing of SDL leaks through this header.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace rm::window {

enum class EventType {
  Quit,
  FocusLost,
  FocusGained,
  Minimized,
  Restored,
  Resized,
  KeyDown,
  KeyUp,
  TextInput,
  MouseMove,
  MouseDown,
  MouseUp,
  MouseWheel,
  GamepadAdded,
  GamepadRemoved,
  GamepadAxis,
  GamepadButtonDown,
  GamepadButtonUp,
};

// One event; only the fields that belong to its type are meaningful.
struct Event {
  EventType type = EventType::Quit;
  // Key name ("A", "Space", "LeftArrow", "F1"), gamepad button ("A", "Start", "DPadUp") or axis
  // ("LeftX", "RightTrigger"); UTF-8 text for TextInput.
  std::string name;
  bool repeat = false;        // KeyDown from auto-repeat
  int width = 0, height = 0;  // Resized: the new drawable size in pixels
  // Mouse position in window pixels with y counted from the bottom row, like UI space.
  Vec2 mouse;
  Vec2 delta;       // MouseMove: motion (y up); MouseWheel: scroll (y away from the user)
  int button = 0;   // MouseDown/Up: 0 left, 1 right, 2 middle
  float value = 0;  // GamepadAxis: sticks -1..1 with +Y up, triggers 0..1
  int gamepad = 0;  // which controller
};

// The OpenGL a window's context speaks: desktop 3.3 core, or ES 3.0 as phones have.
enum class GlApi { Core, Es };

struct WindowConfig {
  std::string title = "Rescue Missions";
  int width = 1280;
  int height = 720;
  bool resizable = true;
  bool vsync = true;
  bool fullscreen = false;
  bool hidden = false;  // offscreen rendering: the window exists but is never shown
  GlApi gl = GlApi::Core;
};

class Window {
 public:
  // True when a video driver can be started (an X display or similar). Cached after the first call.
  static bool displayAvailable();
  // Why the last create/displayAvailable failed, e.g. "SDL video: No available video device".
  static const std::string& lastError();
  // The SDL video driver in use ("x11", "wayland", "offscreen", ...), empty before any window.
  static std::string videoDriver();

  static std::unique_ptr<Window> create(const WindowConfig& config = {});
  // A hidden window whose GL context renders normally, for screenshots, tests and benchmarks.
  static std::unique_ptr<Window> createOffscreen(int width, int height, GlApi gl = GlApi::Core);
  // The environment variable RM_GLES that the program, the GL tests and the benchmarks read: "1"
  // sets `es` (draw on OpenGL ES 3.0), unset, "" or "0" clear it. False with a one-line `error`
  // for any other value.
  static bool glesFromEnvironment(bool& es, std::string& error);

  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Drains pending platform events in arrival order.
  std::vector<Event> pollEvents();
  bool pollEvent(Event& out);

  void swapBuffers();
  void makeCurrent();
  bool setVsync(bool on);
  bool vsync() const;
  bool setFullscreen(bool on);
  bool fullscreen() const;
  void setTitle(const std::string& title);
  void setSize(int width, int height);
  // Text input events are only sent while text input is on (e.g. a focused name field).
  void setTextInput(bool on);

  int width() const;  // window size in screen coordinates
  int height() const;
  int drawableWidth() const;  // framebuffer size in pixels
  int drawableHeight() const;
  bool offscreen() const;
  GlApi glApi() const;  // what the context was made as
  int gamepadCount() const;

 private:
  struct Impl;
  explicit Window(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace rm::window
