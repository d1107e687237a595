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
  // Searching the scene for the cameras every frame cost more than the town's whole crowd: they
  // are looked up again when the one followed goes, and a few times a second in case another
  // camera took over while it stayed.
  lookAgainIn_ -= time().deltaTime();
  GameObject* eye = eye_.get();
  const bool lost = following_ && (!eye || !eye->activeInHierarchy() || eye->destroying() ||
                                   (!onCutsceneCamera_ && eye->tag() != "MainCamera"));
  if (lost || lookAgainIn_ <= 0.0f) {
    lookAgainIn_ = kLookAgain;
    eye = scenes().findWithTag("MainCamera");
    onCutsceneCamera_ = !eye || !eye->activeInHierarchy();
    if (onCutsceneCamera_) eye = cutsceneCamera.empty() ? nullptr : scenes().find(cutsceneCamera);
    eye_ = eye;
    following_ = eye != nullptr;
  }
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
