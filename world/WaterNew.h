// A flat water surface: scrolls its material's waves every frame and, before each camera draws it,
// picks the simple, reflective or refractive look (the player's saved quality, what the material
// supports and whether the device draws into textures). The refractive look draws what lies
// under the surface from the viewing camera into a texture, through a hidden camera whose near
// plane is the water plane itself, and gives that picture to the material.
#pragma once

#include <map>
#include <string>

#include "platform/Game.h"

class WaterNew : public rm::Behaviour {
 public:
  enum class WaterMode { Simple = 0, Reflective = 1, Refractive = 2 };

  WaterMode waterMode = WaterMode::Refractive;  // what is wanted; set from the saved quality at start
  bool disablePixelLights = true;
  int textureSize = 256;
  float clipPlaneOffset = 0.07f;
  uint32_t reflectLayers = 0xFFFFFFFFu;  // set by the quality check; not drawn with
  uint32_t refractLayers = 0xFFFFFFFFu;
  std::map<const rm::Camera*, rm::Ref<rm::Camera>>
      m_ReflectionCameras;  // never filled: no reflection is drawn
  std::map<const rm::Camera*, rm::Ref<rm::Camera>> m_RefractionCameras;
  std::string m_ReflectionTexture;  // render target names; empty: none
  std::string m_RefractionTexture;
  WaterMode m_HardwareWaterSupport = WaterMode::Refractive;
  int m_OldReflectionTextureSize = 0;
  int m_OldRefractionTextureSize = 0;
  static bool s_InsideWater;

  void onStart() override;
  void onFrame() override;
  void onWillDraw() override;
  void onDisable() override;

  // The look a camera drew the surface with last (tests and tools).
  WaterMode lastDrawnMode() const { return lastMode_; }

 private:
  void checkQuality();
  WaterMode hardwareSupport();
  bool createObjects(const rm::Camera& cam, WaterMode mode);
  bool ensureTarget(std::string& name, int& oldSize, const char* prefix);
  void copySettings(const rm::Camera& src, rm::Camera& dst);
  void renderRefraction(const rm::Camera& cam, rm::Camera& refraction, rm::Material& material);
  rm::Vec4 cameraSpacePlane(const rm::Mat4& worldToCamera, rm::Vec3 position, rm::Vec3 normal,
                            float side) const;
  void setKeywords(WaterMode mode);
  void drawFor(const rm::Camera& cam, rm::Material& material);

  // When each viewing camera's refraction picture was last drawn, and from where.
  struct RefractionDrawn {
    rm::Vec3 position;
    rm::Quat rotation;
    int64_t frame = -1;
  };
  bool refractionDue(const rm::Camera& cam);

  std::map<const rm::Camera*, RefractionDrawn> refractionDrawn_;
  WaterMode lastMode_ = WaterMode::Simple;
  bool reportedTarget_ = false;
};
