// Scene lighting and quality settings fed to the renderer as plain values.
#pragma once

#include <vector>

#include "engine/render/RenderTypes.h"
#include "platform/Math.h"

namespace rm::gfx {

struct DirectionalLight {
  Color color{1.0f, 0.96f, 0.88f, 1.0f};
  float intensity = 1.0f;
  Quat rotation = Quat::euler(50, -30, 0);  // light travels along rotation * +Z
  bool shadows = true;
  float shadowStrength = 0.8f;
  Vec3 direction() const { return (rotation * Vec3::forward()).normalized(); }
};

// Siren and headlight glows; only the nearest `pixelLightCount` (quality) are shaded per pixel.
struct PointLight {
  Vec3 position;
  Color color = Color::white();
  float intensity = 1.0f;
  float range = 10.0f;
};

enum class FogMode { Linear, Exponential, ExponentialSquared };

struct Fog {
  bool enabled = false;
  FogMode mode = FogMode::ExponentialSquared;
  Color color{0.5f, 0.5f, 0.5f, 1.0f};
  float density = 0.01f;
  float start = 0.0f;  // linear
  float end = 300.0f;  // linear
};

struct Lighting {
  DirectionalLight sun;
  std::vector<PointLight> pointLights;
  // Trilight ambient: up-facing surfaces get sky, sideways equator, down-facing ground.
  Color ambientSky{0.55f, 0.62f, 0.75f, 1.0f};
  Color ambientEquator{0.40f, 0.42f, 0.45f, 1.0f};
  Color ambientGround{0.25f, 0.23f, 0.20f, 1.0f};
  float ambientIntensity = 1.0f;
  float reflectionIntensity = 1.0f;  // scales sky reflections on glossy and water surfaces
  Fog fog;
  MaterialId skybox;  // Sky-kind material for cameras that clear with the skybox
};

struct QualitySettings {
  int level = 1;
  int shadowMapSize = 1024;  // 0: no shadows
  float renderScale = 1.0f;  // 3D scene resolution relative to the window
  int msaaSamples = 0;
  int pixelLightCount = 2;  // point lights shaded per pixel
  float shadowDistance = 60.0f;
  bool nearestUpscale = false;  // a scaled scene is enlarged without filtering (cheaper on software GL)
  // Items whose bounding sphere covers less than this radius in pixels are left out: a speck costs
  // a software rasterizer its whole mesh's vertices and set-up for at most a pixel or two.
  float minPixelRadius = 0.0f;
  // Water's two wave layers are folded into one map a frame only when the pictures that draw water
  // have at least this many pixels: the fold's own cost pays back only over a large sea.
  long foldWavesFromPixels = 8L * 256 * 256;

  // 0: fast path, no shadows, half-resolution scene; 1: shadows 1024; 2: shadows 2048 + 4x MSAA.
  // Renderer::setQuality(level) leaves MSAA out on a software rasterizer, where it quadruples
  // the cost of every pixel, and caps the shadow map there at kSoftwareShadowMapSize; an explicit
  // QualitySettings is used as given.
  static constexpr int kSoftwareShadowMapSize = 1536;
  static QualitySettings forLevel(int level) {
    QualitySettings q;
    q.level = level < 0 ? 0 : (level > 2 ? 2 : level);
    switch (q.level) {
      case 0:
        q.shadowMapSize = 0;
        q.renderScale = 0.5f;
        q.msaaSamples = 0;
        q.pixelLightCount = 0;
        q.shadowDistance = 0;
        q.nearestUpscale = true;
        q.minPixelRadius = 1.0f;
        break;
      case 1:
        break;
      default:
        q.shadowMapSize = 2048;
        q.msaaSamples = 4;
        q.pixelLightCount = 4;
        q.shadowDistance = 90.0f;
        break;
    }
    return q;
  }
};

}  // namespace rm::gfx
