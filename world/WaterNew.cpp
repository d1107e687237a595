/*
 * Scrolls the waves once a frame, then, before the surface is drawn, handles its viewing cameras
 * one after another. For each it settles a mode, makes the targets and hidden camera that mode
 * needs, renders the refraction picture if one is due, and sets the global keywords. Targets and
 * hidden cameras are made on first need and kept until onDisable gives them back.
 */
#include "world/WaterNew.h"

#include <cmath>

using namespace rm;

bool WaterNew::s_InsideWater = false;

template <>
struct rm::EnumNames<WaterNew::WaterMode> {
  // In the order of the enum's values 0, 1 and 2, since a name's place here stands for its mode.
  static constexpr const char* const names[] = {"Simple", "Reflective", "Refractive"};
  static constexpr int count = 3;
};

RM_COMPONENT(WaterNew) {
  t.field("waterMode", &WaterNew::waterMode);
  t.field("disablePixelLights", &WaterNew::disablePixelLights);
  t.field("textureSize", &WaterNew::textureSize);
  t.field("clipPlaneOffset", &WaterNew::clipPlaneOffset);
  t.field("reflectLayers", &WaterNew::reflectLayers);
  t.field("refractLayers", &WaterNew::refractLayers);
}

namespace {

using Mode = WaterNew::WaterMode;

MeshRenderer* drawnBy(const GameObject& go) { return go.getComponent<MeshRenderer>(); }

}  // namespace

void WaterNew::onStart() { checkQuality(); }

// Overwrites the scene's mode and layer masks from the saved "Quality". A missing value counts as
// 0; one outside 0 to 3 leaves the scene's own settings alone.
void WaterNew::checkQuality() {
  switch (store().getInt("Quality", 0)) {
    case 0:
      waterMode = Mode::Simple;
      reflectLayers = refractLayers = 0;
      break;
    case 1:
    case 2:
      waterMode = Mode::Reflective;
      reflectLayers = refractLayers = 0;
      break;
    case 3: {
      const Transform* parent = transform().parent();
      // Only water whose direct parent is tagged "MainCamera" gets the refractive look.
      waterMode = parent && parent->gameObject().tag() == "MainCamera" ? Mode::Refractive : Mode::Reflective;
      reflectLayers = 0;
      const int everything = scenes().layerFromName("Everything");
      refractLayers = static_cast<uint32_t>(everything);  // -1 (all layers) when there is no such layer
      break;
    }
    default:
      break;
  }
}

// The highest mode the device and material allow; a missing renderer or material, or any other
// tag, gives Simple.
Mode WaterNew::hardwareSupport() {
  const MeshRenderer* r = drawnBy(gameObject());
  if (!services().renderTargets().supported() || !r || !r->material) return Mode::Simple;
  const std::string tag = r->material->getTag("WATERMODE");
  if (tag == "Refractive") return Mode::Refractive;
  if (tag == "Reflective") return Mode::Reflective;
  return Mode::Simple;
}

void WaterNew::onFrame() {
  MeshRenderer* r = drawnBy(gameObject());
  if (!r || !r->material) return;
  Material& m = *r->material;
  const Vec4 ws = m.getVector("WaveSpeed");
  const double s = m.getFloat("_WaveScale");
  const double t = time().timeSinceLevelLoad() / 20.0;
  // Keeps just the part within -0.5 to 0.5 (7.3 becomes 0.3, 7.8 becomes -0.2). The products are
  // doubles and are wrapped before the cast, so the float stays precise however long the level
  // runs.
  auto wrap = [](double v) { return static_cast<float>(std::remainder(v, 1.0)); };
  m.setVector("_WaveOffset",
              {wrap(t * ws.x * s), wrap(t * ws.y * s), wrap(t * ws.z * s * 0.4), wrap(t * ws.w * s * 0.45)});
  const float sf = static_cast<float>(s);
  // The factors 0.4 and 0.45 are those of the offsets above; change both places together.
  m.setVector("_WaveScale4", {sf, sf, sf * 0.4f, sf * 0.45f});
}

void WaterNew::onWillDraw() {
  MeshRenderer* r = drawnBy(gameObject());
  if (!isActiveAndEnabled() || !r || !r->isActiveAndEnabled() || !r->material) return;
  // Each camera that draws the surface this frame, in drawing order: the last one is on top, and
  // the shared refraction picture is the one it sees.
  for (Camera* cam : r->viewingCameras())
    if (cam) drawFor(*cam, *r->material);
}

// Rendering the refraction picture draws the scene from inside this call. Should that pass reach a
// water surface, the static flag, shared by all instances, makes the nested call return at once
// instead of recursing. The flag must be cleared on every way out.
void WaterNew::drawFor(const Camera& cam, Material& material) {
  if (s_InsideWater) return;
  s_InsideWater = true;
  m_HardwareWaterSupport = hardwareSupport();
  // The enum rises from Simple to Refractive, so the minimum is the more modest look: Refractive
  // wanted on a Reflective material gives Reflective.
  Mode mode = std::min(m_HardwareWaterSupport, waterMode);
  if (!createObjects(cam, mode)) mode = Mode::Simple;
  RenderSettings& rs = services().renderSettings();
  const int pixelLights = rs.pixelLightCount;
  if (disablePixelLights) rs.pixelLightCount = 0;
  auto it = m_RefractionCameras.find(&cam);
  if (it != m_RefractionCameras.end() && it->second) copySettings(cam, *it->second);
  // refractionDue comes last because it records the picture as drawn; asked earlier, it could note
  // a picture that is then not rendered.
  if (mode == Mode::Refractive && it != m_RefractionCameras.end() && it->second && refractionDue(cam))
    renderRefraction(cam, *it->second, material);
  if (disablePixelLights) rs.pixelLightCount = pixelLights;
  setKeywords(mode);
  lastMode_ = mode;
  s_InsideWater = false;
}

void WaterNew::renderRefraction(const Camera& cam, Camera& refraction, Material& material) {
  const Mat4 view = cam.viewMatrix();
  refraction.customMatrices = true;
  refraction.worldToCamera = view;
  // Side -1 turns the plane's normal downwards, so that what lies under the water is kept and what
  // stands above it is cut away.
  const Vec4 plane = cameraSpacePlane(view, transform().position(), transform().up(), -1.0f);
  const Vec2 screen = services().screenSize();
  const float w = screen.x * cam.viewport.width, h = screen.y * cam.viewport.height;
  // The aspect is that of the viewing camera's part of the screen, not of the square texture; a
  // zero height falls back to 1.
  refraction.projection = Camera::obliqueProjection(cam.lensProjection(h > 0 ? w / h : 1.0f), plane);
  // Clears bit 2, so layer 2 stays out of the picture even when the mask has all bits set.
  refraction.cullingMask = refractLayers & ~4u;
  refraction.targetTexture = m_RefractionTexture;
  refraction.transform().setPositionAndRotation(cam.transform().position(), cam.transform().rotation());
  services().renderTargets().render(refraction);
  material.setTexture("_RefractionTex", m_RefractionTexture);
}

// The refraction picture is drawn every other frame: what lies under the waves is bent by them
// anyway, and a frame-old picture of it cannot be told apart at the boat's speeds, while each
// picture is a whole extra pass over the scene. A camera that jumps (a cut to another view, a
// respawn) gets a new picture at once.
bool WaterNew::refractionDue(const Camera& cam) {
  constexpr float kCutMetres = 3.0f, kCutDegrees = 12.0f;
  const int64_t frame = time().frameCount();
  const Vec3 position = cam.transform().position();
  const Quat rotation = cam.transform().rotation();
  // A camera seen for the first time gets a fresh record with frame -1, which makes it due.
  RefractionDrawn& last = refractionDrawn_[&cam];
  // Drawn at frame 10, a picture serves frame 11 and is due again at 12. Movement is measured from
  // the pose of the last picture, not of the last frame; a frame number lower than the recorded
  // one also forces a new picture.
  const bool due = last.frame < 0 || frame - last.frame >= 2 || frame < last.frame ||
                   (position - last.position).length() > kCutMetres ||
                   Quat::angle(rotation, last.rotation) > kCutDegrees;
  if (due) last = {position, rotation, frame};
  return due;
}

// The plane as (normal, distance) in camera space. With an identity view, water at y = 0, an
// offset of 0.07 and side -1 it is (0, -1, 0, 0.07): a point at y = -1 gives 1.07, on the kept
// side, and one at y = 1 gives -0.93.
Vec4 WaterNew::cameraSpacePlane(const Mat4& worldToCamera, Vec3 position, Vec3 normal, float side) const {
  const Vec3 p = worldToCamera.multiplyPoint3x4(position + normal * clipPlaneOffset);
  Vec3 n = worldToCamera.multiplyVector(normal);
  // A normal of almost no length cannot be normalized and becomes zero.
  n = n.length() < 0.00001f ? Vec3{} : n.normalized() * side;
  return {n.x, n.y, n.z, -Vec3::dot(p, n)};
}

void WaterNew::setKeywords(Mode mode) {
  std::set<std::string>& k = services().renderSettings().globalKeywords;
  // insert and erase return different types, so both branches are cast to void.
  auto set = [&k](const char* name, bool on) { on ? (void)k.insert(name) : (void)k.erase(name); };
  set("WATER_SIMPLE", mode == Mode::Simple);
  set("WATER_REFLECTIVE", mode == Mode::Reflective);
  set("WATER_REFRACTIVE", mode == Mode::Refractive);
}

// Keeps a target while its size still matches textureSize, otherwise replaces it. On failure the
// name is empty and the size 0, so the next draw tries again, but the warning is logged once.
bool WaterNew::ensureTarget(std::string& name, int& oldSize, const char* prefix) {
  if (!name.empty() && oldSize == textureSize) return true;
  RenderTargets& targets = services().renderTargets();
  if (!name.empty()) targets.release(name);
  // The instance id keeps the targets of several waters apart.
  name = prefix + std::to_string(instanceId());
  if (!targets.create(name, textureSize, textureSize, 16)) {
    if (!reportedTarget_)
      log().warning("WaterNew on " + gameObject().path() + ": cannot make the render target \"" + name +
                    "\" (" + std::to_string(textureSize) + " x " + std::to_string(textureSize) +
                    "); the water is drawn simple");
    reportedTarget_ = true;
    name.clear();
    oldSize = 0;
    return false;
  }
  oldSize = textureSize;
  refractionDrawn_.clear();  // a new target holds no picture yet
  return true;
}

// False means a target is missing, and drawFor then falls back to Simple. Refractive needs both
// targets and one hidden camera per viewing camera.
bool WaterNew::createObjects(const Camera& cam, Mode mode) {
  if (mode == Mode::Simple) return true;
  if (!ensureTarget(m_ReflectionTexture, m_OldReflectionTextureSize, "__WaterReflection")) return false;
  if (mode != Mode::Refractive) return true;
  if (!ensureTarget(m_RefractionTexture, m_OldRefractionTextureSize, "__WaterRefraction")) return false;
  Ref<Camera>& refraction = m_RefractionCameras[&cam];
  if (!refraction) {
    GameObject& go = scenes().create("Water Refr Camera id" + std::to_string(instanceId()) + " for " +
                                     std::to_string(cam.instanceId()));
    Camera& c = go.addComponent<Camera>();
    c.setEnabled(false);  // drawn only when asked
    go.transform().setPositionAndRotation(transform().position(), transform().rotation());
    refraction = &c;
  }
  return true;
}

// Runs at every draw, so the hidden camera follows changes of lens or background. The viewport is
// not copied: the picture fills its whole texture.
void WaterNew::copySettings(const Camera& src, Camera& dst) {
  dst.clear = src.clear;
  dst.background = src.background;
  dst.farClip = src.farClip;
  dst.nearClip = src.nearClip;
  dst.orthographic = src.orthographic;
  dst.fieldOfView = src.fieldOfView;
  dst.orthographicSize = src.orthographicSize;
  dst.viewport = {0, 0, 1, 1};
}

void WaterNew::onDisable() {
  RenderTargets& targets = services().renderTargets();
  for (std::string* name : {&m_ReflectionTexture, &m_RefractionTexture}) {
    if (!name->empty()) targets.release(*name);
    name->clear();
  }
  // With empty names and zero sizes, ensureTarget makes new targets if the water is enabled again.
  m_OldReflectionTextureSize = m_OldRefractionTextureSize = 0;
  for (auto* cameras : {&m_ReflectionCameras, &m_RefractionCameras}) {
    for (auto& [viewer, hidden] : *cameras)
      if (hidden) scenes().destroy(hidden->gameObject());
    cameras->clear();
  }
  refractionDrawn_.clear();
}
