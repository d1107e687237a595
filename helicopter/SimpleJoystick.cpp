/*
 * Turns pointer drags into HorizontalValue and VerticalValue, each from -1 to 1. onCreate caches
 * the two rectangles and their rest positions, which the pointer handlers depend on. A press sets
 * the centre, _intermediateStickPosition; each drag measures the stick from it, and release puts
 * everything back to rest with both values at zero.
 */
#include "helicopter/SimpleJoystick.h"

#include <algorithm>

using namespace rm;

Ref<SimpleJoystick> SimpleJoystick::Instance;

RM_COMPONENT(SimpleJoystick) {
  t.field("MovementRange", &SimpleJoystick::MovementRange);
  t.field("HideOnRelease", &SimpleJoystick::HideOnRelease);
  t.field("MoveBase", &SimpleJoystick::MoveBase);
  t.field("SnapsToFinger", &SimpleJoystick::SnapsToFinger);
  t.field("JoystickMoveAxis", &SimpleJoystick::JoystickMoveAxis);
  t.field("JoystickBase", &SimpleJoystick::JoystickBase);
  t.field("Stick", &SimpleJoystick::Stick);
  t.field("TouchZone", &SimpleJoystick::TouchZone);
  t.op("Hide", &SimpleJoystick::Hide);
}

void SimpleJoystick::onCreate() {
  Instance = this;
  _stickTransform = &Stick->require<RectTransform>();
  _baseTransform = &JoystickBase->require<RectTransform>();
  _initialStickPosition = _intermediateStickPosition = _stickTransform->anchoredPosition;
  _initialBasePosition = _baseTransform->anchoredPosition;
  _stickTransform->anchoredPosition = _initialStickPosition;
  _baseTransform->anchoredPosition = _initialBasePosition;
  // Worked out once, so a later change of MovementRange moves the rim but not this scale. The
  // range must not be zero.
  _oneOverMovementRange = 1.0f / MovementRange;
  if (HideOnRelease) Hide(true);
}

void SimpleJoystick::Hide(bool isHidden) {
  JoystickBase->gameObject().setActive(!isHidden);
  Stick->gameObject().setActive(!isHidden);
}

Vec2 SimpleJoystick::anchoredAt(const RectTransform& rect, Vec2 screen) const {
  const Canvas* canvas = rect.canvas();
  const float scale = canvas ? canvas->scaleFactor(services().screenSize()) : 1.0f;
  const Rect r = rect.screenRect();
  // The offset is taken from the pivot in screen pixels, then divided by the canvas scale: at
  // scale 2, a point 60 pixels right of the pivot moves the anchored position by 30.
  const Vec2 pivotOnScreen{r.x + r.width * rect.pivot.x, r.y + r.height * rect.pivot.y};
  return rect.anchoredPosition + (screen - pivotOnScreen) * (1.0f / scale);
}

void SimpleJoystick::onPointerDown(const PointerEvent& e) {
  if (HideOnRelease) Hide(false);
  if (!SnapsToFinger) {
    // Without snapping, the centre stays at rest and the press itself already counts as a
    // deflection.
    onDrag(e);
    return;
  }
  _stickTransform->anchoredPosition = anchoredAt(*_stickTransform, e.position);
  _baseTransform->anchoredPosition = anchoredAt(*_baseTransform, e.position);
  _intermediateStickPosition = _stickTransform->anchoredPosition;
}

void SimpleJoystick::onDrag(const PointerEvent& e) {
  RectTransform& stick = *_stickTransform;
  Vec2 at = anchoredAt(stick, e.position);
  // The axis setting is read as bits, 1 for horizontal and 2 for vertical. A locked axis keeps the
  // centre's coordinate, so its value stays zero.
  const int axes = static_cast<int>(JoystickMoveAxis);
  if (!(axes & 1)) at.x = _intermediateStickPosition.x;
  if (!(axes & 2)) at.y = _intermediateStickPosition.y;
  stick.anchoredPosition = at;
  const Vec2 d = at - _intermediateStickPosition;
  const float len = d.length();
  if (len > MovementRange) {
    const Vec2 dir = d * (1.0f / len);
    // With a range of 50 and the finger 80 to the right, base and centre move 30 and the stick
    // stays under the finger, 50 from the new centre. In the other branch the stick is pulled back
    // to 50 instead. Either way the value is 1.
    if (MoveBase && SnapsToFinger) {
      const Vec2 shift = dir * (len - MovementRange);
      _baseTransform->anchoredPosition = _baseTransform->anchoredPosition + shift;
      _intermediateStickPosition = _intermediateStickPosition + shift;
    } else {
      stick.anchoredPosition = _intermediateStickPosition + dir * MovementRange;
    }
  }
  const Vec2 v = (stick.anchoredPosition - _intermediateStickPosition) * _oneOverMovementRange;
  HorizontalValue = clamp(v.x, -1.0f, 1.0f);
  VerticalValue = clamp(v.y, -1.0f, 1.0f);
}

void SimpleJoystick::onPointerUp(const PointerEvent&) {
  _baseTransform->anchoredPosition = _initialBasePosition;
  _stickTransform->anchoredPosition = _initialStickPosition;
  HorizontalValue = VerticalValue = 0.0f;
  _intermediateStickPosition = _initialStickPosition;
  if (HideOnRelease) Hide(true);
}
