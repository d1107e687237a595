// What cameras draw: renderers with meshes and materials, cameras, the light, and the scene-wide
// render settings (sky, ambient light, fog, quality). Headless runs keep all of it as data; the
// window's renderer draws it. Before a camera draws a renderer, every behaviour on the renderer's
// object gets onWillDraw (headless: every active renderer counts as seen).
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/Handles.h"
#include "platform/Objects.h"
#include "platform/Registry.h"
#include "platform/Shapes.h"

namespace rm {

// A material shared by every renderer that names it. Properties are looked up by name:
// "_Color", "_MainTex", "_EmissionMap"; skies "_Cubemap1", "_Cubemap2", "_Lerp", "_Rotation";
// water "WaveSpeed", "_WaveScale", "_WaveOffset", "_WaveScale4", "_RefractionTex".
class Material final : public Object {
 public:
  std::string name;
  std::string shader = "Lit";  // Lit, Unlit, Sky, Water, Transparent
  std::map<std::string, Color> colors;
  std::map<std::string, float> floats;
  std::map<std::string, Vec4> vectors;
  std::map<std::string, std::string> textures;  // texture names: generated ("checker") or PNG files
  std::map<std::string, std::string> tags;      // "WATERMODE" -> "Refractive"

  bool hasProperty(const std::string& p) const {
    return colors.count(p) || floats.count(p) || vectors.count(p) || textures.count(p);
  }
  Color getColor(const std::string& p, Color fallback = Color::white()) const;
  void setColor(const std::string& p, Color c) { colors[p] = c; }
  float getFloat(const std::string& p, float fallback = 0.0f) const;
  void setFloat(const std::string& p, float v) { floats[p] = v; }
  Vec4 getVector(const std::string& p, Vec4 fallback = {}) const;
  void setVector(const std::string& p, Vec4 v) { vectors[p] = v; }
  std::string getTexture(const std::string& p) const;
  void setTexture(const std::string& p, const std::string& texture) { textures[p] = texture; }
  std::string getTag(const std::string& tag, const std::string& fallback = {}) const;
};

enum class Primitive { Box, Cylinder, Sphere, Capsule, Plane, Quad, Cone };

class Camera;

class Renderer : public Component {
 public:
  // False while no camera sees it (the window backend's culling sets this each frame).
  bool isVisible() const { return visible_; }
  // During onWillDraw: the active cameras that draw this frame to the screen and whose culling
  // mask holds the renderer's layer, in drawing order.
  const std::vector<Camera*>& viewingCameras() const { return viewers_; }

 private:
  friend class engine::Access;
  bool visible_ = true;
  std::vector<Camera*> viewers_;
};

// A primitive mesh drawn with a material (and a tint over the material's colour).
class MeshRenderer : public Renderer {
 public:
  Primitive mesh = Primitive::Box;
  Ref<Material> material;
  Color color = Color::white();
  bool castShadows = true;

  // A shaped part drawn instead of `mesh` (kind None: the primitive). Set from scene data, where
  // the loader checks it; equal shapes share one mesh.
  const Shape& shape() const { return shape_; }

 private:
  friend class engine::Access;
  Shape shape_;
  int shapeId_ = 0;
};

// A character's body (divers, pedestrians); drawn like a mesh renderer, switchable on its own.
class SkinnedMeshRenderer final : public MeshRenderer {};

enum class CameraClear { Skybox, SolidColor, DepthOnly };

class Camera final : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  Rect viewport{0, 0, 1, 1};  // normalised; the radar uses a small corner
  CameraClear clear = CameraClear::Skybox;
  Color background{0.19f, 0.3f, 0.47f, 1};
  uint32_t cullingMask = 0xFFFFFFFFu;
  bool orthographic = false;
  float orthographicSize = 5.0f;
  int depth = 0;  // drawing order: lower first
  // Frames between redraws of a corner view that clears its viewport; in between it shows the
  // picture it drew last (the radar's top-down view changes little from one frame to the next).
  int redrawEvery = 1;
  // A render texture by name that a UI image can show, or empty for the screen.
  std::string targetTexture;
  // Code that draws a camera on its own terms (a water surface's refraction) sets these; while
  // `customMatrices` is on the renderer uses them instead of the transform's and the lens's.
  bool customMatrices = false;
  Mat4 worldToCamera;  // world -> camera space, +Z ahead
  Mat4 projection;

  // From the transform: world -> camera space (+Z ahead, left-handed as the world is).
  Mat4 viewMatrix() const;
  // From the lens, for a picture of this width / height.
  Mat4 lensProjection(float aspect) const;
  // `projection` with its near plane replaced by `plane` (camera space; points p with
  // plane.xyz . p + plane.w >= 0 are kept), the far plane tilted to keep the frustum closed.
  static Mat4 obliqueProjection(const Mat4& projection, Vec4 plane);
};

class Light final : public Component {
 public:
  Color color = Color::white();
  float intensity = 1.0f;
  bool shadows = true;
};

// Textures that cameras draw into, named like any texture (a material's "_RefractionTex", a UI
// image), and cameras drawn on demand. Headless runs keep them as data.
class RenderTargets {
 public:
  virtual ~RenderTargets() = default;
  // False on a device that cannot draw into textures.
  virtual bool supported() const = 0;
  // Makes the named target width x height with a depth buffer (again, when the size differs);
  // false when it cannot be made (no support, a size the device cannot draw).
  virtual bool create(const std::string& name, int width, int height, int depthBits) = 0;
  virtual bool exists(const std::string& name) const = 0;
  virtual void release(const std::string& name) = 0;
  // Draws `camera` once into its targetTexture, before this frame's cameras draw. The camera may be
  // disabled (on-demand cameras are); what it sees is taken now.
  virtual void render(const Camera& camera) = 0;
};

// Scene-wide drawing settings.
struct RenderSettings {
  Ref<Material> skybox;
  float reflectionIntensity = 1.0f;
  Color ambientSky{0.21f, 0.23f, 0.26f, 1};
  Color ambientEquator{0.11f, 0.12f, 0.13f, 1};
  Color ambientGround{0.05f, 0.04f, 0.04f, 1};
  float ambientIntensity = 1.0f;  // a lightning flash lifts it for a moment
  bool fog = false;
  Color fogColor{0.5f, 0.5f, 0.5f, 1};
  float fogDensity = 0.01f;
  int qualityLevel = 0;  // 0 low, 1 medium, 2 high
  int pixelLightCount = 1;
  std::set<std::string> globalKeywords;
  // Asked for after the sky changes. The renderer lights from the current sky each frame anyway;
  // the count tells tests and tools that a change was announced.
  int environmentUpdates = 0;
  void updateEnvironment() { ++environmentUpdates; }
};

// A material by name from assets/materials.json, checked when the scene loads.
template <>
struct FieldCodec<Ref<Material>> {
  static void read(FieldReader& r, Ref<Material>& v) {
    if (r.isNull()) {
      v = nullptr;
      return;
    }
    v = static_cast<Material*>(r.asset("material", r.asString()));
  }
};

template <>
struct EnumNames<Primitive> {
  static constexpr const char* const names[] = {"Box",   "Cylinder", "Sphere", "Capsule",
                                                "Plane", "Quad",     "Cone"};
  static constexpr int count = 7;
};
template <>
struct EnumNames<ShapeKind> {
  static constexpr const char* const names[] = {"None",     "RoundedBox", "Extrusion", "Lathe",
                                                "Cylinder", "Wedge",      "Imported"};
  static constexpr int count = 7;
};
template <>
struct EnumNames<ShapeAxis> {
  static constexpr const char* const names[] = {"X", "Y", "Z"};
  static constexpr int count = 3;
};
template <>
struct EnumNames<CameraClear> {
  static constexpr const char* const names[] = {"Skybox", "SolidColor", "DepthOnly"};
  static constexpr int count = 3;
};

}  // namespace rm
