// On-screen sticks, hold buttons and the steering wheel: pointer events in, named input out.
#include <cmath>

#include "engine/core/Writers.h"
#include "platform/Registry.h"
#include "platform/Services.h"
#include "platform/UI.h"

namespace rm {

namespace {

// The control's rectangle on the screen and its canvas's scale (reference pixels to screen pixels).
bool screenPlace(const Component& c, Rect& rect, float& scale) {
  auto* rt = c.gameObject().getComponent<RectTransform>();
  if (!rt) return false;
  rect = rt->screenRect();
  const Canvas* canvas = rt->canvas();
  scale = canvas ? canvas->scaleFactor(c.services().screenSize()) : 1.0f;
  return true;
}

}  // namespace

// ---- OnScreenStick ----

void OnScreenStick::follow(Vec2 screen) {
  Rect r;
  float scale = 1.0f;
  if (!screenPlace(*this, r, scale)) return;
  const float reach = std::max(radius * scale, 1.0f);
  Vec2 v = (screen - r.center()) * (1.0f / reach);
  if (v.length() > 1.0f) v = v.normalized();
  publish(v);
}

void OnScreenStick::publish(Vec2 v) {
  value_ = v;
  engine::InputState::of(input()).setStick(stickName, v);
}

void OnScreenStick::onPointerDown(const PointerEvent& e) {
  held_ = true;
  follow(e.position);
}

void OnScreenStick::onDrag(const PointerEvent& e) {
  if (held_) follow(e.position);
}

void OnScreenStick::onPointerUp(const PointerEvent&) {
  held_ = false;
  publish({});
}

void OnScreenStick::onDisable() {
  // Only a stick that was being held lets go: a script may be driving the same name.
  if (held_ || value_.x != 0.0f || value_.y != 0.0f) publish({});
  held_ = false;
}

// ---- HoldButton, AxisButton ----

void HoldButton::onPointerDown(const PointerEvent&) {
  const bool alreadyHeld = held_;
  held_ = true;
  press(alreadyHeld);
}

void HoldButton::onPointerUp(const PointerEvent&) { release(); }
void HoldButton::onDisable() { release(); }

void HoldButton::release() {
  if (!held_) return;
  held_ = false;
  letGo();
}

// Pressed again while held, it takes the axis back from a button pressed in between.
void AxisButton::press(bool) { engine::InputState::of(input()).setAxis(axis, value); }

void AxisButton::letGo() {
  // Left and right buttons share an axis: only the one whose value it still holds clears it.
  if (input().axis(axis) == value) engine::InputState::of(input()).clearAxis(axis);
}

// ---- SteeringWheel ----

bool SteeringWheel::directionTo(Vec2 screen, float& degrees) const {
  Rect r;
  float scale = 1.0f;
  if (!screenPlace(*this, r, scale)) return false;
  const Vec2 d = screen - r.center();
  // Near the hub the direction jumps about with every pixel; it only turns from further out.
  if (d.length() < 0.1f * std::min(r.width, r.height)) return false;
  degrees = std::atan2(d.y, d.x) * kRad2Deg;
  return true;
}

void SteeringWheel::onPointerDown(const PointerEvent& e) {
  held_ = true;
  haveDirection_ = directionTo(e.position, lastDirection_);
}

void SteeringWheel::onDrag(const PointerEvent& e) {
  if (!held_) return;
  float now = 0.0f;
  if (!directionTo(e.position, now)) return;
  if (haveDirection_) {
    // Angles grow counter-clockwise on screen; the wheel counts clockwise (to the right) as positive.
    float swept = lastDirection_ - now;
    if (swept > 180.0f) swept -= 360.0f;
    if (swept < -180.0f) swept += 360.0f;
    angle_ = clamp(angle_ + swept, -maxAngle, maxAngle);
    publish();
  }
  lastDirection_ = now;
  haveDirection_ = true;
}

void SteeringWheel::onPointerUp(const PointerEvent&) {
  held_ = false;
  haveDirection_ = false;
}

void SteeringWheel::onFrame() {
  if (held_ || angle_ == 0.0f) return;
  const float step = returnSpeed * time().unscaledDeltaTime();
  angle_ = std::fabs(angle_) <= step ? 0.0f : angle_ - std::copysign(step, angle_);
  publish();
}

void SteeringWheel::onDisable() {
  const bool turned = angle_ != 0.0f;
  angle_ = 0.0f;
  held_ = haveDirection_ = false;
  if (turned) publish();
}

void SteeringWheel::publish() {
  if (angle_ == 0.0f || maxAngle <= 0.0f)
    engine::InputState::of(input()).clearAxis(axis);
  else
    engine::InputState::of(input()).setAxis(axis, angle_ / maxAngle);
}

}  // namespace rm

using namespace rm;

RM_COMPONENT(OnScreenStick) {
  t.field("name", &OnScreenStick::stickName);
  t.field("radius", &OnScreenStick::radius);
}

RM_COMPONENT(AxisButton) {
  t.field("axis", &AxisButton::axis);
  t.field("value", &AxisButton::value);
}

RM_COMPONENT(SteeringWheel) {
  t.field("axis", &SteeringWheel::axis);
  t.field("maxAngle", &SteeringWheel::maxAngle);
  t.field("returnSpeed", &SteeringWheel::returnSpeed);
}
