// The on-screen stick that flies the helicopter on the touch scheme: press, drag within
// MovementRange (the base follows a finger that goes further), let go to centre.
#pragma once

#include "platform/Game.h"

enum class ControlMovementDirection { Horizontal = 1, Vertical = 2, Both = 3 };

template <>
struct rm::EnumNames<ControlMovementDirection> {
  // Scene data names the values; numbers 1..3 read as themselves.
  static constexpr const char* const names[] = {"", "Horizontal", "Vertical", "Both"};
  static constexpr int count = 4;
};

class SimpleJoystick : public rm::Behaviour, public rm::PointerHandler {
 public:
  static rm::Ref<SimpleJoystick> Instance;

  float MovementRange = 50.0f;
  bool HideOnRelease = false;
  bool MoveBase = true;
  bool SnapsToFinger = true;
  ControlMovementDirection JoystickMoveAxis = ControlMovementDirection::Both;
  rm::Ref<rm::Image> JoystickBase;
  rm::Ref<rm::Image> Stick;
  rm::Ref<rm::RectTransform> TouchZone;
  rm::Vec2 _initialStickPosition, _intermediateStickPosition, _initialBasePosition;
  rm::Ref<rm::RectTransform> _baseTransform, _stickTransform;
  float _oneOverMovementRange = 0.02f;
  float HorizontalValue = 0.0f;
  float VerticalValue = 0.0f;

  // Our canvases have no press cameras: the UI is drawn over whatever camera is on.
  rm::Camera* CurrentEventCamera() const { return nullptr; }

  void onCreate() override;
  void Hide(bool isHidden);
  void onPointerDown(const rm::PointerEvent& e) override;
  void onDrag(const rm::PointerEvent& e) override;
  void onPointerUp(const rm::PointerEvent& e) override;

 private:
  // Where a screen point falls in a rectangle's anchored coordinates.
  rm::Vec2 anchoredAt(const rm::RectTransform& rect, rm::Vec2 screen) const;
};
