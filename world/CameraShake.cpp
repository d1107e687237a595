/*
 * Moves the transform to a random offset each frame while `shakeDuration` is above zero, then puts
 * it back. onEnable takes the rest position from the transform that onCreate settles, and each
 * offset starts from that position, so the shaking does not drift.
 */
#include "world/CameraShake.h"

#include <algorithm>

using namespace rm;

RM_COMPONENT(CameraShake) {
  t.field("camTransform", &CameraShake::camTransform);
  t.field("shakeDuration", &CameraShake::shakeDuration);
  t.field("shakeAmount", &CameraShake::shakeAmount);
  t.field("decreaseFactor", &CameraShake::decreaseFactor);
  t.field("originalPos", &CameraShake::originalPos);
  t.field("hitSignals", &CameraShake::hitSignals);
  t.field("hitShake", &CameraShake::hitShake);
  t.op("Shake", &CameraShake::Shake);
}

void CameraShake::onCreate() {
  if (!camTransform) camTransform = &transform();
}

void CameraShake::onEnable() { originalPos = camTransform->localPosition(); }

void CameraShake::onFrame() {
  // A signal that turns on starts a shake; one that stays on does not start another.
  signalled_.resize(hitSignals.size(), false);
  for (size_t i = 0; i < hitSignals.size(); ++i) {
    GameObject* s = hitSignals[i].get();
    const bool on = s && s->activeInHierarchy();
    // The larger time wins: with 1.0 s left a hit of 0.4 s changes nothing, with 0.1 s left it
    // extends the shake to 0.4 s.
    if (on && !signalled_[i]) shakeDuration = std::max(shakeDuration, hitShake);
    signalled_[i] = on;
  }
  Transform& cam = *camTransform;
  if (shakeDuration > 0.0f) {
    cam.setLocalPosition(originalPos + random().insideUnitSphere() * shakeAmount);
    shakeDuration -= time().deltaTime() * decreaseFactor;
  } else {
    shakeDuration = 0.0f;
    cam.setLocalPosition(originalPos);
  }
}
