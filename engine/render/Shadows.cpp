// The sun's shadow map: an orthographic depth pass fitted around the part of the main camera's
// view that lies within the shadow distance, snapped to whole texels so it does not shimmer.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/RendererImpl.h"
#include "engine/render/gl/Shaders.h"

namespace rm::gfx {

namespace {

// The texels a block of map coordinates (min x, min y, max x, max y) covers, with two to spare
// for filtered lookups at its edge, never reaching the map's outermost ring.
TexelRect mapTexels(const Vec4& r, int size) {
  if (r.x > r.z || r.y > r.w) return {};
  const float s = static_cast<float>(size);
  return {std::max(1, static_cast<int>(std::floor(r.x * s)) - 2),
          std::max(1, static_cast<int>(std::floor(r.y * s)) - 2),
          std::min(size - 1, static_cast<int>(std::ceil(r.z * s)) + 2),
          std::min(size - 1, static_cast<int>(std::ceil(r.w * s)) + 2)};
}

// A caster as the map sees it: its mesh (or level of detail) and where it stands, to the bit.
uint64_t casterKey(uint32_t mesh, const Mat4& world) {
  uint64_t h = 1469598103934665603ull ^ mesh;
  for (float f : world.m) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    h = (h ^ bits) * 1099511628211ull;
  }
  return h;
}

// The smallest sphere round the view slice [near, shadowDistance]. Its centre lies on the view's
// axis, where the near and far corners are equally far from it; a wide view's far corners are
// so far apart that it ends on the far plane. (The corners' average would lie half way and make
// the sphere, and so every shadow texel, about a tenth larger.)
float viewSliceSphere(const Camera& cam, float w, float h, float farClip, Vec3& centre) {
  const float nearZ = cam.nearClip, farZ = std::max(farClip, nearZ + 0.01f);
  Vec3 corners[8];
  int n = 0;
  for (float z : {nearZ, farZ})
    for (float vy : {0.0f, 1.0f})
      for (float vx : {0.0f, 1.0f}) corners[n++] = viewportToWorldPoint(cam, w, h, {vx, vy, z});
  const Vec3 nearMid = viewportToWorldPoint(cam, w, h, {0.5f, 0.5f, nearZ});
  const Vec3 farMid = viewportToWorldPoint(cam, w, h, {0.5f, 0.5f, farZ});
  const float depth = Vec3::distance(nearMid, farMid);
  const float dn = Vec3::distance(corners[0], nearMid), df = Vec3::distance(corners[4], farMid);
  const float along =
      depth > 1e-4f ? std::clamp((depth * depth + df * df - dn * dn) / (2.0f * depth * depth), 0.0f, 1.0f)
                    : 0.5f;
  centre = nearMid + (farMid - nearMid) * along;
  float radius = 0;
  for (const Vec3& c : corners) radius = std::max(radius, Vec3::distance(c, centre));
  return radius;
}

}  // namespace

void Renderer::Impl::ensureShadowMap(int size) {
  if (shadowTex && shadowSize == size) return;
  if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
  if (shadowTex) glDeleteTextures(1, &shadowTex);
  glGenTextures(1, &shadowTex);
  glBindTexture(GL_TEXTURE_2D, shadowTex);
  // 16 bits are millimetres over the map's few hundred metres of depth, at half the memory traffic.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT,
               nullptr);
  // Hardware comparison with linear filtering gives 2x2 percentage-closer filtering for free.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);  // once: from here on only what casters drew is cleared again
  shadowDirty = {};
  shadowKey.clear();
  shadowCastersValid = false;
  shadowSize = size;
}

void Renderer::Impl::prepareShadows(const Camera& cam) {
  const int size = quality.shadowMapSize;
  ensureShadowMap(size);

  const float w = static_cast<float>(frameWidth), h = static_cast<float>(frameHeight);
  Vec3 centre;
  float radius = viewSliceSphere(cam, w, h, std::min(cam.farClip, quality.shadowDistance), centre);
  radius = std::ceil(radius);  // steady size as the camera turns

  const Quat lightRot = lighting.sun.rotation.normalized();
  Camera light;
  light.orthographic = true;
  light.orthographicSize = radius;
  light.rotation = lightRot;
  light.nearClip = 0.0f;
  const float backOff = radius + 80.0f;  // casters between the sun and the slice still cast
  light.farClip = backOff + radius;
  // Snap the centre to the texel grid in light space.
  const float texel = 2.0f * radius / size;
  const Quat inv = lightRot.conjugate();
  Vec3 ls = inv * centre;
  ls.x = std::floor(ls.x / texel) * texel;
  ls.y = std::floor(ls.y / texel) * texel;
  light.position = lightRot * ls - lighting.sun.direction() * backOff;
  lightViewProj = viewProjection(light, 1.0f, 1.0f);
  Mat4 bias = Mat4::translate({0.5f, 0.5f, 0.5f}) * Mat4::scale({0.5f, 0.5f, 0.5f});
  shadowMatrix = bias * lightViewProj;
  shadowTexelWorld = texel;
  const Frustum frustum = Frustum::fromMatrix(lightViewProj);
  // Taking a caster away only lets texels read farther, which changes the lookup of points behind
  // it along the sunlight and nowhere else. So a caster is drawn only when its bounding sphere,
  // swept along the sunlight to the map's far end, reaches into the view of a camera drawing to
  // the screen (up to its far plane: the map is read wherever it reaches). The margin holds the
  // receivers' normal offset and the filter's neighbouring texels.
  shadowViews.clear();
  for (const Camera& c : cameras)
    if (!c.target) shadowViews.push_back(Frustum::fromMatrix(viewProjection(c, w, h)));
  const Vec3 sunDir = lighting.sun.direction();
  const float margin = 6.0f * texel;
  auto shadowSeen = [&](Vec3 c, float r) {
    const Vec3 e = c + sunDir * light.farClip;
    for (const Frustum& view : shadowViews) {
      bool outside = false;
      for (const Vec4& p : view.planes)
        if (Vec4::dot(p, Vec4(c, 1.0f)) < -(r + margin) && Vec4::dot(p, Vec4(e, 1.0f)) < -(r + margin)) {
          outside = true;
          break;
        }
      if (!outside) return true;
    }
    return false;
  };

  visible.clear();
  shadowCastersNext.clear();
  drawMesh.resize(items.size());
  casterRect.resize(items.size());
  const float pixelsPerUnit = h * 0.5f / std::tan(cam.fieldOfView * kDeg2Rad * 0.5f);
  // A caster darkens only the texels it covers in the map, which lie inside the outline of its
  // bounding box seen along the light: the union of those outlines is all the map can ever darken.
  // (A bounding sphere would do too, but a long slab's sphere covers most of the map.)
  Vec2 lo{1.0f, 1.0f}, hi{0.0f, 0.0f};
  for (uint32_t i = 0; i < items.size(); ++i) {
    const DrawItem& it = items[i];
    if (!it.castShadows) continue;
    const GpuMesh* m = gpuMesh(it.mesh);
    const Material* mat = findMaterial(it.material);
    if (!m || !mat || mat->blended() || mat->shader == ShaderKind::Sky || mat->shader == ShaderKind::Water)
      continue;
    const Vec3 c = it.world.multiplyPoint3x4(m->bounds.center());
    const float r =
        m->bounds.radius() *
        std::sqrt(std::max({Vec3{it.world.at(0, 0), it.world.at(1, 0), it.world.at(2, 0)}.sqrLength(),
                            Vec3{it.world.at(0, 1), it.world.at(1, 1), it.world.at(2, 1)}.sqrLength(),
                            Vec3{it.world.at(0, 2), it.world.at(1, 2), it.world.at(2, 2)}.sqrLength()}));
    if (!frustum.intersectsSphere(c, r) || !shadowSeen(c, r)) continue;
    visible.push_back(i);
    const Mat4 toMap = shadowMatrix * it.world;
    Vec2 clo{1.0f, 1.0f}, chi{0.0f, 0.0f};
    for (int k = 0; k < 8; ++k) {
      const Vec3 corner{(k & 1) ? m->bounds.max.x : m->bounds.min.x,
                        (k & 2) ? m->bounds.max.y : m->bounds.min.y,
                        (k & 4) ? m->bounds.max.z : m->bounds.min.z};
      const Vec3 p = toMap.multiplyPoint3x4(corner);  // the sun's projection is orthographic
      clo = {std::min(clo.x, p.x), std::min(clo.y, p.y)};
      chi = {std::max(chi.x, p.x), std::max(chi.y, p.y)};
    }
    lo = {std::min(lo.x, clo.x), std::min(lo.y, clo.y)};
    hi = {std::max(hi.x, chi.x), std::max(hi.y, chi.y)};
    // Silhouettes in a shadow map need even less detail than on screen.
    drawMesh[i] =
        lodMesh(it.mesh.value, 0.5f * r * pixelsPerUnit / std::max(Vec3::distance(c, cam.position), 0.01f));
    casterRect[i] = mapTexels({clo.x, clo.y, chi.x, chi.y}, size);
    shadowCastersNext.push_back({casterKey(drawMesh[i], it.world), casterRect[i]});
  }
  stats.shadowCasters = static_cast<int>(visible.size());
  shadowBounds = {std::max(lo.x, 0.0f), std::max(lo.y, 0.0f), std::min(hi.x, 1.0f), std::min(hi.y, 1.0f)};
  // Depth only: material does not matter, so batches are per mesh.
  std::sort(visible.begin(), visible.end(),
            [&](uint32_t a, uint32_t b) { return drawMesh[a] < drawMesh[b]; });
  // A still scene (a menu, a level waiting on a panel) draws the same map frame after frame: keep it.
  shadowKeyNext.assign(std::begin(lightViewProj.m), std::end(lightViewProj.m));
  shadowKeyNext.insert(shadowKeyNext.end(), {shadowBounds.x, shadowBounds.y, shadowBounds.z, shadowBounds.w});
  for (uint32_t i : visible) {
    shadowKeyNext.push_back(static_cast<float>(drawMesh[i]));
    shadowKeyNext.insert(shadowKeyNext.end(), std::begin(items[i].world.m), std::end(items[i].world.m));
  }
  shadowReused = !shadowKey.empty() && shadowKeyNext == shadowKey;
  shadowKey.swap(shadowKeyNext);
  shadowBatches.clear();
  shadowBlocks.clear();
  shadowIncremental = false;
  if (shadowReused) return;
  std::sort(shadowCastersNext.begin(), shadowCastersNext.end());
  shadowIncremental = planShadowBlocks(size);
  shadowCasters.swap(shadowCastersNext);
  shadowCastersViewProj = lightViewProj;
  shadowCastersValid = true;
  batchShadowCasters();
}

// Batches of the casters (by mesh) over the whole map, or for each block those that reach into it.
void Renderer::Impl::batchShadowCasters() {
  auto addBatches = [&](const TexelRect* block) {
    const size_t blockStart = shadowBatches.size();
    for (uint32_t k = 0; k < visible.size(); ++k) {
      if (block && !casterRect[visible[k]].overlaps(*block)) continue;
      const DrawItem& it = items[visible[k]];
      const uint32_t slot = static_cast<uint32_t>(instances.size());
      instances.emplace_back();
      std::copy(std::begin(it.world.m), std::end(it.world.m), instances.back().m);
      const uint32_t mesh = drawMesh[visible[k]];
      if (shadowBatches.size() > blockStart && shadowBatches.back().mesh == mesh)
        ++shadowBatches.back().count;
      else
        shadowBatches.push_back({mesh, 0, slot, 1, 0});
    }
    return static_cast<uint32_t>(shadowBatches.size() - blockStart);
  };
  if (!shadowIncremental) {
    addBatches(nullptr);
    return;
  }
  for (ShadowBlock& blk : shadowBlocks) {
    blk.firstBatch = static_cast<uint32_t>(shadowBatches.size());
    blk.batchCount = addBatches(&blk.rect);
  }
}

// The blocks of the map to redraw when the sun's projection is the one the map was drawn with:
// the tiles under casters that moved, came or went since. False when the whole map is redrawn
// instead (another projection, or so much changed that blocks would cost more).
bool Renderer::Impl::planShadowBlocks(int size) {
  shadowBlocks.clear();
  if (!shadowCastersValid || !std::equal(std::begin(lightViewProj.m), std::end(lightViewProj.m),
                                         std::begin(shadowCastersViewProj.m)))
    return false;
  const std::vector<ShadowCaster>& now = shadowCastersNext;
  constexpr int kTiles = 32;
  const int tile = (size + kTiles - 1) / kTiles;
  shadowTiles.assign(kTiles * kTiles, 0);
  int marked = 0;
  auto mark = [&](const TexelRect& r) {
    if (r.empty()) return;
    for (int ty = r.y0 / tile; ty <= (r.y1 - 1) / tile; ++ty)
      for (int tx = r.x0 / tile; tx <= (r.x1 - 1) / tile; ++tx) {
        uint8_t& t = shadowTiles[ty * kTiles + tx];
        marked += t == 0;
        t = 1;
      }
  };
  // Both lists are sorted by key: what is in one and not the other changed.
  size_t a = 0, b = 0;
  while (a < shadowCasters.size() || b < now.size()) {
    if (b == now.size() || (a < shadowCasters.size() && shadowCasters[a].key < now[b].key)) {
      mark(shadowCasters[a++].rect);
    } else if (a == shadowCasters.size() || now[b].key < shadowCasters[a].key) {
      mark(now[b++].rect);
    } else {
      ++a;
      ++b;
    }
  }
  if (marked * 5 > kTiles * kTiles * 2) return false;  // most of the map: one pass is cheaper
  // Runs of marked tiles along each row, stacked into rectangles while the next row has the same run.
  std::vector<ShadowBlock> open;
  for (int ty = 0; ty <= kTiles; ++ty) {
    std::vector<ShadowBlock> runs;
    for (int tx = 0; ty < kTiles && tx < kTiles;) {
      if (!shadowTiles[ty * kTiles + tx]) {
        ++tx;
        continue;
      }
      int end = tx;
      while (end < kTiles && shadowTiles[ty * kTiles + end]) ++end;
      runs.push_back({{tx, ty, end, ty + 1}});
      tx = end;
    }
    for (ShadowBlock& o : open) {
      auto same = std::find_if(runs.begin(), runs.end(), [&](const ShadowBlock& r) {
        return r.rect.x0 == o.rect.x0 && r.rect.x1 == o.rect.x1;
      });
      if (same != runs.end()) {
        same->rect.y0 = o.rect.y0;
      } else {
        shadowBlocks.push_back(o);
      }
    }
    open.swap(runs);
  }
  if (shadowBlocks.size() > 24) {
    shadowBlocks.clear();
    return false;
  }
  // Tiles to texels; the outermost ring of texels stays clear.
  for (ShadowBlock& blk : shadowBlocks)
    blk.rect = {std::max(1, blk.rect.x0 * tile), std::max(1, blk.rect.y0 * tile),
                std::min(size - 1, blk.rect.x1 * tile), std::min(size - 1, blk.rect.y1 * tile)};
  return true;
}

void Renderer::Impl::drawShadowBatches(size_t from, size_t to) {
  for (size_t b = from; b < to; ++b) {
    const Batch& batch = shadowBatches[b];
    const GpuMesh& mesh = meshes[batch.mesh - 1];
    if (mesh.closed)
      glEnable(GL_CULL_FACE);
    else
      glDisable(GL_CULL_FACE);
    drawInstances(mesh, batch.first, batch.count);
    ++stats.drawCalls;
    ++stats.shadowDrawCalls;
  }
}

void Renderer::Impl::drawShadows() {
  if (shadowReused) return;
  const int size = shadowSize;
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  glViewport(0, 0, size, size);
  glEnable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  auto clearTexels = [](const TexelRect& r) {
    if (r.empty()) return;
    glScissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
    glClear(GL_DEPTH_BUFFER_BIT);
  };
  // What the casters can darken this frame. Two texels round the bounds keep filtered lookups at
  // their edge inside what was cleared. The outermost ring of texels is never drawn, so lookups
  // beyond the map (clamped to its edge) are lit.
  TexelRect rect;
  if (!shadowCasters.empty()) rect = mapTexels(shadowBounds, size);
  gl::Program* p = (shadowIncremental ? shadowBlocks.empty() : rect.empty())
                       ? nullptr
                       : program("depth", {}, shaders::kDepthVertex, shaders::kDepthFragment);
  if (!shadowIncremental) {
    // Clear what the last frame drew and what this one will; frame to frame the two mostly
    // overlap, and then one clear of both costs less than two.
    const TexelRect both = rect.united(shadowDirty);
    if (both.area() <= rect.area() + shadowDirty.area()) {
      clearTexels(both);
    } else {
      clearTexels(shadowDirty);
      clearTexels(rect);
    }
    shadowDirty = rect;
  }
  if (!p) {
    glDisable(GL_SCISSOR_TEST);
    return;
  }
  glUseProgram(p->id());
  p->set("uViewProj", lightViewProj);
  // Slope-scaled offset plus the receivers' normal offset keep lit faces free of acne.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  // Solid casters draw only the faces turned to the sun: the depth kept is the same, and half the
  // triangles are dropped before they are filled. Open meshes (planes, quads, made meshes) cast
  // from both sides.
  glCullFace(GL_BACK);
  if (shadowIncremental) {
    // Only blocks round what changed: each is cleared and every caster reaching into it drawn
    // again, scissored to it, which gives the very depths a whole redraw would.
    for (const ShadowBlock& blk : shadowBlocks) {
      ++stats.shadowBlocks;
      clearTexels(blk.rect);
      drawShadowBatches(blk.firstBatch, blk.firstBatch + blk.batchCount);
    }
    shadowDirty = shadowDirty.united(rect);
  } else {
    drawShadowBatches(0, shadowBatches.size());
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
}

}  // namespace rm::gfx
