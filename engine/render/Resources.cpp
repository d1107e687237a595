// GPU resources of the renderer: meshes, materials, textures, cubemaps and render targets.
#include <algorithm>

#include "engine/render/RendererImpl.h"

namespace rm::gfx {

namespace {

// Rows flipped in place so texture v = 0 is the bottom of the picture. The picture is the
// caller's to give up: a flipped copy of a large sprite or glyph page beside it would only raise
// the heap's high-water mark.
std::vector<Rgba8> flippedRows(Image&& img) {
  const auto row = [&](int y) { return img.pixels.begin() + static_cast<std::ptrdiff_t>(y) * img.width; };
  for (int y = 0; y < img.height / 2; ++y)
    std::swap_ranges(row(y), row(y) + img.width, row(img.height - 1 - y));
  return std::move(img.pixels);
}

// The smaller mip levels, each the 2x2 average of the one above, uploaded to the bound texture.
// `level` is the picture's own flipped rows, moved in.
// Built here rather than by glGenerateMipmap: software GL compiles a blit shader for that on first
// use, a tenth of a second of the game's start-up.
void uploadMipLevels(std::vector<Rgba8> level, int width, int height) {
  for (int n = 1; width > 1 || height > 1; ++n) {
    const int w = std::max(1, width / 2), h = std::max(1, height / 2);
    std::vector<Rgba8> next(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int x0 = std::min(2 * x, width - 1), x1 = std::min(2 * x + 1, width - 1);
        const int y0 = std::min(2 * y, height - 1), y1 = std::min(2 * y + 1, height - 1);
        const Rgba8 q[4] = {
            level[static_cast<size_t>(y0) * width + x0], level[static_cast<size_t>(y0) * width + x1],
            level[static_cast<size_t>(y1) * width + x0], level[static_cast<size_t>(y1) * width + x1]};
        auto avg = [&](uint8_t Rgba8::*c) {
          return static_cast<uint8_t>((q[0].*c + q[1].*c + q[2].*c + q[3].*c + 2) / 4);
        };
        next[static_cast<size_t>(y) * w + x] = {avg(&Rgba8::r), avg(&Rgba8::g), avg(&Rgba8::b),
                                                avg(&Rgba8::a)};
      }
    glTexImage2D(GL_TEXTURE_2D, n, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, next.data());
    level.swap(next);
    width = w;
    height = h;
  }
}

}  // namespace

// ---- resources ----

MeshId Renderer::mesh(Primitive kind) { return impl_->primitives[static_cast<int>(kind)]; }
MeshId Renderer::createMesh(const MeshData& data) { return impl_->uploadMesh(data); }

void Renderer::setLods(MeshId full, MeshId mid, MeshId low) {
  if (!impl_->gpuMesh(full) || !impl_->gpuMesh(mid) || !impl_->gpuMesh(low)) return;
  impl_->lods[full.value] = {full.value, mid.value, low.value};
}

void Renderer::destroyMesh(MeshId id) {
  GpuMesh* m = impl_->gpuMesh(id);
  if (!m) return;
  for (MeshId p : impl_->primitives)
    if (p == id) return;  // built-ins live as long as the renderer
  impl_->lods.erase(id.value);
  glDeleteVertexArrays(1, &m->vao);
  glDeleteBuffers(1, &m->vbo);
  glDeleteBuffers(1, &m->ibo);
  *m = GpuMesh{};
}

Bounds Renderer::meshBounds(MeshId id) const {
  GpuMesh* m = impl_->gpuMesh(id);
  return m ? m->bounds : Bounds{};
}

MaterialId Renderer::createMaterial(const Material& m) {
  impl_->materials.push_back(m);
  impl_->materialAlive.push_back(true);
  return MaterialId{static_cast<uint32_t>(impl_->materials.size())};
}

Material& Renderer::material(MaterialId id) {
  static Material none;  // writes to an unknown id land here instead of crashing
  if (!id || id.value > impl_->materials.size()) return none;
  return impl_->materials[id.value - 1];
}

void Renderer::destroyMaterial(MaterialId id) {
  if (id && id.value <= impl_->materials.size()) impl_->materialAlive[id.value - 1] = false;
}

TextureId Renderer::createTexture(const Image& image, TextureParams p) {
  return createTexture(Image(image), p);
}

TextureId Renderer::createTexture(Image&& image, TextureParams p) {
  GpuTexture t;
  t.width = image.width;
  t.height = image.height;
  glGenTextures(1, &t.tex);
  glBindTexture(GL_TEXTURE_2D, t.tex);
  std::vector<Rgba8> rows = flippedRows(std::move(image));
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  const GLint mag = p.linear ? GL_LINEAR : GL_NEAREST;
  // Bilinear within the nearest mip level: trilinear doubles texture cost on software GL for a
  // difference that is hard to see at our texture sizes.
  const GLint min = p.mipmaps ? (p.linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST) : mag;
  if (p.mipmaps) uploadMipLevels(std::move(rows), t.width, t.height);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
  const GLint wrap = p.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  return impl_->addTexture(t);
}

void Renderer::updateTexture(TextureId id, const Image& image) { updateTexture(id, Image(image)); }

void Renderer::updateTexture(TextureId id, Image&& image) {
  GpuTexture* t = impl_->gpuTexture(id);
  if (!t || t->target != GL_TEXTURE_2D || t->fbo) return;
  glBindTexture(GL_TEXTURE_2D, t->tex);
  const int w = image.width, h = image.height;
  std::vector<Rgba8> rows = flippedRows(std::move(image));
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (w == t->width && h == t->height)
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  else
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  GLint minFilter = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
  if (minFilter != GL_LINEAR && minFilter != GL_NEAREST) uploadMipLevels(std::move(rows), w, h);
  t->width = w;
  t->height = h;
}

TextureId Renderer::createCubemap(const CubeImage& cube) {
  GpuTexture t;
  t.target = GL_TEXTURE_CUBE_MAP;
  t.width = t.height = cube.size;
  glGenTextures(1, &t.tex);
  glBindTexture(GL_TEXTURE_CUBE_MAP, t.tex);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (int f = 0; f < 6; ++f)
    glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f, 0, GL_RGBA8, cube.size, cube.size, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, cube.faces[f].pixels.data());
  // Sky faces are always magnified on screen, so mip levels would only cost lookups.
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  for (GLenum w : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
    glTexParameteri(GL_TEXTURE_CUBE_MAP, w, GL_CLAMP_TO_EDGE);
  return impl_->addTexture(t);
}

TextureId Renderer::createRenderTarget(int width, int height) {
  GpuTexture t;
  t.width = width;
  t.height = height;
  glGenTextures(1, &t.tex);
  glBindTexture(GL_TEXTURE_2D, t.tex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenFramebuffers(1, &t.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.tex, 0);
  glGenRenderbuffers(1, &t.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return impl_->addTexture(t);
}

Vec2 Renderer::textureSize(TextureId id) const {
  GpuTexture* t = impl_->gpuTexture(id);
  return t ? Vec2{static_cast<float>(t->width), static_cast<float>(t->height)} : Vec2{};
}

void Renderer::destroyTexture(TextureId id) {
  GpuTexture* t = impl_->gpuTexture(id);
  if (!t) return;
  impl_->drawPendingPicture();  // its UI may still show the texture
  glDeleteTextures(1, &t->tex);
  if (t->fbo) glDeleteFramebuffers(1, &t->fbo);
  if (t->depth) glDeleteRenderbuffers(1, &t->depth);
  *t = GpuTexture{};
}

TextureId Renderer::whiteTexture() const { return impl_->white; }
TextureId Renderer::iconTexture() const { return impl_->iconTexture; }
FontLibrary& Renderer::fonts() { return impl_->fonts; }
const IconAtlas& Renderer::icons() const { return impl_->iconAtlas; }

Model Renderer::bakeStatic(const Model& model) {
  // Group parts by material (and tint, which is per instance), merge each group's meshes.
  struct Group {
    MaterialId material;
    Color tint;
    std::vector<MeshData> meshes;
    std::vector<Mat4> transforms;
  };
  std::vector<Group> groups;
  std::map<uint32_t, MeshData> cpu;  // primitive meshes regenerated on the CPU side
  for (const ModelPart& p : model.parts) {
    auto g = std::find_if(groups.begin(), groups.end(),
                          [&](const Group& x) { return x.material == p.material && x.tint == p.tint; });
    if (g == groups.end()) g = groups.insert(groups.end(), Group{p.material, p.tint, {}, {}});
    int prim = -1;
    for (int k = 0; k < 7; ++k)
      if (impl_->primitives[k] == p.mesh) prim = k;
    if (prim < 0) return model;  // custom meshes have no CPU copy; keep the model as it is
    g->meshes.push_back(mesh::primitive(static_cast<Primitive>(prim)));
    g->transforms.push_back(p.local);
  }
  Model out;
  for (Group& g : groups) {
    std::vector<mesh::Placed> placed;
    for (size_t i = 0; i < g.meshes.size(); ++i) placed.push_back({&g.meshes[i], g.transforms[i]});
    out.parts.push_back({createMesh(mesh::merge(placed)), Mat4::identity(), g.material, g.tint});
  }
  return out;
}

}  // namespace rm::gfx
