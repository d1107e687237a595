// Drag-to-look: dragging on the UI area that carries it turns the camera within limits; a few
// seconds without a drag bring it back to where it started.
#pragma once

#include "platform/Game.h"

class CameraMove : public rm::Behaviour, public rm::PointerHandler {
 public:
  rm::Ref<rm::Transform> MainCamera;  // the scene's main camera when not set
  float rotationSpeed = 0.2f;         // degrees per pixel
  float smoothSpeed = 10.0f;
  float minX = -30.0f;
  float maxX = 60.0f;
  float minY = -90.0f;
  float maxY = 90.0f;
  rm::Vec2 lastTouchPosition;
  float targetX = 0.0f;
  float targetY = 0.0f;
  float resetTimer = 0.0f;
  float resetDelay = 3.0f;
  rm::Vec2 defaultAngles;

  void onStart() override;
  void onFrame() override;
  void onBeginDrag(const rm::PointerEvent& e) override;
  void onDrag(const rm::PointerEvent& e) override;
};
