#include "engine/render/Renderer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <future>
#include <mutex>
#include <numeric>

#include "engine/render/RendererBuiltins.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/Sky.h"
#include "engine/render/gl/Shaders.h"
#include "engine/window/StartupTrace.h"

namespace rm::gfx {

namespace {

Image circleImage(int radius) {
  // Antialiased disc used for rounded corners: coverage falls off over one pixel at the rim.
  const int d = radius * 2;
  Image img(d, d, Rgba8{255, 255, 255, 0});
  for (int y = 0; y < d; ++y)
    for (int x = 0; x < d; ++x) {
      const float dist = Vec2{x + 0.5f - radius, y + 0.5f - radius}.length();
      img.at(x, y).a = static_cast<uint8_t>(std::lround(clamp01(radius - dist + 0.5f) * 255.0f));
    }
  return img;
}

}  // namespace

void SceneTarget::release() {
  if (fbo) glDeleteFramebuffers(1, &fbo);
  if (color) glDeleteRenderbuffers(1, &color);
  if (depth) glDeleteRenderbuffers(1, &depth);
  if (texture) glDeleteTextures(1, &texture);
  fbo = color = depth = texture = 0;
  width = height = samples = 0;
}

bool SceneTarget::ensure(int w, int h, int s, bool asTexture) {
  asTexture = asTexture && s == 0;
  if (fbo && w == width && h == height && s == samples && (texture != 0) == asTexture) return true;
  release();
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  if (asTexture) {
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // An unsized format with BGRA data: the driver keeps the texels in that order, the window's.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  } else {
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
  }
  glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_DEPTH_COMPONENT24, w, h);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  width = w, height = h, samples = s;
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// ---- Impl helpers ----

GpuMesh* Renderer::Impl::gpuMesh(MeshId id) {
  if (!id || id.value > meshes.size() || !meshes[id.value - 1].alive) return nullptr;
  return &meshes[id.value - 1];
}

GpuTexture* Renderer::Impl::gpuTexture(TextureId id) {
  if (!id || id.value > textures.size() || !textures[id.value - 1].alive) return nullptr;
  return &textures[id.value - 1];
}

const Material* Renderer::Impl::findMaterial(MaterialId id) const {
  if (!id || id.value > materials.size() || !materialAlive[id.value - 1]) return nullptr;
  return &materials[id.value - 1];
}

gl::Program* Renderer::Impl::program(const std::string& kind, const std::vector<std::string>& defines,
                                     const char* vs, const char* fs) {
  std::string key = kind;
  for (const std::string& d : defines) key += "|" + d;
  auto it = programs.find(key);
  if (it != programs.end()) return it->second.get();
  auto p = std::make_unique<gl::Program>();
  const std::string log = p->build(shaderHeader, vs, fs, defines);
  if (!log.empty()) {
    shaderError += key + ": " + log + "\n";
    programs[key] = nullptr;  // do not retry every frame
    return nullptr;
  }
  return (programs[key] = std::move(p)).get();
}

void Renderer::Impl::releaseScenePrograms() {
  glUseProgram(0);
  for (auto it = programs.begin(); it != programs.end();)
    it = it->first.rfind("ui", 0) == 0 ? std::next(it) : programs.erase(it);
}

void Renderer::Impl::bindTexture(int unit, TextureId id, TextureId fallback) {
  GpuTexture* t = gpuTexture(id);
  if (!t || t->target != GL_TEXTURE_2D) t = gpuTexture(fallback);
  glActiveTexture(GL_TEXTURE0 + unit);
  glBindTexture(GL_TEXTURE_2D, t ? t->tex : 0);
}

MeshId Renderer::Impl::uploadMesh(const MeshData& data) {
  GpuMesh m;
  glGenVertexArrays(1, &m.vao);
  glBindVertexArray(m.vao);
  glGenBuffers(1, &m.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)),
               data.vertices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(shaders::kPosition);
  glVertexAttribPointer(shaders::kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(shaders::kNormal);
  glVertexAttribPointer(shaders::kNormal, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(shaders::kUv);
  glVertexAttribPointer(shaders::kUv, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, uv)));
  glGenBuffers(1, &m.ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  // Instance attributes read the shared stream from its start; without base instances
  // drawInstances() moves their offset per batch.
  bindInstances(0);
  for (int c = 0; c < 5; ++c) {
    glEnableVertexAttribArray(shaders::kInstanceMatrix + c);
    glVertexAttribDivisor(shaders::kInstanceMatrix + c, 1);
  }
  glBindVertexArray(0);
  m.indexCount = static_cast<GLsizei>(data.indices.size());
  m.bounds = mesh::bounds(data);
  m.flat = !data.indices.empty();
  for (size_t i = 0; m.flat && i + 2 < data.indices.size(); i += 3) {
    const Vec3 a = data.vertices[data.indices[i]].normal;
    m.flat = a == data.vertices[data.indices[i + 1]].normal && a == data.vertices[data.indices[i + 2]].normal;
  }
  m.alive = true;
  meshes.push_back(m);
  return MeshId{static_cast<uint32_t>(meshes.size())};
}

uint32_t Renderer::Impl::lodMesh(uint32_t mesh, float px) const {
  auto it = lods.find(mesh);
  if (it == lods.end()) return mesh;
  // Below these projected radii the missing facets are not visible.
  return px < kLodPixels[1] ? it->second[2] : px < kLodPixels[0] ? it->second[1] : it->second[0];
}

void Renderer::Impl::bindInstances(uint32_t first) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  const size_t base = static_cast<size_t>(first) * sizeof(InstanceData);
  for (int c = 0; c < 4; ++c)
    glVertexAttribPointer(shaders::kInstanceMatrix + c, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                          reinterpret_cast<void*>(base + c * 16));
  glVertexAttribPointer(shaders::kInstanceTint, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                        reinterpret_cast<void*>(base + offsetof(InstanceData, tint)));
}

void Renderer::Impl::drawInstances(const GpuMesh& mesh, uint32_t first, uint32_t count) {
  glBindVertexArray(mesh.vao);
  if (!baseInstance) {
    bindInstances(slotBase + first);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(count));
  } else if (gles) {
    glDrawElementsInstancedBaseInstanceEXT(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                           static_cast<GLsizei>(count), slotBase + first);
  } else {
    glDrawElementsInstancedBaseInstance(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                        static_cast<GLsizei>(count), slotBase + first);
  }
}

void Renderer::Impl::uploadInstances() {
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  if (instances.size() > slotInstances) {
    // A larger buffer drops what the other slots held: they were drawn from frames ago.
    slotInstances = std::max(instances.size() + instances.size() / 2, 64 * 1024 / sizeof(InstanceData));
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(kInstanceSlots * slotInstances * sizeof(InstanceData)), nullptr,
                 GL_DYNAMIC_DRAW);
  }
  ringIndex = (ringIndex + 1) % kInstanceSlots;
  slotBase = static_cast<uint32_t>(ringIndex * slotInstances);
  glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(slotBase * sizeof(InstanceData)),
                  static_cast<GLsizeiptr>(instances.size() * sizeof(InstanceData)), instances.data());
}

TextureId Renderer::Impl::addTexture(GpuTexture t) {
  t.alive = true;
  textures.push_back(t);
  return TextureId{static_cast<uint32_t>(textures.size())};
}

// ---- creation ----

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}

Renderer::~Renderer() {
  Impl& s = *impl_;
  for (GpuMesh& m : s.meshes)
    if (m.alive) {
      glDeleteVertexArrays(1, &m.vao);
      glDeleteBuffers(1, &m.vbo);
      glDeleteBuffers(1, &m.ibo);
    }
  for (GpuTexture& t : s.textures)
    if (t.alive) {
      glDeleteTextures(1, &t.tex);
      if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
      if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    }
  s.programs.clear();
  s.scene.release();
  s.resolve.release();
  for (KeptPicture& k : s.keptPictures) k.target.release();
  if (s.shadowFbo) glDeleteFramebuffers(1, &s.shadowFbo);
  if (s.shadowTex) glDeleteTextures(1, &s.shadowTex);
  if (s.skyBlendTex) glDeleteTextures(1, &s.skyBlendTex);
  if (s.skyBlendFbo) glDeleteFramebuffers(1, &s.skyBlendFbo);
  if (s.waterSkySampler) glDeleteSamplers(1, &s.waterSkySampler);
  s.releaseWaveMaps();
  glDeleteBuffers(1, &s.quadVbo);
  glDeleteVertexArrays(1, &s.quadVao);
  glDeleteBuffers(1, &s.instanceVbo);
  glDeleteBuffers(1, &s.uiVbo);
  glDeleteVertexArrays(1, &s.uiVao);
}

namespace {

// What the renderer makes on the CPU before it uploads it: built-in meshes, the icon atlas and the
// generated textures. None of it needs GL, so a window can have it made on another thread while
// it and its context come up (prepareRendererBuiltins).
struct Builtins {
  std::array<MeshData, 7> primitives;
  std::array<std::array<MeshData, 2>, 4> lods;  // cylinder, sphere, capsule, cone: mid, low
  Image circle, waterNormals;
  IconAtlas icons;
};

Builtins makeBuiltins() {
  Builtins b;
  for (int k = 0; k < 7; ++k) b.primitives[k] = mesh::primitive(static_cast<Primitive>(k));
  b.lods[0] = {mesh::cylinder(12), mesh::cylinder(8)};
  b.lods[1] = {mesh::sphere(12, 8), mesh::sphere(8, 6)};
  b.lods[2] = {mesh::capsule(12, 3), mesh::capsule(8, 2)};
  b.lods[3] = {mesh::cone(12), mesh::cone(8)};
  b.circle = circleImage(static_cast<int>(UiPainter::kCircleRadius));
  b.icons = buildIconAtlas(64);
  b.waterNormals = texture::waterNormals(128);
  return b;
}

std::mutex preparedMutex;
std::future<Builtins> prepared;  // made ahead for the next renderer, once

Builtins takeBuiltins() {
  std::future<Builtins> ahead;
  {
    std::lock_guard<std::mutex> lock(preparedMutex);
    ahead = std::move(prepared);
  }
  return ahead.valid() ? ahead.get() : makeBuiltins();
}

}  // namespace

void prepareRendererBuiltins() {
  std::lock_guard<std::mutex> lock(preparedMutex);
  if (!prepared.valid()) prepared = std::async(std::launch::async, makeBuiltins);
}

std::unique_ptr<Renderer> Renderer::create(std::string* error) {
  GLint major = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  if (major < 3) {
    if (error) *error = "OpenGL 3.3 or OpenGL ES 3.0 context required (is a context current?)";
    return nullptr;
  }
  std::unique_ptr<Renderer> r(new Renderer());
  Impl& s = *r->impl_;
  const char* glRenderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const std::string name = glRenderer ? glRenderer : "";
  s.softwareGl = name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
                 name.find("SWR") != std::string::npos;
  if (s.softwareGl) s.quality.msaaSamples = 0;
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  s.glVersion = version ? version : "";
  s.gles = gl::contextIsEs();
  s.canInvalidate =
      (s.gles || epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_ARB_invalidate_subdata"));
  s.shaderHeader = gl::shaderHeader(s.gles);
  GLint depthBits = 0;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE,
                                        &depthBits);
  gl::drainErrors();  // a window without depth may answer with an error instead of 0
  s.windowDepth = depthBits > 0;
  s.baseInstance = s.gles ? epoxy_has_gl_extension("GL_EXT_base_instance")
                          : epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_base_instance");
  glGenBuffers(1, &s.instanceVbo);
  glGenVertexArrays(1, &s.uiVao);
  glGenBuffers(1, &s.uiVbo);
  glBindVertexArray(s.uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, s.uiVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                        reinterpret_cast<void*>(offsetof(UiVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                        reinterpret_cast<void*>(offsetof(UiVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                        reinterpret_cast<void*>(offsetof(UiVertex, color)));
  glBindVertexArray(0);
  // Cube lookups filter across face edges; ES 3.0 always does and has no switch for it.
  if (!s.gles) glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
  const float quad[] = {-1, -1, -1, 1, 1, 1, -1, -1, 1, 1, 1, -1};
  glGenVertexArrays(1, &s.quadVao);
  glGenBuffers(1, &s.quadVbo);
  glBindVertexArray(s.quadVao);
  glBindBuffer(GL_ARRAY_BUFFER, s.quadVbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glBindVertexArray(0);

  Builtins b = takeBuiltins();
  for (int k = 0; k < 7; ++k) {
    const auto p = static_cast<Primitive>(k);
    s.primitives[k] = s.uploadMesh(b.primitives[k]);
    s.meshes[s.primitives[k].value - 1].closed = p != Primitive::Plane && p != Primitive::Quad;
  }
  auto lodsOf = [&](Primitive p, const MeshData& mid, const MeshData& low) {
    const uint32_t full = s.primitives[static_cast<int>(p)].value;
    const MeshId midId = s.uploadMesh(mid), lowId = s.uploadMesh(low);
    s.meshes[midId.value - 1].closed = s.meshes[lowId.value - 1].closed = true;
    s.lods[full] = {full, midId.value, lowId.value};
  };
  const Primitive withLods[] = {Primitive::Cylinder, Primitive::Sphere, Primitive::Capsule, Primitive::Cone};
  for (int k = 0; k < 4; ++k) lodsOf(withLods[k], b.lods[k][0], b.lods[k][1]);
  s.white = r->createTexture(texture::solid(Color::white()), {false, false, true});
  s.flatNormal = r->createTexture(texture::solid({0.5f, 0.5f, 1.0f, 1.0f}), {false, false, true});
  s.circle = r->createTexture(std::move(b.circle), {true, true, false});
  s.iconAtlas = std::move(b.icons);
  // Once uploaded only the icons' places are needed on the CPU.
  s.iconTexture = r->createTexture(std::move(s.iconAtlas.image), {true, true, false});
  s.iconAtlas.image = Image{};
  s.whiteCube = r->createCubemap(sky::solid(Color::white(), 4));
  s.waterBump = r->createTexture(std::move(b.waterNormals));
  Renderer* self = r.get();
  s.painter = std::make_unique<UiPainter>(s.fonts,
                                          UiPainter::Builtins{s.white, s.circle, s.iconTexture, &s.iconAtlas},
                                          // Mip levels as the icons and discs have: text is drawn
                                          // 1:1 from level 0, and the three share one shader.
                                          [self](Image img, TextureId replace) {
                                            if (!replace)
                                              return self->createTexture(std::move(img), {true, true, false});
                                            self->updateTexture(replace, std::move(img));
                                            return replace;
                                          });

  window::startupMark("renderer");  // meshes, textures, the icon atlas
  // Only the UI's programs are built now, so a UI error shows at start and the start-up scene's
  // first frame does not wait for them. The scene's are built on first use: those it draws depend
  // on its materials, fog and lights, and each program llvmpipe builds costs memory.
  s.program("ui", {}, shaders::kUiVertex, shaders::kUiFragment);
  s.program("ui", {"PLAIN"}, shaders::kUiVertex, shaders::kUiFragment);
  if (!s.shaderError.empty()) {
    if (error) *error = s.shaderError;
    return nullptr;
  }
  const std::string glErr = gl::drainErrors();
  if (!glErr.empty()) {
    if (error) *error = "GL error during start-up: " + glErr;
    return nullptr;
  }
  return r;
}

// ---- global state ----

void Renderer::setKeyword(const std::string& k, bool on) {
  if (on)
    impl_->keywords.insert(k);
  else
    impl_->keywords.erase(k);
}
bool Renderer::keyword(const std::string& k) const { return impl_->keywords.count(k) != 0; }
void Renderer::setLighting(const Lighting& l) { impl_->lighting = l; }
Lighting& Renderer::lighting() { return impl_->lighting; }
void Renderer::setQuality(int level) {
  QualitySettings q = QualitySettings::forLevel(level);
  if (impl_->softwareGl) {
    q.msaaSamples = 0;
    // On llvmpipe a 2048 map is 8 MB of resident memory and ~8 ms of level 3's frame; 1536
    // over the tight shadow sphere gives texels a quarter larger than 2048 did over the loose one.
    q.shadowMapSize = std::min(q.shadowMapSize, QualitySettings::kSoftwareShadowMapSize);
  }
  setQuality(q);
}
bool Renderer::softwareRasterizer() const { return impl_->softwareGl; }
bool Renderer::gles() const { return impl_->gles; }
const std::string& Renderer::glVersion() const { return impl_->glVersion; }
void Renderer::setQuality(const QualitySettings& q) {
  Impl& s = *impl_;
  s.drawPendingPicture();  // copied as the quality it was drawn at
  // Another level draws with other variants (shadows, point lights): the old ones go, since every
  // program llvmpipe has built holds memory. What the new level needs is built on first use.
  if (q.level != s.quality.level || (q.shadowMapSize > 0) != (s.quality.shadowMapSize > 0) ||
      q.pixelLightCount != s.quality.pixelLightCount)
    s.releaseScenePrograms();
  s.quality = q;
}
const QualitySettings& Renderer::quality() const { return impl_->quality; }
void Renderer::setTime(float seconds) { impl_->time = seconds; }

// ---- frame ----

namespace {

double nowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A cycle keeps its order for most frames and tries the other for the last few; the first two
// frames of each stretch carry the switch and are not counted.
constexpr int kOrderCycle = 64, kOrderTried = 8, kOrderSettle = 2;

}  // namespace

bool Renderer::Impl::PictureOrder::trying() const { return frame >= kOrderCycle - kOrderTried; }

void Renderer::Impl::PictureOrder::endOfFrame() {
  const int inStretch =
      trying() ? frame - (kOrderCycle - kOrderTried) : frame - (kOrderCycle - 2 * kOrderTried);
  if (inStretch >= kOrderSettle && inStretch < kOrderTried) waited[trying() ? 1 : 0] += frameWait;
  frameWait = 0;
  if (++frame < kOrderCycle) return;
  // The kept order's last stretch against the tried one, the same number of frames each.
  if (waited[1] < waited[0] * 0.9) deferred = !deferred;
  frame = 0;
  waited[0] = waited[1] = 0;
}

void Renderer::beginFrame(int width, int height) {
  Impl& s = *impl_;
  if (s.pendingPicture.pending) {
    const double t0 = nowMs();
    s.drawPendingPicture();
    s.pictureOrder.frameWait += nowMs() - t0;
    // Rasterised while the game hands in the new frame; the swap before its drawing waits for it.
    glFlush();
  }
  s.frameWidth = std::max(1, width);
  s.frameHeight = std::max(1, height);
  s.items.clear();
  s.cameras.clear();
  s.stats = FrameStats{};
  s.painter->reset({static_cast<float>(s.frameWidth), static_cast<float>(s.frameHeight)});
}

void Renderer::submit(const DrawItem& item) { impl_->items.push_back(item); }

void Renderer::submit(const Model& model, const Mat4& world, int layer, bool castShadows) {
  for (const ModelPart& p : model.parts)
    impl_->items.push_back({p.mesh, world * p.local, p.material, layer, castShadows, p.tint});
}

void Renderer::addCamera(const Camera& camera) { impl_->cameras.push_back(camera); }
void Renderer::setBeforeDraw(std::function<void()> hook) {
  if (!hook) impl_->drawPendingPicture();
  impl_->beforeDraw = std::move(hook);
}
void Renderer::finishPicture() { impl_->drawPendingPicture(); }
UiPainter& Renderer::ui() { return *impl_->painter; }
const FrameStats& Renderer::stats() const { return impl_->stats; }

namespace {

// The part of a frame (x0, y0, x1, y1 in window pixels) left once full-width bands of solid UI at
// the top and bottom and full-height ones at the sides are cut away, each cut moved outwards to
// the nearest line that is a whole pixel in the window and in the scene picture.
std::array<int, 4> visibleBand(const std::vector<Rect>& solid, int fw, int fh, int sw, int sh) {
  float x0 = 0, y0 = 0, x1 = static_cast<float>(fw), y1 = static_cast<float>(fh);
  for (bool moved = true; moved;) {  // stacked bands
    moved = false;
    for (const Rect& r : solid) {
      const float rx1 = r.x + r.width, ry1 = r.y + r.height;
      if (r.x <= x0 && rx1 >= x1) {
        if (r.y <= y0 && ry1 > y0) y0 = ry1, moved = true;
        if (ry1 >= y1 && r.y < y1) y1 = r.y, moved = true;
      }
      if (r.y <= y0 && ry1 >= y1) {
        if (r.x <= x0 && rx1 > x0) x0 = rx1, moved = true;
        if (rx1 >= x1 && r.x < x1) x1 = r.x, moved = true;
      }
      if (x1 <= x0 || y1 <= y0) return {0, 0, 0, 0};
    }
  }
  // Lines of the window that fall on whole scene pixels: multiples of frame / gcd(frame, scene).
  auto step = [](int frame, int scene) { return frame / std::gcd(frame, scene); };
  const int gx = step(fw, sw), gy = step(fh, sh);
  auto down = [](float v, int g) { return static_cast<int>(std::floor(v / g)) * g; };
  auto up = [](float v, int g) { return static_cast<int>(std::ceil(v / g)) * g; };
  return {std::max(0, down(x0, gx)), std::max(0, down(y0, gy)), std::min(fw, up(x1, gx)),
          std::min(fh, up(y1, gy))};
}

}  // namespace

const Camera* Renderer::Impl::shadowCamera() const {
  const Camera* main = nullptr;
  for (const Camera& c : cameras)
    if (!c.target && c.clear != ClearMode::DepthOnly && c.clear != ClearMode::Nothing) {
      main = &c;
      break;
    }
  if (!main)
    for (const Camera& c : cameras)
      if (!c.target) main = main ? main : &c;
  return main;
}

size_t Renderer::Impl::prepareCameraPasses(ScenePicture& frame) {
  passes.resize(cameras.size());
  keptPictures.reserve(cameras.size());  // passes point into it
  size_t passCount = 0, keptCount = 0;
  for (const Camera& cam : cameras) {
    CameraPass& pass = passes[passCount];
    pass.cam = cam;
    pass.screen = false;
    pass.veil = {};
    pass.kept = nullptr;
    pass.reuse = false;
    pass.frameFbo = frame.fbo;
    if (GpuTexture* rt = cam.target ? gpuTexture(cam.target) : nullptr; rt && rt->fbo) {
      pass.fbo = rt->fbo;
      pass.targetWidth = rt->width;
      pass.targetHeight = rt->height;
    } else if (cam.target) {
      continue;  // a destroyed or non-target texture: nothing sensible to draw into
    } else {
      pass.fbo = frame.fbo;
      pass.targetWidth = frame.width;
      pass.targetHeight = frame.height;
      pass.screen = true;
      pass.veil = sceneVeil;
      frame.screenDrawn = true;
      keepPicture(pass, keptCount);
    }
    if (!pass.reuse) prepareCamera(pass);
    ++passCount;
  }
  for (size_t k = keptCount; k < keptPictures.size(); ++k) keptPictures[k].target.release();
  keptPictures.resize(keptCount);
  return passCount;
}

void Renderer::Impl::keepPicture(CameraPass& pass, size_t& keptCount) {
  const Camera& cam = pass.cam;
  // Only a camera that clears its viewport draws a picture of its own, whatever lies under it. A
  // multisampled frame cannot take a plain copy.
  if (cam.redrawEvery <= 1 || (cam.clear != ClearMode::SolidColor && cam.clear != ClearMode::Skybox) ||
      quality.msaaSamples > 0)
    return;
  const Rect px = pixelRect(cam, static_cast<float>(pass.targetWidth), static_cast<float>(pass.targetHeight));
  const GLint x = static_cast<GLint>(std::lround(px.x)), y = static_cast<GLint>(std::lround(px.y));
  const GLsizei w = std::max(1, static_cast<GLsizei>(std::lround(px.width)));
  const GLsizei h = std::max(1, static_cast<GLsizei>(std::lround(px.height)));
  if (keptCount == keptPictures.size()) keptPictures.emplace_back();
  KeptPicture& k = keptPictures[keptCount++];
  // Shown again only straight after the frame before showed it, for the same place, size and veil:
  // a camera that was away (a cutscene, another level) draws afresh when it comes back.
  const bool same = k.target.fbo && k.frame + 1 == frameCount && k.viewport == cam.viewport &&
                    k.depth == cam.depth && k.veil == pass.veil && k.target.width == w &&
                    k.target.height == h;
  k.frame = frameCount;
  k.viewport = cam.viewport;
  k.depth = cam.depth;
  k.veil = pass.veil;
  pass.keptX = x;
  pass.keptY = y;
  if (same && k.age + 1 < cam.redrawEvery) {
    ++k.age;
    ++stats.camerasKept;
    pass.kept = &k.target;
    pass.reuse = true;
    pass.batches.clear();
    pass.vx = x, pass.vy = y, pass.vw = w, pass.vh = h;
    return;
  }
  k.age = 0;
  if (!k.target.ensure(w, h, 0)) {
    k.target.release();
    return;  // drawn straight into the frame, every frame
  }
  pass.kept = &k.target;
  pass.fbo = k.target.fbo;
  pass.targetWidth = w;
  pass.targetHeight = h;
  pass.cam.viewport = {0, 0, 1, 1};
}

void Renderer::Impl::drawPass(CameraPass& pass) {
  if (!pass.reuse) {
    glBindFramebuffer(GL_FRAMEBUFFER, pass.fbo);
    drawCamera(pass);
  }
  if (!pass.kept) return;
  // The same pixels as drawing into the frame there: rasterising does not depend on where a
  // viewport starts.
  const GLsizei w = pass.kept->width, h = pass.kept->height;
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, pass.kept->fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, pass.frameFbo);
  glBlitFramebuffer(0, 0, w, h, pass.keptX, pass.keptY, pass.keptX + w, pass.keptY + h, GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, pass.frameFbo);
}

// A screen camera whose whole viewport a later camera clears again shows nothing of its own (a
// cockpit view left on beneath the chase view): it is left out, with its culling, batches and
// every pixel it would shade. Only whole clears count: a camera that clears depth only, or none,
// draws over what is there.
void Renderer::Impl::dropHiddenCameras() {
  auto covers = [](const Camera& over, const Camera& under) {
    const Rect a = pixelRect(under, 1.0f, 1.0f), b = pixelRect(over, 1.0f, 1.0f);
    return b.x <= a.x && b.y <= a.y && b.x + b.width >= a.x + a.width && b.y + b.height >= a.y + a.height;
  };
  for (size_t i = 0; i < cameras.size();) {
    bool hidden = false;
    for (size_t j = i + 1; j < cameras.size() && !hidden && !cameras[i].target; ++j) {
      const Camera& c = cameras[j];
      hidden = !c.target && (c.clear == ClearMode::Skybox || c.clear == ClearMode::SolidColor) &&
               covers(c, cameras[i]);
    }
    if (hidden) {
      cameras.erase(cameras.begin() + static_cast<std::ptrdiff_t>(i));
      ++stats.camerasHidden;
    } else {
      ++i;
    }
  }
}

void Renderer::Impl::clearUncovered(const ScenePicture& frame) {
  bool covered = false;
  for (const Camera& c : cameras)
    if (!c.target && (c.clear == ClearMode::Skybox || c.clear == ClearMode::SolidColor)) {
      const Rect v = pixelRect(c, 1.0f, 1.0f);
      covered = v.x <= 0.0f && v.y <= 0.0f && v.width >= 1.0f && v.height >= 1.0f;
      break;
    }
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  const Color uncovered = sceneVeil.apply(Color::black());
  glClearColor(uncovered.r, uncovered.g, uncovered.b, 1);
  if (!covered) {
    glBindFramebuffer(GL_FRAMEBUFFER, frame.fbo);
    glViewport(0, 0, frame.width, frame.height);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  if (frame.offscreen && (!covered || !frame.screenDrawn)) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, frameWidth, frameHeight);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
}

// The scaled scene onto the window as a textured rectangle rather than a blit: software GL draws a
// plain copy of a texture in the window's byte order markedly faster than its blit, which made the
// enlargement about a third of a quality-0 frame's CPU. Nearest sampling at pixel centres picks the
// very pixels the unfiltered blit does.
bool Renderer::Impl::copyScene(const std::array<int, 4>& keep) {
  gl::Program* p = program("copy", {}, shaders::kCopyVertex, shaders::kCopyFragment);
  if (!p) return false;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(keep[0], keep[1], keep[2] - keep[0], keep[3] - keep[1]);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glUseProgram(p->id());
  p->set("uTex", 0);
  const float fw = static_cast<float>(frameWidth), fh = static_cast<float>(frameHeight);
  p->set("uSource", Vec4{keep[0] / fw, keep[1] / fh, keep[2] / fw, keep[3] / fh});
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, scene.texture);
  glBindVertexArray(quadVao);
  glDrawArrays(GL_TRIANGLES, 0, 6);
  ++stats.drawCalls;
  ++stats.copyDrawCalls;
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  return true;
}

void Renderer::Impl::presentScene(const ScenePicture& frame) {
  const int sw = frame.width, sh = frame.height;
  GLuint src = scene.fbo;
  if (quality.msaaSamples > 0 && (gles || sw != frameWidth || sh != frameHeight)) {
    // Multisampled buffers resolve only at equal size; scale in a second blit. ES resolves only
    // into a buffer of the very same format, which the window's need not have.
    resolve.ensure(sw, sh, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scene.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve.fbo);
    glBlitFramebuffer(0, 0, sw, sh, 0, 0, sw, sh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    src = resolve.fbo;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, src);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  const bool nearest = quality.nearestUpscale || (sw == frameWidth && sh == frameHeight);
  // Bands that solid UI covers edge to edge (letterbox bars) need not be copied. Only without
  // filtering, which would read across the cut, and only where the cut falls on whole pixels of
  // both pictures, so every copied pixel comes from the same place as in a whole-frame copy.
  const std::array<int, 4> keep = nearest ? visibleBand(uiOccluders, frameWidth, frameHeight, sw, sh)
                                          : std::array<int, 4>{0, 0, frameWidth, frameHeight};
  auto toScene = [](int v, int scene, int frame) {
    return static_cast<int>(static_cast<long>(v) * scene / frame);
  };
  if (keep[2] <= keep[0] || keep[3] <= keep[1]) return;
  if (src == scene.fbo && scene.texture && nearest && copyScene(keep)) return;
  glBlitFramebuffer(toScene(keep[0], sw, frameWidth), toScene(keep[1], sh, frameHeight),
                    toScene(keep[2], sw, frameWidth), toScene(keep[3], sh, frameHeight), keep[0], keep[1],
                    keep[2], keep[3], GL_COLOR_BUFFER_BIT, nearest ? GL_NEAREST : GL_LINEAR);
}

void Renderer::Impl::discardDepth(bool offscreen) {
  // The scene's depth is only needed within the frame. Saying so lets the tiled GPUs of phones skip
  // writing it back to memory. The shadow map's is kept: the next frame clears only what casters
  // drew in it, and a still scene draws with it again as it is.
  if (canInvalidate) {
    const GLenum depth = GL_DEPTH_ATTACHMENT;
    if (offscreen) {
      glBindFramebuffer(GL_FRAMEBUFFER, scene.fbo);
      glInvalidateFramebuffer(GL_FRAMEBUFFER, 1, &depth);
    }
  }
}

void Renderer::endFrame() {
  Impl& s = *impl_;
  ++s.frameCount;
  if (s.beforeDraw) {
    const double t0 = nowMs();
    s.beforeDraw();
    s.pictureOrder.frameWait += nowMs() - t0;
  }
  std::stable_sort(s.cameras.begin(), s.cameras.end(),
                   [](const Camera& a, const Camera& b) { return a.depth < b.depth; });
  s.stats.cameras = static_cast<int>(s.cameras.size());
  s.dropHiddenCameras();
  glFrontFace(GL_CW);  // our meshes wind clockwise on screen (see Meshes.h)
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);

  // Shadows follow the first camera that draws to the screen.
  const Camera* main = s.shadowCamera();
  s.shadowsThisFrame =
      main && s.quality.shadowMapSize > 0 && s.lighting.sun.shadows && s.quality.shadowDistance > 0;
  s.instances.clear();
  if (s.shadowsThisFrame) s.prepareShadows(*main);
  s.skyCube = s.resolveSkyCube();

  const float scale = std::clamp(s.quality.renderScale, 0.25f, 2.0f);
  const int sw = std::max(1, static_cast<int>(std::lround(s.frameWidth * scale)));
  const int sh = std::max(1, static_cast<int>(std::lround(s.frameHeight * scale)));
  ScenePicture frame;
  // A window without depth gets every scene from an offscreen buffer, copied 1:1 at full size.
  const bool scaled = sw != s.frameWidth || sh != s.frameHeight;
  frame.offscreen =
      (scaled || s.quality.msaaSamples > 0 || !s.windowDepth) &&
      s.scene.ensure(sw, sh, s.quality.msaaSamples, !s.gles && (s.quality.nearestUpscale || !scaled));
  frame.fbo = frame.offscreen ? s.scene.fbo : 0;
  frame.width = frame.offscreen ? sw : s.frameWidth;
  frame.height = frame.offscreen ? sh : s.frameHeight;

  s.uiOccluders = s.painter->opaqueRects();
  s.sceneVeil = s.painter->foldVeils();

  const size_t passCount = s.prepareCameraPasses(frame);
  if (!s.instances.empty()) s.uploadInstances();
  s.bakeWaves(passCount);
  if (s.shadowsThisFrame) s.drawShadows();
  s.clearUncovered(frame);
  for (size_t k = 0; k < passCount; ++k) {
    s.drawPass(s.passes[k]);
    // A software rasteriser starts on what it is sent only when it is flushed: each pass goes as
    // soon as it is drawn, so its pixels are rasterised while the next pass's vertices are worked.
    if (s.softwareGl) glFlush();
  }
  if (!s.beforeDraw || !frame.offscreen || !frame.screenDrawn) {
    s.drawPicture(frame);
    return;
  }
  Impl::PictureOrder& order = s.pictureOrder;
  if (!order.deferNow()) {
    const double t0 = nowMs();
    s.drawPicture(frame);
    order.frameWait += nowMs() - t0;
    order.endOfFrame();
    return;
  }
  order.endOfFrame();
  // A window that swaps late shows this frame only after the next update: its copy and UI wait
  // until then too. Copying now would hold the game until the rasteriser has finished the scene,
  // since the copy reads it; flushed now and copied later, the scene is rasterised during the
  // next update instead.
  s.pendingPicture = {true, frame};
  glFlush();
}

void Renderer::Impl::drawPicture(const ScenePicture& frame) {
  if (frame.offscreen && frame.screenDrawn) presentScene(frame);
  discardDepth(frame.offscreen);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  renderUi();
  if (canInvalidate) {
    const GLenum depthStencil[] = {GL_DEPTH, GL_STENCIL};
    glInvalidateFramebuffer(GL_FRAMEBUFFER, 2, depthStencil);
  }
}

void Renderer::Impl::drawPendingPicture() {
  if (!pendingPicture.pending) return;
  pendingPicture.pending = false;
  drawPicture(pendingPicture.frame);
}

}  // namespace rm::gfx
