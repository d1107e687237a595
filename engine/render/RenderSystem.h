// Draws the game each frame on the GL renderer: mesh renderers with their shared materials,
// particles, every active camera, the light and the render settings, then the canvases over the
// picture. Before onWillDraw goes out it decides which renderers some camera sees, so the draw
// callbacks reach only those. Owned by GameHost when the run has a renderer (a window, or the
// hidden one of a headless screenshot).
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/ActiveSet.h"
#include "engine/core/DrawCallbacks.h"
#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneTextures.h"
#include "engine/ui/UiEvents.h"
#include "platform/Particles.h"
#include "platform/Rendering.h"

namespace rm::engine {

class RenderSystem final : public System, public RenderTargets {
 public:
  RenderSystem(Engine& engine, UiEvents& ui, DrawCallbacks& drawCallbacks, gfx::Renderer& renderer);
  ~RenderSystem() override;
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  void lateFrame(float dt) override;  // the picture, after the draw callbacks
  void activationChanged(Component& c, bool active) override;
  void componentRemoved(Component& c) override;

  // -1 (the default) follows RenderSettings::qualityLevel; 0..2 holds that level (benchmarks).
  void holdQuality(int level) { heldQuality_ = level; }
  gfx::Renderer& renderer() { return renderer_; }
  const gfx::FrameStats& stats() const { return renderer_.stats(); }
  // The renderer's copy of a scene material, made when a renderer first draws with it.
  gfx::MaterialId materialFor(const Material* m) const;
  // The render texture a camera's targetTexture names (made on first use).
  gfx::TextureId renderTarget(const std::string& name);

  // ---- RenderTargets (the engine hands these to the game while this system draws) ----
  bool supported() const override { return true; }
  bool create(const std::string& name, int width, int height, int depthBits) override;
  bool exists(const std::string& name) const override { return targets_.count(name) != 0; }
  void release(const std::string& name) override;
  void render(const Camera& camera) override;
  // Blocks until the GPU has drawn everything asked of it (benchmarks time whole frames).
  void waitForGpu();
  // GL errors met so far; each distinct one is logged once as "render: GL error: ...".
  int glErrorCount() const { return glErrors_; }

 private:
  // Runs before the draw callbacks: places the cameras and marks what they see.
  struct CullStage final : System {
    explicit CullStage(RenderSystem& rs) : owner(rs) {}
    void lateFrame(float) override { owner.cull(); }
    RenderSystem& owner;
  };
  struct MaterialEntry {
    gfx::MaterialId id;
    // What the gfx material was made from; compared each frame since behaviours change
    // properties ("_Lerp", "_WaveOffset") at run time.
    std::string shader;
    std::map<std::string, Color> colors;
    std::map<std::string, float> floats;
    std::map<std::string, Vec4> vectors;
    std::map<std::string, std::string> textures;
    std::map<std::string, std::string> tags;
  };
  struct Seen {
    MeshRenderer* renderer;
    Mat4 world;
    gfx::MeshId mesh;
  };
  struct View {
    gfx::Camera camera;
    const rm::Camera* component;
    float width, height;  // of what it draws into
  };

  gfx::Camera gfxCamera(const rm::Camera& c, float* width, float* height);
  void refillMaterials();
  void cull();
  gfx::MeshId meshOf(const MeshRenderer& r);
  void collectCameras();
  void applySettings();
  void submitParticles();
  void paintOverlays();
  gfx::MaterialId sync(const Material* m);
  void fill(gfx::Material& out, const Material& m);
  void checkGl();

  Engine& engine_;
  UiEvents& ui_;
  DrawCallbacks& drawCallbacks_;
  gfx::Renderer& renderer_;
  CullStage cullStage_;
  SceneTextures textures_;
  ActiveSet<MeshRenderer> renderers_;
  ActiveSet<rm::Camera> cameras_;
  ActiveSet<Light> lights_;
  ActiveSet<ParticleSystem> particles_;
  std::map<const Material*, MaterialEntry> materials_;
  std::map<std::string, gfx::TextureId> targets_;
  std::vector<gfx::MeshId> shapeMeshes_;  // by shape id - 1, uploaded when first drawn
  gfx::MaterialId defaultMaterial_, defaultSky_, particleMaterial_;
  std::vector<View> views_;
  std::vector<gfx::Camera> onDemand_;  // drawn first, this frame only
  std::vector<Seen> seen_;
  std::vector<Particle> particleBuffer_;
  std::set<std::string> keywords_;
  std::set<std::string> glErrorsSeen_;
  std::set<std::string> warned_;  // materials whose shader is unknown
  int appliedQuality_ = -1;
  int heldQuality_ = -1;
  int glErrors_ = 0;
};

}  // namespace rm::engine
