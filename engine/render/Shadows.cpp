// The sun's shadow map: an orthographic depth pass fitted around the part of the main camera's
// view that lies within the shadow distance, snapped to whole texels so it does not shimmer.
#include <algorithm>

#include "engine/render/RendererImpl.h"
#include "engine/render/gl/Shaders.h"

namespace rm::gfx {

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
  shadowSize = size;
}

void Renderer::Impl::prepareShadows(const Camera& cam) {
  const int size = quality.shadowMapSize;
  ensureShadowMap(size);

  // The smallest sphere round the view slice [near, shadowDistance]. Its centre lies on the view's
  // axis, where the near and far corners are equally far from it; a wide view's far corners are
  // so far apart that it ends on the far plane. (The corners' average would lie half way and make
  // the sphere, and so every shadow texel, about a tenth larger.)
  const float w = static_cast<float>(frameWidth), h = static_cast<float>(frameHeight);
  const float nearZ = cam.nearClip,
              farZ = std::max(std::min(cam.farClip, quality.shadowDistance), nearZ + 0.01f);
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
  const Vec3 centre = nearMid + (farMid - nearMid) * along;
  float radius = 0;
  for (const Vec3& c : corners) radius = std::max(radius, Vec3::distance(c, centre));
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

  visible.clear();
  drawMesh.resize(items.size());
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
    if (!frustum.intersectsSphere(c, r)) continue;
    visible.push_back(i);
    const Mat4 toMap = shadowMatrix * it.world;
    for (int k = 0; k < 8; ++k) {
      const Vec3 corner{(k & 1) ? m->bounds.max.x : m->bounds.min.x,
                        (k & 2) ? m->bounds.max.y : m->bounds.min.y,
                        (k & 4) ? m->bounds.max.z : m->bounds.min.z};
      const Vec3 p = toMap.multiplyPoint3x4(corner);  // the sun's projection is orthographic
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    // Silhouettes in a shadow map need even less detail than on screen.
    drawMesh[i] =
        lodMesh(it.mesh.value, 0.5f * r * pixelsPerUnit / std::max(Vec3::distance(c, cam.position), 0.01f));
  }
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
  if (shadowReused) return;
  const uint32_t base = static_cast<uint32_t>(instances.size());
  instances.resize(base + visible.size());
  for (uint32_t k = 0; k < visible.size(); ++k) {
    const DrawItem& it = items[visible[k]];
    std::copy(std::begin(it.world.m), std::end(it.world.m), instances[base + k].m);
    const uint32_t mesh = drawMesh[visible[k]];
    if (!shadowBatches.empty() && shadowBatches.back().mesh == mesh)
      ++shadowBatches.back().count;
    else
      shadowBatches.push_back({mesh, 0, base + k, 1, 0});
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
  if (!shadowBatches.empty() && shadowBounds.x < shadowBounds.z && shadowBounds.y < shadowBounds.w) {
    const float s = static_cast<float>(size);
    rect = {std::max(1, static_cast<int>(std::floor(shadowBounds.x * s)) - 2),
            std::max(1, static_cast<int>(std::floor(shadowBounds.y * s)) - 2),
            std::min(size - 1, static_cast<int>(std::ceil(shadowBounds.z * s)) + 2),
            std::min(size - 1, static_cast<int>(std::ceil(shadowBounds.w * s)) + 2)};
  }
  // Clear what the last frame drew and what this one will; frame to frame the two mostly overlap,
  // and then one clear of both costs less than two.
  const TexelRect both = rect.united(shadowDirty);
  if (both.area() <= rect.area() + shadowDirty.area()) {
    clearTexels(both);
  } else {
    clearTexels(shadowDirty);
    clearTexels(rect);
  }
  shadowDirty = rect;
  gl::Program* p =
      rect.empty() ? nullptr : program("depth", {}, shaders::kDepthVertex, shaders::kDepthFragment);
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
  for (const Batch& b : shadowBatches) {
    const GpuMesh& mesh = meshes[b.mesh - 1];
    if (mesh.closed)
      glEnable(GL_CULL_FACE);
    else
      glDisable(GL_CULL_FACE);
    glBindVertexArray(mesh.vao);
    bindInstances(b.first);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(b.count));
    ++stats.drawCalls;
    ++stats.shadowDrawCalls;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
}

}  // namespace rm::gfx
