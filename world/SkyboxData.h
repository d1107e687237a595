// One sky preset of a SkyboxController: the sky picture, the ambient and sun light that go with
// it, whether it spins, and its weather (a looped sound, an effect object).
#pragma once

#include <string>

#include "platform/Game.h"

struct SkyboxData {
  std::string cubemap;  // a sky cubemap by name ("sky_day", "sky_storm")
  rm::Color skyColor{0, 0, 0, 0};
  rm::Color equatorColor{0, 0, 0, 0};
  rm::Color groundColor{0, 0, 0, 0};
  rm::Color directionalLightColor{0, 0, 0, 0};
  rm::Vec3 directionalLightEuler;  // degrees
  bool enableHardShadows = true;
  float transitionTime = 2.0f;  // seconds to blend into this preset
  bool enableRotation = false;
  float rotationSpeed = 1.0f;  // degrees per second
  bool enableWeather = true;
  std::string weatherSound;  // a clip by name, looped while the preset is on
  rm::Ref<rm::GameObject> weatherEffect;

  static void describe(rm::RecordTable<SkyboxData>& t);
};
