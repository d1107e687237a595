// The sky of a scene as a series of presets: at start the first is applied at once; then, on its
// own at a fixed interval or when the scene asks (ChangeSkybox), the sky blends to the next one:
// its two cubemaps cross-fade, the ambient colours, the sun's colour and direction and the spin
// speed move along a smooth curve, and the sun's shadows, the weather sound and the weather
// effect switch to the new preset.
#pragma once

#include "platform/Game.h"
#include "world/SkyboxData.h"

class SkyboxController : public rm::Behaviour {
 public:
  rm::Array<SkyboxData> skySettings;
  rm::Ref<rm::Material> skyboxMaterial;  // "_Cubemap1", "_Cubemap2", "_Lerp" and maybe "_Rotation"
  rm::Ref<rm::Light> directionalLight;
  rm::Ref<rm::AudioSource> weatherAudioSource;  // optional
  bool autoCycleSkybox = true;
  float delayBetweenSkyboxes = 30.0f;
  int currentSkyIndex = 0;
  bool isTransitioning = false;
  const SkyboxData* activeSkyData = nullptr;
  float skyboxRotation = 0.0f;  // degrees, kept below 360

  void onStart() override;
  void onFrame() override;
  void onDisable() override;
  // Blends to preset `index`; nothing when it is out of range, already the sky or a blend runs.
  void ChangeSkybox(int index);

 private:
  void ApplySkybox(int index);
  rm::Sequence TransitionSkybox(int nextIndex);
  rm::Sequence AutoCycleSkyboxes();
  void playWeatherSound(const SkyboxData& d);
  void showWeather(int index);
  void spin(float degrees);
};
