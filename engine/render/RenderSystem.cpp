/*
 * Turns the scene's cameras, renderers, lights, particles and canvases into one frame for the
 * renderer. Work is split in two: `cull` collects the cameras and records the active mesh
 * renderers with their matrices, then the draw callbacks run, and lateFrame submits what was
 * recorded using the materials and switches as they stand by then. Scene materials are mirrored by
 * `sync` into renderer materials, refilled when a compared property changes. Named render targets
 * are shared by cameras, materials and canvases, so replacing one forces the mirrors to be
 * refilled.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Access.h"
#include "engine/render/FrameOverlay.h"
#include "engine/render/Shapes.h"
#include "engine/render/UiPass.h"
#include "engine/render/gl/Gl.h"

namespace rm::engine {

namespace {

// toGfx converts primitives by number, so both enums need the same order; the build stops if Box
// or Cone drifts.
static_assert(static_cast<int>(Primitive::Box) == static_cast<int>(gfx::Primitive::Box) &&
              static_cast<int>(Primitive::Cone) == static_cast<int>(gfx::Primitive::Cone));

gfx::Primitive toGfx(Primitive p) { return static_cast<gfx::Primitive>(static_cast<int>(p)); }

gfx::ClearMode toGfx(CameraClear c) {
  switch (c) {
    case CameraClear::SolidColor:
      return gfx::ClearMode::SolidColor;
    case CameraClear::DepthOnly:
      return gfx::ClearMode::DepthOnly;
    default:
      return gfx::ClearMode::Skybox;
  }
}

float maxScale(const Mat4& m) {
  // The length of each of the first three columns is the scale along that axis. The largest is
  // used so that a bounding sphere still encloses an unevenly scaled mesh.
  auto col = [&](int c) { return Vec3{m.at(0, c), m.at(1, c), m.at(2, c)}.sqrLength(); };
  return std::sqrt(std::max({col(0), col(1), col(2)}));
}

constexpr int kRenderTargetSize = 512;

}  // namespace

RenderSystem::RenderSystem(Engine& engine, UiEvents& ui, DrawCallbacks& drawCallbacks,
                           gfx::Renderer& renderer)
    : engine_(engine),
      ui_(ui),
      drawCallbacks_(drawCallbacks),
      renderer_(renderer),
      cullStage_(*this),
      textures_(renderer, engine.assets(), engine.log()) {
  // What the cameras see is decided before the draw callbacks, and the picture made after them
  // (a callback may still change a material or switch a renderer off).
  engine.removeSystem(&drawCallbacks_);
  // The callbacks were taken out above so that they can go back in between the cull stage and this
  // system.
  engine.addSystem(&cullStage_);
  engine.addSystem(&drawCallbacks_);
  engine.addSystem(this);
  engine.setRenderTargets(this);

  defaultMaterial_ = renderer_.createMaterial(gfx::Material::lit({0.8f, 0.8f, 0.8f, 1}));
  gfx::Material sky;
  sky.name = "DefaultSky";
  sky.shader = gfx::ShaderKind::Sky;
  defaultSky_ = renderer_.createMaterial(sky);  // its cubemap comes with the first camera
  gfx::Material drops = gfx::Material::unlit({0.82f, 0.9f, 1.0f, 1});
  drops.name = "Particles";
  drops.doubleSided = true;
  particleMaterial_ = renderer_.createMaterial(drops);
}

RenderSystem::~RenderSystem() {
  // The engine must let go of its pointers to this object and the cull stage before they are
  // destroyed.
  engine_.setRenderTargets(nullptr);
  engine_.removeSystem(this);
  engine_.removeSystem(&cullStage_);
}

// ---- components ----

void RenderSystem::activationChanged(Component& c, bool active) {
  // One helper serves all four sets: it adds on activation and removes otherwise. Components of
  // other types fall through the chain unnoticed.
  auto track = [active](auto& set, auto& item) { active ? set.add(item) : set.remove(item); };
  if (auto* m = dynamic_cast<MeshRenderer*>(&c))
    track(renderers_, *m);
  else if (auto* cam = dynamic_cast<rm::Camera*>(&c))
    track(cameras_, *cam);
  else if (auto* l = dynamic_cast<Light*>(&c))
    track(lights_, *l);
  else if (auto* p = dynamic_cast<ParticleSystem*>(&c))
    track(particles_, *p);
}

// Removal counts as switching off, so the sets do not keep a pointer to a component that is going
// away.
void RenderSystem::componentRemoved(Component& c) { activationChanged(c, false); }

gfx::TextureId RenderSystem::renderTarget(const std::string& name) {
  auto it = targets_.find(name);
  // A name used by a camera before anyone created it gets a 512-pixel square target; `create` can
  // later replace it with another size.
  if (it == targets_.end())
    it = targets_.emplace(name, renderer_.createRenderTarget(kRenderTargetSize, kRenderTargetSize)).first;
  return it->second;
}

bool RenderSystem::create(const std::string& name, int width, int height, int) {
  int most = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &most);
  // Sizes the driver cannot hold are refused before an existing target of that name is touched.
  if (width <= 0 || height <= 0 || width > most || height > most) return false;
  if (auto it = targets_.find(name); it != targets_.end()) {
    const Vec2 size = renderer_.textureSize(it->second);
    // Asking again for the same size keeps the texture, so ids already handed out stay valid.
    if (size.x == width && size.y == height) return true;
    renderer_.destroyTexture(it->second);
    targets_.erase(it);
    refillMaterials();
  }
  targets_.emplace(name, renderer_.createRenderTarget(width, height));
  return true;
}

void RenderSystem::release(const std::string& name) {
  auto it = targets_.find(name);
  if (it == targets_.end()) return;
  renderer_.destroyTexture(it->second);
  targets_.erase(it);
  refillMaterials();
}

// Materials name targets by name: one made again under the same name is a new texture to them.
void RenderSystem::refillMaterials() {
  // Emptying the remembered shader name makes the next `sync` see a difference for a material that
  // names a shader, and fill it again with the new texture ids.
  for (auto& [material, entry] : materials_) entry.shader.clear();
}

void RenderSystem::render(const Camera& camera) {
  auto it = targets_.find(camera.targetTexture);
  // A camera whose target has not been made is ignored here; this path does not create one.
  if (it == targets_.end()) return;
  float w = 0, h = 0;
  gfx::Camera g = gfxCamera(camera, &w, &h);
  // Ahead of every camera of the frame, in the order asked for.
  g.depth = -1e9f + static_cast<float>(onDemand_.size());
  onDemand_.push_back(g);
}

// ---- materials ----

gfx::MaterialId RenderSystem::materialFor(const Material* m) const {
  // Looks up without creating: a material that has not been through `sync` gives an empty id.
  auto it = materials_.find(m);
  return it == materials_.end() ? gfx::MaterialId{} : it->second.id;
}

gfx::MaterialId RenderSystem::sync(const Material* m) {
  if (!m) return defaultMaterial_;
  auto [it, fresh] = materials_.try_emplace(m);
  MaterialEntry& e = it->second;
  // The entry keeps copies of the properties last sent, and comparing them detects edits without
  // the material having to announce them. The name is not compared, so renaming alone does not
  // refill it.
  const bool changed = fresh || e.shader != m->shader || e.colors != m->colors || e.floats != m->floats ||
                       e.vectors != m->vectors || e.textures != m->textures || e.tags != m->tags;
  if (!changed) return e.id;
  e.shader = m->shader;
  e.colors = m->colors;
  e.floats = m->floats;
  e.vectors = m->vectors;
  e.textures = m->textures;
  e.tags = m->tags;
  gfx::Material g;
  fill(g, *m);
  // A changed material is overwritten in place. Its id stays the same, so whatever already refers
  // to it picks up the new contents.
  if (fresh)
    e.id = renderer_.createMaterial(g);
  else
    renderer_.material(e.id) = g;
  return e.id;
}

void RenderSystem::fill(gfx::Material& g, const Material& m) {
  g.name = m.name;
  // "Lit" has no branch because it is what remains when none matches. The warning is given once
  // per material name, not every time the material is refilled.
  if (m.shader == "Unlit")
    g.shader = gfx::ShaderKind::Unlit;
  else if (m.shader == "Sky")
    g.shader = gfx::ShaderKind::Sky;
  else if (m.shader == "Water")
    g.shader = gfx::ShaderKind::Water;
  else if (m.shader == "Transparent")
    g.shader = gfx::ShaderKind::Transparent;
  else if (m.shader != "Lit" && warned_.insert(m.name).second)
    engine_.log().warning("render: material \"" + m.name + "\": unknown shader \"" + m.shader +
                          "\", drawn as Lit");
  g.colors = m.colors;
  g.floats = m.floats;
  g.vectors = m.vectors;
  for (const auto& [prop, name] : m.textures) {
    // A render target hides an asset of the same name, so it has to be looked up first.
    if (auto t = targets_.find(name); t != targets_.end())
      g.textures[prop] = t->second;
    else
      g.textures[prop] = textures_.isCubemapName(name) ? textures_.cubemap(name) : textures_.texture(name);
  }
  g.tags = m.tags;
  // Water that asks for reflections gets them on its own, whatever the global keywords say.
  if (m.getTag("WATERMODE") == "Reflective") g.keywords.insert(gfx::kKeywordReflectiveWater);
}

// ---- before the draw callbacks ----

gfx::Camera RenderSystem::gfxCamera(const rm::Camera& c, float* width, float* height) {
  gfx::Camera g;
  g.position = c.transform().position();
  g.rotation = c.transform().rotation();
  g.fieldOfView = c.fieldOfView;
  g.nearClip = c.nearClip;
  g.farClip = c.farClip;
  g.viewport = c.viewport;
  g.orthographic = c.orthographic;
  g.orthographicSize = c.orthographicSize;
  g.clear = toGfx(c.clear);
  g.background = c.background;
  g.cullingMask = c.cullingMask;
  g.depth = static_cast<float>(c.depth);
  g.redrawEvery = c.redrawEvery;
  g.customMatrices = c.customMatrices;
  g.view = c.worldToCamera;
  g.projection = c.projection;
  const Vec2 screen = engine_.screenSize();
  *width = screen.x;
  *height = screen.y;
  // The size reported is that of the surface drawn to: the screen, or the named texture, which is
  // created here if need be. Aspect ratio and culling depend on it.
  if (!c.targetTexture.empty()) {
    g.target = renderTarget(c.targetTexture);
    const Vec2 size = renderer_.textureSize(g.target);
    *width = size.x;
    *height = size.y;
  }
  return g;
}

void RenderSystem::collectCameras() {
  views_.clear();
  cameras_.each([&](rm::Camera& c) {
    float w = 0, h = 0;
    const gfx::Camera g = gfxCamera(c, &w, &h);
    views_.push_back({g, &c, w, h});
  });
  // A stable sort keeps cameras of equal depth in the order they were collected, so their order
  // does not change through sorting.
  std::stable_sort(views_.begin(), views_.end(),
                   [](const View& a, const View& b) { return a.camera.depth < b.camera.depth; });
}

void RenderSystem::cull() {
  collectCameras();
  // Runs parallel to `views_`: frustum i belongs to view i.
  std::vector<gfx::Frustum> frusta;
  frusta.reserve(views_.size());
  for (const View& v : views_)
    frusta.push_back(gfx::Frustum::fromMatrix(gfx::viewProjection(v.camera, v.width, v.height)));
  seen_.clear();
  renderers_.each([&](MeshRenderer& r) {
    const Mat4 world = r.transform().localToWorldMatrix();
    const gfx::MeshId mesh = meshOf(r);
    const gfx::Bounds b = renderer_.meshBounds(mesh);
    const Vec3 centre = world.multiplyPoint3x4(b.center());
    // The mesh's bounding sphere is carried to world space: radius 2 under scale (1, 3, 1) becomes
    // 6.
    const float radius = b.radius() * maxScale(world);
    const int layer = r.gameObject().layer();
    bool visible = false;
    // Stops at the first view that both draws the layer and reaches the sphere; one is enough to
    // count as visible.
    for (size_t i = 0; i < views_.size() && !visible; ++i)
      visible = views_[i].camera.seesLayer(layer) && frusta[i].intersectsSphere(centre, radius);
    Access::setVisible(r, visible);
    // Unseen renderers are recorded too. The matrix is the one of this moment, so a move made by a
    // draw callback does not alter this frame's mesh position.
    seen_.push_back({&r, world, mesh});
  });
}

gfx::MeshId RenderSystem::meshOf(const MeshRenderer& r) {
  const int id = Access::shapeId(r);
  if (id <= 0) return renderer_.mesh(toGfx(r.mesh));
  // Shape ids start at 1 and the vector at 0, hence the slot id - 1. The table grows before the
  // reference `m` is taken, since resizing later would leave it dangling.
  if (static_cast<size_t>(id) > shapeMeshes_.size()) shapeMeshes_.resize(id);
  gfx::MeshId& m = shapeMeshes_[id - 1];
  if (m) return m;
  gfx::ShapeLibrary& library = gfx::ShapeLibrary::instance();
  m = renderer_.createMesh(library.mesh(id));
  // Far away a part is drawn with fewer triangles: the radar and the skyline see the whole town.
  const Shape shape = library.shape(id);
  const gfx::MeshData mid = gfx::shapes::coarser(shape, 1), low = gfx::shapes::coarser(shape, 2);
  if (mid.indices.empty() && low.indices.empty()) return m;
  // Each missing level falls back to the next finer one, so both ids are usable. A low version
  // with as many indices as the middle one saves nothing and reuses it.
  const gfx::MeshId midId = mid.indices.empty() ? m : renderer_.createMesh(mid);
  const gfx::MeshId lowId =
      low.indices.empty() || low.indices.size() == mid.indices.size() ? midId : renderer_.createMesh(low);
  renderer_.setLods(m, midId, lowId);
  return m;
}

// ---- the picture ----

void RenderSystem::applySettings() {
  RenderSettings& rs = engine_.renderSettings();
  // A held quality of 0 or more overrides the scene's setting; a negative one means nothing is
  // held. The renderer is told only when the level differs from the last one applied.
  const int level = heldQuality_ >= 0 ? heldQuality_ : std::clamp(rs.qualityLevel, 0, 2);
  if (level != appliedQuality_) {
    renderer_.setQuality(level);
    appliedQuality_ = level;
  }
  gfx::Lighting L = renderer_.lighting();
  Light* sun = nullptr;
  // The first light in the set serves as the sun; further ones have no effect here.
  lights_.each([&](Light& l) {
    if (!sun) sun = &l;
  });
  if (sun) {
    L.sun.color = sun->color;
    L.sun.intensity = sun->intensity;
    L.sun.rotation = sun->transform().rotation();
    L.sun.shadows = sun->shadows;
  } else {
    // No light switched on (a storm scene hides the sun): only the ambient light is left.
    L.sun.intensity = 0.0f;
    L.sun.shadows = false;
  }
  L.ambientSky = rs.ambientSky;
  L.ambientEquator = rs.ambientEquator;
  L.ambientGround = rs.ambientGround;
  L.ambientIntensity = rs.ambientIntensity;
  L.reflectionIntensity = rs.reflectionIntensity;
  L.fog.enabled = rs.fog;
  L.fog.color = rs.fogColor;
  L.fog.density = rs.fogDensity;
  gfx::Material& fallbackSky = renderer_.material(defaultSky_);
  if (!rs.skybox && !fallbackSky.texture("_Cubemap1") && (!views_.empty() || !onDemand_.empty())) {
    // Made when a camera first draws: a scene of canvases only (the start-up scene) never needs
    // it, and it cost that scene's load a tenth of its time.
    fallbackSky.set("_Cubemap1", textures_.defaultSky());
  }
  L.skybox = rs.skybox ? sync(rs.skybox.get()) : defaultSky_;
  renderer_.setLighting(L);
  // Keywords switched on last frame but gone from the settings are turned off first. Going from
  // {A, B} to {B, C} clears A, then sets B and C, and the new set is remembered for next time.
  for (const std::string& k : keywords_)
    if (!rs.globalKeywords.count(k)) renderer_.setKeyword(k, false);
  for (const std::string& k : rs.globalKeywords) renderer_.setKeyword(k, true);
  keywords_ = rs.globalKeywords;
}

void RenderSystem::submitParticles() {
  // The views are sorted, so this is the screen camera of lowest depth. Streaks are turned to face
  // it alone, and without one no particles are submitted.
  const View* main = nullptr;
  for (const View& v : views_)
    if (!v.camera.target && !main) main = &v;
  if (!main) return;
  const Vec3 forward = (main->camera.rotation * Vec3::forward()).normalized();
  const Vec3 up = main->camera.rotation * Vec3::up();
  const gfx::MeshId quad = renderer_.mesh(gfx::Primitive::Quad);
  particles_.each([&](ParticleSystem& ps) {
    ps.getParticles(particleBuffer_);
    const int layer = ps.gameObject().layer();
    for (const Particle& p : particleBuffer_) {
      // A streak facing the camera, stretched along the particle's motion across the picture.
      const Vec3 across = p.velocity - forward * Vec3::dot(p.velocity, forward);
      const float speed = across.length();
      // A particle that hardly moves across the picture has no usable direction, and dividing by
      // its speed would blow up, so the camera's up is used.
      const Vec3 along = speed > 1e-3f ? across * (1.0f / speed) : up;
      const Vec3 side = Vec3::cross(along, forward).normalized();
      const float width = 0.1f * p.size;
      // At size 1 the width is 0.1: speed 20 gives a streak 0.8 long, while below speed 2.5 it
      // stays square.
      const float length = std::max(width, speed * 0.04f);
      Mat4 w;
      // The columns of the matrix are the quad's own axes in world space, with the particle's
      // position in the fourth.
      auto column = [&w](int c, Vec3 v) {
        w.at(0, c) = v.x;
        w.at(1, c) = v.y;
        w.at(2, c) = v.z;
      };
      column(0, side * width);
      column(1, along * length);
      column(2, forward);
      column(3, p.position);
      renderer_.submit(gfx::DrawItem{quad, w, particleMaterial_, layer, false, ps.color});
    }
  });
}

void RenderSystem::paintOverlays() {
  const Vec2 screen = engine_.screenSize();
  gfx::UiPainter& ui = renderer_.ui();
  for (const View& v : views_) {
    if (v.camera.target) continue;
    const FrameOverlay* o = frameOverlayOf(v.component->gameObject());
    if (!o) continue;
    const Rect px = gfx::pixelRect(v.camera, screen.x, screen.y);
    // The border's thickness is a share of the viewport's height on all four sides: 0.1 of 1080
    // pixels gives 108. Capping it at one half lets the top and bottom strips meet but not
    // overlap.
    const float t = std::clamp(o->width, 0.0f, 0.5f) * px.height;
    Color c = o->color;
    c.a *= clamp01(o->intensity);
    ui.rect({px.x, px.y, px.width, t}, c);
    ui.rect({px.x, px.y + px.height - t, px.width, t}, c);
    // The side strips leave out the corners, which the first two strips already cover; a
    // translucent colour would otherwise be blended there twice.
    ui.rect({px.x, px.y + t, t, px.height - 2 * t}, c);
    ui.rect({px.x + px.width - t, px.y + t, t, px.height - 2 * t}, c);
  }
}

void RenderSystem::lateFrame(float) {
  const Vec2 screen = engine_.screenSize();
  applySettings();
  renderer_.setTime(static_cast<float>(engine_.time().time()));
  renderer_.beginFrame(static_cast<int>(screen.x), static_cast<int>(screen.y));
  // Every active renderer goes in, seen or not: what is out of view may still cast a shadow into it.
  for (const Seen& s : seen_) {
    MeshRenderer& r = *s.renderer;
    if (!r.isActiveAndEnabled()) continue;  // switched off by a draw callback
    // Materials are synced here rather than in `cull`, so edits made by the draw callbacks show in
    // the same frame.
    renderer_.submit(gfx::DrawItem{s.mesh, s.world, sync(r.material.get()), r.gameObject().layer(),
                                   r.castShadows, r.color});
  }
  submitParticles();
  for (const gfx::Camera& c : onDemand_) renderer_.addCamera(c);
  // A camera asked for through `render` draws for one frame only and must be requested again.
  onDemand_.clear();
  for (const View& v : views_)
    if (v.component->isActiveAndEnabled()) renderer_.addCamera(v.camera);
  // The overlays go to the same painter as the canvases and ahead of them, so the interface is
  // painted after the borders.
  paintOverlays();
  UiPassInput in;
  in.screen = screen;
  in.realTime = engine_.time().realtimeSinceStartup();
  // Unlike renderTarget, this lookup creates nothing: a canvas naming an unknown target gets an
  // empty id.
  in.renderTarget = [this](const std::string& name) {
    auto it = targets_.find(name);
    return it == targets_.end() ? gfx::TextureId{} : it->second;
  };
  paintCanvases(renderer_.ui(), textures_, ui_.drawOrder(), in);
  renderer_.endFrame();
  checkGl();
}

// Blocks until the GL commands issued so far have finished.
void RenderSystem::waitForGpu() { glFinish(); }

void RenderSystem::checkGl() {
  const std::string e = renderer_.lastGlError();
  if (e.empty()) return;
  // Every failing check is counted, but each distinct message is logged once, so an error repeated
  // each frame does not flood the log.
  ++glErrors_;
  if (glErrorsSeen_.insert(e).second) engine_.log().error("render: GL error: " + e);
}

}  // namespace rm::engine
