// The renderer's private state, shared by its passes (internal to the render module).
#pragma once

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
  uint32_t first = 0, count = 0;  // into the pass's instance array
};

// An offscreen colour + depth target the 3D scene renders into before it reaches the window.
struct SceneTarget {
  GLuint fbo = 0, color = 0, depth = 0;
  int width = 0, height = 0, samples = 0;
  void release();
  bool ensure(int w, int h, int samples);
};

struct Renderer::Impl {
  // resources
  std::vector<GpuMesh> meshes;  // id n at n - 1
  std::vector<GpuTexture> textures;
  std::vector<Material> materials;
  std::vector<bool> materialAlive;
  std::array<MeshId, 7> primitives{};
  TextureId white, flatNormal, circle, iconTexture, whiteCube, waterBump;
  FontLibrary fonts;
  IconAtlas iconAtlas;
  std::unique_ptr<UiPainter> painter;

  // programs by variant key ("lit|SHADOWS|...")
  std::map<std::string, std::unique_ptr<gl::Program>> programs;
  std::string shaderError;
  GLuint instanceVbo = 0;
  GLuint uiVao = 0, uiVbo = 0;
  uint64_t passCounter = 0;

  // global state
  std::set<std::string> keywords;
  Lighting lighting;
  QualitySettings quality = QualitySettings::forLevel(1);
  float time = 0;

  // frame
  int frameWidth = 0, frameHeight = 0;
  int targetWidth = 0, targetHeight = 0;  // of the framebuffer the current camera draws into
  std::vector<DrawItem> items;
  std::vector<Camera> cameras;
  FrameStats stats;

  // targets
  SceneTarget scene;    // multisampled or scaled scene
  SceneTarget resolve;  // multisample resolve before a scaled blit
  GLuint shadowFbo = 0, shadowTex = 0;
  int shadowSize = 0;
  bool shadowsThisFrame = false;
  Mat4 shadowMatrix;
  float shadowTexelWorld = 0;

  // scratch reused between frames
  std::vector<uint32_t> visible;
  std::vector<InstanceData> instances;
  std::vector<Batch> batches;

  // ---- helpers (Renderer.cpp) ----
  GpuMesh* gpuMesh(MeshId id);
  GpuTexture* gpuTexture(TextureId id);
  const Material* findMaterial(MaterialId id) const;
  gl::Program* program(const std::string& kind, const std::vector<std::string>& defines, const char* vs,
                       const char* fs);
  void bindTexture(int unit, TextureId id, TextureId fallback);
  MeshId uploadMesh(const MeshData& data);
  TextureId addTexture(GpuTexture t);

  // ---- passes ----
  void renderCamera(const Camera& cam);                             // ScenePass.cpp
  void drawSky(const Camera& cam, const Mat4& proj, const Mat4& view);  // ScenePass.cpp
  void renderShadows(const Camera& mainCam);                        // Shadows.cpp
  void ensureShadowMap(int size);                                   // Shadows.cpp
  void renderUi();                                                  // UiRender.cpp
  void uploadInstances();
  void bindInstances(uint32_t first);
};

}  // namespace rm::gfx
