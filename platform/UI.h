// UI widgets: canvases, rect transforms, images, texts, buttons, toggles, sliders and input fields, and
// the pointer events that reach behaviours. UI space is in pixels with the origin bottom-left.
// The same model runs headless (hit tests, clicks, scripts) and in the window (drawn over the scene).
#pragma once

#include <string>

#include "platform/Objects.h"
#include "platform/Registry.h"

namespace rm {

// Root of a UI tree; scales its reference resolution to the screen.
class Canvas final : public Component {
 public:
  int sortingOrder = 0;
  Vec2 referenceResolution{1280, 720};
  // 0 matches width, 1 matches height, 0.5 blends (geometric mean).
  float matchWidthOrHeight = 0.5f;
  float scaleFactor(Vec2 screen) const;
};

// Layout of a UI object inside its parent's rectangle.
class RectTransform final : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};

  // Rectangle in the canvas's reference space (before the canvas scale).
  Rect localRect() const;
  float rectWidth() const { return localRect().width; }
  float rectHeight() const { return localRect().height; }
  // Rectangle on the screen, in pixels.
  Rect screenRect() const;
  Canvas* canvas() const;
};

// Something drawn in the UI: it has a colour and may take pointer hits.
class Graphic : public Component {
 public:
  Color color = Color::white();
  bool raycastTarget = true;
};

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image final : public Graphic {
 public:
  // A sprite by name: a PNG under assets/sprites or one of the engine's drawn icons.
  std::string sprite;
  ImageType imageType = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  float fillAmount = 1.0f;
  bool preserveAspect = false;
  // Sizes the rect to the sprite's own pixel size.
  void setNativeSize();
};

enum class TextAlign {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

class Text final : public Graphic {
 public:
  std::string text;
  int fontSize = 24;
  bool bold = false;
  TextAlign alignment = TextAlign::MiddleCenter;
  Text() { raycastTarget = false; }
};

class Button final : public Component {
 public:
  bool interactable = true;
  Event onClick;
  Color normalColor = Color::white();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  // Runs the click handlers as a pointer release over the button would.
  void click();

 private:
  friend class engine::Access;
  bool pressed_ = false;  // held down by the pointer
};

class Slider final : public Component {
 public:
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  bool interactable = true;
  Event onValueChanged;  // bound operations taking a float receive the new value
  float value() const { return value_; }
  // Clamps (and rounds for whole numbers); raises onValueChanged when the value changes.
  void setValue(float v);
  void setValueWithoutNotify(float v);
  float normalizedValue() const;

 private:
  friend class engine::Access;  // scene data sets the start value without raising the event
  float value_ = 0.0f;
};

class InputField final : public Component {
 public:
  int characterLimit = 0;  // 0 = no limit
  bool interactable = true;
  Event onValueChanged;
  Event onEndEdit;
  const std::string& text() const { return text_; }
  void setText(const std::string& t);
  // Keyboard entry: typed characters and backspace while the field has focus.
  void type(const std::string& utf8);
  void backspace();
  bool focused = false;

 private:
  friend class engine::Access;
  std::string text_;
};

// Pointer events, as delivered to behaviours that implement PointerHandler.
struct PointerEvent {
  Vec2 position;       // screen pixels, origin bottom-left
  Vec2 delta;          // movement since the last event of this press
  Vec2 pressPosition;  // where the press began
};

// Mix into a behaviour to receive pointer events for its UI object (or any object whose rect
// is under the pointer): the topmost raycast target under the pointer, then its parents.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void onPointerDown(const PointerEvent&) {}
  virtual void onPointerUp(const PointerEvent&) {}
  virtual void onPointerClick(const PointerEvent&) {}
  virtual void onBeginDrag(const PointerEvent&) {}
  virtual void onDrag(const PointerEvent&) {}
  virtual void onEndDrag(const PointerEvent&) {}
};

// An on/off switch that a press (a click on its object) flips. `graphic`, the checkmark, is shown
// exactly while it is on; onValueChanged receives the new state (bound bool operations get it as
// true or false, float ones as 1 or 0).
class Toggle final : public Behaviour, public PointerHandler {
 public:
  bool interactable = true;
  Ref<GameObject> graphic;
  Event onValueChanged;
  bool isOn() const { return isOn_; }
  // Raises onValueChanged when the state changes.
  void setIsOn(bool on);
  void setIsOnWithoutNotify(bool on);
  void flip() { setIsOn(!isOn_); }

  void onEnable() override;
  void onPointerClick(const PointerEvent& e) override;

 private:
  friend class engine::Access;  // scene data sets the start state without raising the event
  void showGraphic();
  bool isOn_ = true;
};

// ---- on-screen controls: touch-style input for players without keys or a gamepad ----

// A joystick drawn on the screen. Pressing or dragging it sets Input::stick(name) to the pointer's
// offset from its centre, `radius` reference pixels of its canvas being full tilt (the length never
// exceeds 1); letting go returns it to zero.
class OnScreenStick final : public Behaviour, public PointerHandler {
 public:
  std::string stickName = "Stick";  // "name" in scene files
  float radius = 60.0f;
  Vec2 value() const { return value_; }
  bool held() const { return held_; }

  void onPointerDown(const PointerEvent& e) override;
  void onDrag(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;
  void onDisable() override;

 private:
  void follow(Vec2 screen);
  void publish(Vec2 v);
  Vec2 value_;
  bool held_ = false;
};

// A press-and-hold on-screen button: held from a press on it until the pointer is lifted or the
// button is switched off. What holding does is up to the kind of button.
class HoldButton : public Behaviour, public PointerHandler {
 public:
  bool held() const { return held_; }

  void onPointerDown(const PointerEvent& e) final;
  void onPointerUp(const PointerEvent& e) final;
  void onDisable() override;

 protected:
  virtual void press(bool alreadyHeld) = 0;  // a press on the button, also while it is held
  virtual void letGo() = 0;                  // once per hold

 private:
  void release();
  bool held_ = false;
};

// Holds a named input axis: while held the axis reads `value` (steer buttons -1 / 1 on
// "TouchSteer", gas and brake 1 / -1 on "Pedal"); released, the axis is let go.
class AxisButton final : public HoldButton {
 public:
  std::string axis = "Horizontal";
  float value = 1.0f;

 protected:
  void press(bool alreadyHeld) override;
  void letGo() override;
};

// Holds a key down ("Space", "W"): on-screen controls for mechanisms that read the keyboard,
// such as the crane.
class KeyButton final : public HoldButton {
 public:
  std::string key = "Space";

 protected:
  void press(bool alreadyHeld) override;
  void letGo() override;
};

// A steering wheel turned by dragging round its centre. Its angle (degrees, clockwise positive,
// at most `maxAngle` either way) sets the axis `axis` to angle / maxAngle; let go, it turns back
// to the centre at `returnSpeed` degrees per real second.
class SteeringWheel final : public Behaviour, public PointerHandler {
 public:
  std::string axis = "WheelSteer";
  float maxAngle = 180.0f;
  float returnSpeed = 360.0f;
  float angle() const { return angle_; }
  bool held() const { return held_; }

  void onPointerDown(const PointerEvent& e) override;
  void onDrag(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;
  void onFrame() override;
  void onDisable() override;

 private:
  bool directionTo(Vec2 screen, float& degrees) const;
  void publish();
  float angle_ = 0.0f;
  float lastDirection_ = 0.0f;
  bool haveDirection_ = false;
  bool held_ = false;
};

template <>
struct EnumNames<ImageType> {
  static constexpr const char* const names[] = {"Simple", "Sliced", "Filled"};
  static constexpr int count = 3;
};
template <>
struct EnumNames<FillMethod> {
  static constexpr const char* const names[] = {"Horizontal", "Vertical", "Radial360"};
  static constexpr int count = 3;
};
template <>
struct EnumNames<TextAlign> {
  static constexpr const char* const names[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                "LowerLeft",  "LowerCenter",  "LowerRight"};
  static constexpr int count = 9;
};

}  // namespace rm
