// Materials: a shader kind plus named properties, the way scene data describes them.
// Well-known names: "_Color", "_MainTex" (+ "_MainTex_ST" tiling/offset), "_EmissionColor",
// "_EmissionMap", "_Glossiness"; sky: "_Cubemap1", "_Cubemap2", "_Lerp", "_Rotation", "_Tint",
// "_Exposure"; water: "WaveSpeed", "_WaveScale", "_WaveOffset", "_WaveScale4", "_HorizonColor",
// "_BumpMap", "_ReflectionTex", "_RefractionTex".
#pragma once

#include <map>
#include <set>
#include <string>

#include "engine/render/RenderTypes.h"
#include "platform/Math.h"

namespace rm::gfx {

enum class ShaderKind {
  Lit,          // directional light + trilight ambient + fog + shadows
  Unlit,        // colour x texture, fogged
  Sky,          // two cubemaps cross-faded, drawn behind everything
  Water,        // animated normals; simple or reflective (global keyword WATER_REFLECTIVE)
  Transparent,  // lit and alpha blended, sorted back to front
};

// Global keywords that choose the look of every water surface: plain colour and horizon, sky
// reflections, or sky reflections over the refraction texture. With none of them on, a material
// tagged "WATERMODE: Reflective" reflects on its own.
inline constexpr const char* kKeywordSimpleWater = "WATER_SIMPLE";
inline constexpr const char* kKeywordReflectiveWater = "WATER_REFLECTIVE";
inline constexpr const char* kKeywordRefractiveWater = "WATER_REFRACTIVE";

struct Material {
  std::string name;
  ShaderKind shader = ShaderKind::Lit;
  int renderQueue = -1;  // -1: the shader kind's default queue
  std::map<std::string, Color> colors;
  std::map<std::string, float> floats;
  std::map<std::string, Vec4> vectors;
  std::map<std::string, TextureId> textures;
  std::map<std::string, std::string> tags;  // e.g. "WATERMODE" -> "Reflective"
  std::set<std::string> keywords;           // per-material switches shaders can test
  bool doubleSided = false;

  static Material lit(Color c) {
    Material m;
    m.colors["_Color"] = c;
    return m;
  }
  static Material unlit(Color c) {
    Material m;
    m.shader = ShaderKind::Unlit;
    m.colors["_Color"] = c;
    return m;
  }

  Material& set(const std::string& n, Color c) {
    colors[n] = c;
    return *this;
  }
  Material& set(const std::string& n, float f) {
    floats[n] = f;
    return *this;
  }
  Material& set(const std::string& n, Vec4 v) {
    vectors[n] = v;
    return *this;
  }
  Material& set(const std::string& n, TextureId t) {
    textures[n] = t;
    return *this;
  }

  Color color(const std::string& n, Color fallback = Color::white()) const {
    auto it = colors.find(n);
    return it == colors.end() ? fallback : it->second;
  }
  float getFloat(const std::string& n, float fallback = 0.0f) const {
    auto it = floats.find(n);
    return it == floats.end() ? fallback : it->second;
  }
  Vec4 vector(const std::string& n, Vec4 fallback = {}) const {
    auto it = vectors.find(n);
    return it == vectors.end() ? fallback : it->second;
  }
  bool hasVector(const std::string& n) const { return vectors.count(n) != 0; }
  TextureId texture(const std::string& n) const {
    auto it = textures.find(n);
    return it == textures.end() ? TextureId{} : it->second;
  }
  std::string tag(const std::string& n) const {
    auto it = tags.find(n);
    return it == tags.end() ? std::string() : it->second;
  }
  int queue() const {
    if (renderQueue >= 0) return renderQueue;
    switch (shader) {
      case ShaderKind::Sky:
        return kQueueBackground;
      case ShaderKind::Transparent:
        return kQueueTransparent;
      default:
        return kQueueGeometry;
    }
  }
  bool blended() const { return queue() >= 2500; }
};

}  // namespace rm::gfx
