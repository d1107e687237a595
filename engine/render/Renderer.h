// The game's renderer: an immediate-style OpenGL 3.3 core renderer fed each frame with plain
// data (draw items, cameras, lighting, UI calls). It batches identical mesh + material pairs into
// instanced draws. Needs a current GL context (see window/Window.h); no GL in this header.
//
// A frame:  beginFrame(w, h); submit(...) items; addCamera(...) cameras; ui().rect/text/...;
//           endFrame();  then optionally readPixels()/screenshot(), then the window swaps (at once,
//           or from the before-draw hook at the start of the next endFrame, after finishPicture
//           when it swaps anywhere else).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Font.h"
#include "engine/render/Icons.h"
#include "engine/render/Image.h"
#include "engine/render/Lighting.h"
#include "engine/render/Material.h"
#include "engine/render/Meshes.h"
#include "engine/render/Projection.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/UiPainter.h"

namespace rm::gfx {

struct DrawItem {
  MeshId mesh;
  Mat4 world;
  MaterialId material;
  int layer = 0;  // 0..31, tested against each camera's culling mask
  bool castShadows = true;
  Color tint = Color::white();  // per-instance colour on top of the material's
};

// A composition of primitives (vehicle, building, person, prop): parts placed relative to the model.
struct ModelPart {
  MeshId mesh;
  Mat4 local;
  MaterialId material;
  Color tint = Color::white();
};
struct Model {
  std::vector<ModelPart> parts;
};

struct TextureParams {
  bool mipmaps = true;
  bool linear = true;  // false: nearest, for pixel-art sprites
  bool repeat = true;  // false: clamp to edge
};

struct FrameStats {
  int drawCalls = 0;  // every glDraw* of the frame, shadows and UI included
  int instances = 0;  // scene items drawn by camera passes (an item seen by two cameras counts twice)
  int batches = 0;    // instanced scene draws of camera passes
  int shadowDrawCalls = 0;
  int shadowCasters = 0;  // casters the shadow map holds: those whose shadow can reach a screen camera's view
  int shadowBlocks = 0;   // blocks of the shadow map drawn again round moved casters (0: all of it or none)
  int uiDrawCalls = 0;
  int copyDrawCalls = 0;  // the scene's picture drawn onto the window
  int culled = 0;         // items skipped by layer or frustum
  int cameras = 0;
  int camerasHidden = 0;  // screen cameras left out because a later one clears all they would show
  int camerasKept = 0;    // screen cameras shown as the picture they kept from an earlier frame
  int uiMasked = 0;       // solid UI rects (per camera pass) that kept the scene from shading under them
  int uiVeils = 0;        // translucent full-screen UI rects applied where the pixels under them were shaded
  long triangles = 0;
  long skyPixels = 0;  // of the viewports the sky was drawn over: only where no large box hides it
  int skyLeftOut = 0;  // passes whose sky was hidden by boxes everywhere
};

class Renderer {
 public:
  // Compiles the shaders and creates the built-in resources in the current GL context.
  static std::unique_ptr<Renderer> create(std::string* error = nullptr);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // ---- resources ----
  MeshId mesh(Primitive kind);  // shared built-in primitive meshes
  MeshId createMesh(const MeshData& data);
  void destroyMesh(MeshId id);
  // Coarser meshes drawn in place of `full` when it is small on screen (kLodPixels); destroying
  // `full` drops them from it.
  void setLods(MeshId full, MeshId mid, MeshId low);
  Bounds meshBounds(MeshId id) const;
  // Merges a static model's parts into one mesh per material, so a building is one draw.
  Model bakeStatic(const Model& model);

  MaterialId createMaterial(const Material& m);
  Material& material(MaterialId id);  // edit in place; changes apply from the next draw
  void destroyMaterial(MaterialId id);

  TextureId createTexture(const Image& image, TextureParams params = {});
  void updateTexture(TextureId id, const Image& image);
  // The same, taking the picture over: its rows are flipped in place instead of copied.
  TextureId createTexture(Image&& image, TextureParams params = {});
  void updateTexture(TextureId id, Image&& image);
  TextureId createCubemap(const CubeImage& cube);
  // Colour texture plus depth buffer that cameras can render into and UI images can show.
  TextureId createRenderTarget(int width, int height);
  Vec2 textureSize(TextureId id) const;
  void destroyTexture(TextureId id);
  TextureId whiteTexture() const;
  // The drawn icon atlas, uploaded once at start; scene sprites share it with the UI painter.
  TextureId iconTexture() const;

  FontLibrary& fonts();
  const IconAtlas& icons() const;

  // ---- global state ----
  void setKeyword(const std::string& keyword, bool enabled);  // e.g. kKeywordReflectiveWater
  bool keyword(const std::string& keyword) const;
  void setLighting(const Lighting& lighting);
  Lighting& lighting();
  void setQuality(int level);
  void setQuality(const QualitySettings& q);
  const QualitySettings& quality() const;
  bool softwareRasterizer() const;       // llvmpipe and friends: MSAA is left out of quality levels
  bool gles() const;                     // drawing on OpenGL ES 3.0 rather than desktop 3.3 core
  const std::string& glVersion() const;  // the context's GL_VERSION, e.g. "OpenGL ES 3.0 Mesa 22.3.6"
  void setTime(float seconds);           // drives water waves when the material gives no _WaveOffset

  // ---- frame ----
  void beginFrame(int width, int height);
  void submit(const DrawItem& item);
  void submit(const Model& model, const Mat4& world, int layer = 0, bool castShadows = true);
  void addCamera(const Camera& camera);
  UiPainter& ui();
  void endFrame();
  const FrameStats& stats() const;
  // Called at the start of every endFrame, before the frame draws anything. A window that swaps
  // here, rather than straight after endFrame, shows each frame once the next one's game update is
  // done: a software rasterizer's threads finish a frame while the game makes the next, where a
  // swap straight away would have the game wait for them (the swap waits for all drawing sent).
  // With a hook, a frame drawn offscreen gets its copy onto the window and its UI only at the next
  // beginFrame (or finishPicture, readPixels, screenshot, finish), after the game's next update:
  // the rasteriser finishes the scene meanwhile, where copying at once would wait for it. The
  // copy's and UI's draws then count in the stats of the frame they show (until beginFrame).
  void setBeforeDraw(std::function<void()> hook);
  // Draws what the last frame still owes the window; a window that swaps outside endFrame calls it
  // first.
  void finishPicture();
  // Blocks until the GPU has finished the frame (benchmarks; the game never needs it).
  void finish();

  // ---- read-back ----
  // The window's back buffer after endFrame() (call before swapping), rows top to bottom.
  Image readPixels();
  Image readTexture(TextureId renderTarget);
  bool screenshot(const std::string& pngPath);
  // GL errors since the last call ("" when none), plus any shader build failure.
  std::string lastGlError();

  struct Impl;

 private:
  Renderer();
  std::unique_ptr<Impl> impl_;
};

}  // namespace rm::gfx
