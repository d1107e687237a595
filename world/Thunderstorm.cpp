#include "world/Thunderstorm.h"

using namespace rm;

RM_COMPONENT(Thunderstorm) {
  t.field("thunder", &Thunderstorm::thunder);
  t.field("sky", &Thunderstorm::sky);
  t.field("minInterval", &Thunderstorm::minInterval);
  t.field("maxInterval", &Thunderstorm::maxInterval);
  t.field("flashAmbient", &Thunderstorm::flashAmbient);
  t.field("flashSky", &Thunderstorm::flashSky);
  t.field("height", &Thunderstorm::height);
  t.field("cutsceneCamera", &Thunderstorm::cutsceneCamera);
}

void Thunderstorm::onEnable() { startSequence(storm()); }

void Thunderstorm::onDisable() { setFlash(false); }

void Thunderstorm::onLateFrame() {
  GameObject* eye = scenes().findWithTag("MainCamera");
  if (!eye || !eye->activeInHierarchy())
    eye = cutsceneCamera.empty() ? nullptr : scenes().find(cutsceneCamera);
  if (eye && eye->activeInHierarchy())
    transform().setPosition(eye->transform().position() + Vec3{0, height, 0});
}

void Thunderstorm::setFlash(bool on) {
  if (on == flashing_) return;
  RenderSettings& rs = services().renderSettings();
  if (on) {
    ambientBefore_ = rs.ambientIntensity;
    rs.ambientIntensity = ambientBefore_ * flashAmbient;
    if (sky) {
      skyBefore_ = sky->getFloat("_Exposure", 1.0f);
      sky->setFloat("_Exposure", flashSky);
    }
  } else {
    rs.ambientIntensity = ambientBefore_;
    if (sky) sky->setFloat("_Exposure", skyBefore_);
  }
  flashing_ = on;
}

Sequence Thunderstorm::storm() {
  for (;;) {
    co_await waitSeconds(random().range(minInterval, std::max(minInterval, maxInterval)));
    ++strikes;
    // A strike is two or three flickers in a quarter of a second.
    const int flickers = random().range(2, 4);
    for (int i = 0; i < flickers; ++i) {
      setFlash(true);
      co_await waitSeconds(0.05f + 0.04f * random().value());
      setFlash(false);
      co_await waitSeconds(0.06f + 0.08f * random().value());
    }
    co_await waitSeconds(random().range(0.3f, 2.0f));
    if (thunder) thunder->playOneShot("thunder", random().range(0.6f, 1.0f));
  }
}
