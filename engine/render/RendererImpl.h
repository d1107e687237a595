// The renderer's private state, shared by its passes (internal to the render module).
#pragma once

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/gl/Gl.h"

namespace rm::gfx {

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  Bounds bounds;
  bool alive = false;
  bool closed = false;  // a solid primitive: from any side its front faces hide its back faces
  bool flat =
      false;  // every triangle's corners share one normal (boxes, planes): sunlight per vertex is exact
};

// A block of shadow-map texels: x0 <= x < x1, y0 <= y < y1.
struct TexelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  long area() const { return empty() ? 0 : static_cast<long>(x1 - x0) * (y1 - y0); }
  // The smallest block holding both.
  TexelRect united(const TexelRect& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
  }
  bool overlaps(const TexelRect& o) const {
    return !empty() && !o.empty() && x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
  }
};

struct GpuTexture {
  GLuint tex = 0;
  GLenum target = GL_TEXTURE_2D;
  int width = 0, height = 0;
  GLuint fbo = 0, depth = 0;  // render targets only
  bool alive = false;
};

// Per-instance data streamed to the GPU: world matrix columns then tint.
struct InstanceData {
  float m[16];
  float tint[4];
};

// One instanced draw: a run of instances sharing mesh and material.
struct Batch {
  uint32_t mesh = 0, material = 0;
  uint32_t first = 0, count = 0;  // into the frame's instance stream
  float depth = 0;                // of its nearest instance
};

// A veil as a shader uniform: rgb is added, a scales.
inline Vec4 veilUniform(const Veil& v) { return {v.add.r, v.add.g, v.add.b, v.keep}; }

struct SceneTarget;

// A camera's work for the frame, prepared before any drawing so that every pass's instances go
// to the GPU in one upload.
struct CameraPass {
  Camera cam;
  GLuint fbo = 0;
  int targetWidth = 0, targetHeight = 0;
  bool screen = false;  // draws the window's picture (maybe scaled), not into a render texture
  Veil veil;            // what the UI's veils do to this pass's picture: none for render textures
  GLint vx = 0, vy = 0;
  GLsizei vw = 1, vh = 1;
  Mat4 view, proj, viewProj;
  std::vector<Batch> batches;
  size_t firstBlended = 0;
  // A camera that redraws only now and then draws into a picture of its own (at 0, 0), copied to
  // keptX, keptY of the frame each frame; `reuse`: this frame shows the kept picture as it is.
  SceneTarget* kept = nullptr;
  bool reuse = false;
  GLint keptX = 0, keptY = 0;
  GLuint frameFbo = 0;
};

// An offscreen colour + depth target the 3D scene renders into before it reaches the window.
struct SceneTarget {
  GLuint fbo = 0, color = 0, depth = 0;
  GLuint texture = 0;  // the colour as a texture instead of a renderbuffer (see ensure)
  int width = 0, height = 0, samples = 0;
  void release();
  // A colour texture in the window's own byte order (desktop GL, no multisampling): software GL
  // copies such a texture onto the window on its fast path for plain copies.
  bool ensure(int w, int h, int samples, bool texture = false);
};

// The last picture of a camera that redraws only every few frames, and what it was drawn for.
struct KeptPicture {
  SceneTarget target;
  uint64_t frame = 0;  // the last frame that showed it
  int age = 0;         // frames shown since it was drawn
  Veil veil;
  Rect viewport;
  float depth = 0;
};

// Where the frame's 3D picture is drawn: the window itself, or an offscreen target at the render
// scale or with multisampling that presentScene copies to the window.
struct ScenePicture {
  bool offscreen = false;
  GLuint fbo = 0;
  int width = 0, height = 0;
  bool screenDrawn = false;  // some camera draws to it (not only into render textures)
};

// What the programs of a camera pass share: the sky material, the point lights nearest the camera
// and the fog variant.
struct PassLights {
  const Material* skyMat = nullptr;
  std::vector<PointLight> points;
  int pointCount = 0;
  const char* fogDefine = nullptr;
};

// A water material's two wave layers: their scales and offsets in map units a metre (x, z of the
// first layer, then of the second), and as folded into one map: the world tile the map covers
// (map units a metre) and each layer's repeats across it.
struct WaveLayers {
  Vec4 scale, offset, repeats;
  Vec2 tile;
};
WaveLayers waveLayers(const Material& m, float time);  // WaterWaves.cpp

// A water material's folded wave map of this frame (bakeFrame), mipmapped and tiling.
struct WaveMap {
  GLuint tex = 0, fbo = 0;
  Vec2 tile;
  uint64_t frame = 0;
};

struct Renderer::Impl {
  // resources
  std::vector<GpuMesh> meshes;  // id n at n - 1
  std::vector<GpuTexture> textures;
  std::vector<Material> materials;
  std::vector<bool> materialAlive;
  std::array<MeshId, 7> primitives{};
  // Coarser versions of the curved primitives for things that cover few pixels: [kind][level].
  std::map<uint32_t, std::array<uint32_t, 3>> lods;
  TextureId white, flatNormal, circle, iconTexture, whiteCube, waterBump;
  FontLibrary fonts;
  IconAtlas iconAtlas;
  std::unique_ptr<UiPainter> painter;

  // programs by variant key ("lit|SHADOWS|...")
  std::map<std::string, std::unique_ptr<gl::Program>> programs;
  std::string shaderError;
  // Instance data streams through a ring of three slots in one buffer: the slot written this
  // frame was last read three frames ago, so updating it never waits for the GPU or reallocates.
  // Every mesh's arrays point at the buffer's start for good and draws pick their instances with
  // a base instance: a software rasteriser keys its compiled vertex fetch on the arrays' layout,
  // and arrays moved draw after draw get a layout of their own after a few frames, which costs
  // every program a second compile.
  static constexpr int kInstanceSlots = 3;
  GLuint instanceVbo = 0;
  size_t slotInstances = 0;  // capacity of each slot
  int ringIndex = 0;
  uint32_t slotBase = 0;      // first instance of this frame's slot
  bool baseInstance = false;  // GL 4.2, ARB_base_instance or EXT_base_instance
  GLuint uiVao = 0, uiVbo = 0;
  uint64_t passCounter = 0;

  // global state
  std::set<std::string> keywords;
  Lighting lighting;
  QualitySettings quality = QualitySettings::forLevel(1);
  float time = 0;
  bool softwareGl = false;
  bool gles = false;           // an OpenGL ES 3.0 context
  bool canInvalidate = false;  // glInvalidateFramebuffer: ES 3.0, GL 4.3 or ARB_invalidate_subdata
  bool windowDepth = false;    // the window has a depth buffer the scene can draw with
  std::string glVersion;
  std::string shaderHeader;  // gl::shaderHeader(gles)

  // frame
  std::function<void()> beforeDraw;
  // The last frame's scene waits in its buffer for the copy onto the window and the UI (see
  // drawPendingPicture), which a window that swaps late draws only once the next update is done.
  struct PendingPicture {
    bool pending = false;
    ScenePicture frame;
  } pendingPicture;
  // Which of the two orders a window that swaps late gets: the copy and UI at once (they wait for
  // the scene to be rasterised, then rasterise during the next update) or at the next beginFrame
  // (the scene rasterises during the update, the swap waits for the copy and UI). Which one waits
  // less depends on the scene's and the UI's shares of the rasteriser's work, so the renderer tries
  // the other order for a few frames now and then and keeps the one whose waits were shorter.
  struct PictureOrder {
    bool deferred = true;
    int frame = 0;          // within the current cycle
    double waited[2] = {};  // ms waited in swaps and copies: [kept order, tried order]
    double frameWait = 0;   // this frame's so far
    bool trying() const;    // frames that use the other order
    bool deferNow() const { return trying() ? !deferred : deferred; }
    void endOfFrame();
  } pictureOrder;
  int frameWidth = 0, frameHeight = 0;
  std::vector<DrawItem> items;
  std::vector<Camera> cameras;
  FrameStats stats;
  std::vector<Rect> uiOccluders;  // window pixels that solid UI rects will cover this frame
  Veil sceneVeil;                 // the UI's veils, folded into the scene's shading

  // targets
  SceneTarget scene;    // multisampled or scaled scene
  SceneTarget resolve;  // multisample resolve before a scaled blit
  GLuint shadowFbo = 0, shadowTex = 0;
  int shadowSize = 0;
  bool shadowsThisFrame = false;
  Mat4 shadowMatrix;
  Mat4 lightViewProj;
  float shadowTexelWorld = 0;
  // The part of the shadow map the casters can darken, as map coordinates (min x, min y, max x,
  // max y). Only that part (and a two-texel border for filtering) is drawn; the texels the last
  // frame drew are cleared again, so the rest of the map always reads as lit.
  Vec4 shadowBounds;
  TexelRect shadowDirty;  // the texels casters drew last frame
  // What the map was last drawn from (the sun's projection, the casters' meshes and matrices): a
  // frame that would draw the very same map keeps it instead.
  std::vector<float> shadowKey, shadowKeyNext;
  bool shadowReused = false;
  // The casters the map holds and the texels each can darken. While the sun's projection stays,
  // a frame redraws only blocks round the casters that moved, came or went: the rest of the map
  // is what the same casters drew before.
  struct ShadowCaster {
    uint64_t key = 0;  // mesh and world matrix
    TexelRect rect;
    bool operator<(const ShadowCaster& o) const { return key < o.key; }
  };
  std::vector<ShadowCaster> shadowCasters, shadowCastersNext;
  Mat4 shadowCastersViewProj;  // the projection shadowCasters were drawn with
  bool shadowCastersValid = false;
  struct ShadowBlock {
    TexelRect rect;
    uint32_t firstBatch = 0, batchCount = 0;
  };
  std::vector<ShadowBlock> shadowBlocks;  // this frame's, when only blocks are redrawn
  bool shadowIncremental = false;         // this frame redraws shadowBlocks, not the whole map
  std::vector<uint8_t> shadowTiles;

  // the sky as drawn this frame: one of its cubemaps or their cross-fade
  GLuint skyCube = 0;
  GLuint skyBlendTex = 0, skyBlendFbo = 0, quadVao = 0, quadVbo = 0;
  int skyBlendSize = 0;
  GLuint skyBlendFrom = 0, skyBlendTo = 0;
  float skyBlendLerp = -1;
  // Water reads the sky through nearest texels: its waves scatter the lookups over the cube, so
  // filtering is invisible there, and it is a sizeable part of the water's cost on software GL.
  GLuint waterSkySampler = 0;
  std::map<uint32_t, WaveMap> waveMaps;  // by material id
  uint64_t bakeFrame = 0;

  // scratch reused between frames
  std::vector<uint32_t> visible;
  std::vector<float> sortDepth;        // by item index
  std::vector<uint32_t> drawMesh;      // by item index: the mesh or its level of detail
  std::vector<TexelRect> casterRect;   // by item index: the shadow-map texels a caster can darken
  std::vector<uint8_t> skyTiles;       // tiles of a viewport certainly covered by a box
  std::vector<Vec4> skyFace, skyClip;  // a box face being clipped, kept so frames do not allocate
  std::vector<Vec2> skyFacePixels;
  std::vector<Frustum> shadowViews;     // what the screen's cameras see, for culling shadow casters
  std::vector<InstanceData> instances;  // the whole frame's, all passes
  std::vector<Batch> shadowBatches;
  std::vector<CameraPass> passes;
  std::vector<KeptPicture> keptPictures;  // by camera, in drawing order
  uint64_t frameCount = 0;

  // ---- helpers (Renderer.cpp) ----
  GpuMesh* gpuMesh(MeshId id);
  GpuTexture* gpuTexture(TextureId id);
  const Material* findMaterial(MaterialId id) const;
  // Drops every built program but the UI's (which every frame uses); they are rebuilt on use.
  void releaseScenePrograms();
  gl::Program* program(const std::string& kind, const std::vector<std::string>& defines, const char* vs,
                       const char* fs);
  void bindTexture(int unit, TextureId id, TextureId fallback);
  MeshId uploadMesh(const MeshData& data);
  uint32_t lodMesh(uint32_t mesh, float projectedRadiusPx) const;
  TextureId addTexture(GpuTexture t);

  // ---- the frame (Renderer.cpp) ----
  void dropHiddenCameras();
  const Camera* shadowCamera() const;
  // Culls and batches every camera before anything is drawn: one upload feeds all passes.
  size_t prepareCameraPasses(ScenePicture& frame);
  // Points the pass of a camera that redraws every few frames at its kept picture, and says
  // whether that picture can be shown again as it is.
  void keepPicture(CameraPass& pass, size_t& keptCount);
  void drawPass(CameraPass& pass);
  void clearUncovered(const ScenePicture& frame);
  void presentScene(const ScenePicture& frame);
  bool copyScene(const std::array<int, 4>& keep);
  void discardDepth(bool offscreen);
  // The copy of the scene onto the window and the UI: at the end of endFrame, or later (pending).
  void drawPicture(const ScenePicture& frame);
  void drawPendingPicture();

  // ---- passes ----
  void prepareCamera(CameraPass& pass);            // ScenePass.cpp
  void drawCamera(const CameraPass& pass);         // ScenePass.cpp
  void drawCameraPass(const CameraPass& pass);     // ScenePass.cpp
  void clearCamera(const CameraPass& pass);        // ScenePass.cpp
  PassLights passLights(const Camera& cam) const;  // ScenePass.cpp
  void setFrameUniforms(gl::Program& p, const CameraPass& pass, const PassLights& lights);
  gl::Program* programFor(const Material& m, bool flatMesh, const PassLights& lights);
  void setMaterialUniforms(gl::Program& p, const Material& m);
  void drawBatches(const CameraPass& pass, const PassLights& lights, size_t from, size_t to);
  void useWaterSkySampler(bool on);
  void bakeWaves(size_t passCount);                 // WaterWaves.cpp
  const WaveMap* wavesOf(const Material& m) const;  // WaterWaves.cpp: this frame's, or none
  void releaseWaveMaps();                           // WaterWaves.cpp
  void maskUiOccluders(const CameraPass& pass);     // ScenePass.cpp
  void drawSky(const Mat4& proj, const Mat4& view, const Veil& veil);   // SkyPass.cpp
  bool skyScissor(const CameraPass& pass, std::array<GLint, 4>& rect);  // SkyPass.cpp
  bool coverByBox(const CameraPass& pass, const Mat4& world);           // SkyPass.cpp
  GLuint resolveSkyCube();                                              // SkyPass.cpp
  void prepareShadows(const Camera& mainCam);                           // Shadows.cpp
  void drawShadows();                                                   // Shadows.cpp
  void ensureShadowMap(int size);                                       // Shadows.cpp
  bool planShadowBlocks(int size);                                      // Shadows.cpp
  void batchShadowCasters();                                            // Shadows.cpp
  void drawShadowBatches(size_t from, size_t to);                       // Shadows.cpp
  void renderUi();                                                      // UiRender.cpp
  void uploadInstances();
  void bindInstances(uint32_t first);
  // Draws `count` instances of `mesh` from `first` of this frame's.
  void drawInstances(const GpuMesh& mesh, uint32_t first, uint32_t count);
};

}  // namespace rm::gfx
