// The sky: its two cubemaps are cross-faded into one cube only when _Lerp changes (six small
// face draws), so the full-screen sky and every reflection cost a single cube lookup per pixel.
#include <algorithm>
#include <cmath>

#include "engine/render/RendererImpl.h"
#include "engine/render/gl/Shaders.h"

namespace rm::gfx {

namespace {

constexpr int kSkyTile = 32;  // pixels

// Columns map a face's (s, t, 1) to the cube direction GL samples there (same as cubeDirection()).
constexpr float kFaces[6][9] = {
    {0, 0, -1, 0, -1, 0, 1, 0, 0}, {0, 0, 1, 0, -1, 0, -1, 0, 0}, {1, 0, 0, 0, 0, 1, 0, 1, 0},
    {1, 0, 0, 0, 0, -1, 0, -1, 0}, {1, 0, 0, 0, -1, 0, 0, 0, 1},  {-1, 0, 0, 0, -1, 0, 0, 0, -1},
};

// Keeps the part of a convex polygon in clip space where dot(plane, v) >= 0.
void clipPolygon(std::vector<Vec4>& poly, const Vec4& plane, std::vector<Vec4>& out) {
  out.clear();
  for (size_t i = 0; i < poly.size(); ++i) {
    const Vec4 a = poly[i], b = poly[(i + 1) % poly.size()];
    const float da = Vec4::dot(plane, a), db = Vec4::dot(plane, b);
    if (da >= 0) out.push_back(a);
    if ((da >= 0) != (db >= 0)) out.push_back(a + (b - a) * (da / (da - db)));
  }
  poly.swap(out);
}

// Whether a point lies inside a convex polygon (either winding) by at least `margin` pixels.
bool insideBy(const std::vector<Vec2>& poly, float winding, Vec2 p, float margin) {
  for (size_t i = 0; i < poly.size(); ++i) {
    const Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
    const float ex = b.x - a.x, ey = b.y - a.y;
    const float cross = (ex * (p.y - a.y) - ey * (p.x - a.x)) * winding;
    if (cross < margin * std::sqrt(ex * ex + ey * ey)) return false;
  }
  return true;
}

const GpuTexture* cubeOf(Renderer::Impl& s, TextureId id) {
  const GpuTexture* t = s.gpuTexture(id);
  return t && t->target == GL_TEXTURE_CUBE_MAP ? t : nullptr;
}

// Marks the tiles of a viewport (kTile pixels square, the last row and column cut at its edge)
// whose every pixel centre lies a pixel or more inside a convex polygon in pixel coordinates.
// True if it marked any.
bool coverTiles(const std::vector<Vec2>& px, int width, int height, std::vector<uint8_t>& tiles) {
  float area = 0, lx = 1e30f, ly = 1e30f, hx = -1e30f, hy = -1e30f;
  for (size_t i = 0; i < px.size(); ++i) {
    const Vec2 a = px[i], q = px[(i + 1) % px.size()];
    area += a.x * q.y - q.x * a.y;
    lx = std::min(lx, a.x), ly = std::min(ly, a.y), hx = std::max(hx, a.x), hy = std::max(hy, a.y);
  }
  if (std::fabs(area) < 2.0f * kSkyTile * kSkyTile) return false;
  bool marked = false;
  const float winding = area > 0 ? 1.0f : -1.0f;
  const int nx = (width + kSkyTile - 1) / kSkyTile, ny = (height + kSkyTile - 1) / kSkyTile;
  // Only tiles wholly inside the polygon's bounds can be covered.
  auto first = [](float v, int n) { return std::clamp(static_cast<int>(std::ceil(v / kSkyTile)), 0, n); };
  auto last = [](float v, int n) { return std::clamp(static_cast<int>(std::floor(v / kSkyTile)), 0, n); };
  for (int ty = first(ly, ny), ty1 = last(hy, ny); ty < ty1; ++ty)
    for (int tx = first(lx, nx), tx1 = last(hx, nx); tx < tx1; ++tx) {
      uint8_t& t = tiles[static_cast<size_t>(ty) * nx + tx];
      if (t) continue;
      const float x0 = tx * kSkyTile + 0.5f, y0 = ty * kSkyTile + 0.5f;
      const float x1 = std::min((tx + 1) * kSkyTile, width) - 0.5f;
      const float y1 = std::min((ty + 1) * kSkyTile, height) - 0.5f;
      t = insideBy(px, winding, {x0, y0}, 1.0f) && insideBy(px, winding, {x1, y0}, 1.0f) &&
          insideBy(px, winding, {x0, y1}, 1.0f) && insideBy(px, winding, {x1, y1}, 1.0f);
      marked |= t != 0;
    }
  return marked;
}

}  // namespace

GLuint Renderer::Impl::resolveSkyCube() {
  const Material* sky = findMaterial(lighting.skybox);
  if (!sky || sky->shader != ShaderKind::Sky) return 0;
  const GpuTexture* a = cubeOf(*this, sky->texture("_Cubemap1"));
  const GpuTexture* b = cubeOf(*this, sky->texture("_Cubemap2"));
  if (!a) a = b;
  if (!b) b = a;
  if (!a) return 0;
  const float lerp = clamp01(sky->getFloat("_Lerp"));
  if (a == b || lerp <= 0.0f) return a->tex;
  if (lerp >= 1.0f) return b->tex;
  if (a->tex == skyBlendFrom && b->tex == skyBlendTo && lerp == skyBlendLerp) return skyBlendTex;

  gl::Program* p = program("skyblend", {}, shaders::kSkyBlendVertex, shaders::kSkyBlendFragment);
  if (!p) return a->tex;
  const int size = std::max(a->width, b->width);
  if (!skyBlendTex || size != skyBlendSize) {
    if (skyBlendTex) glDeleteTextures(1, &skyBlendTex);
    glGenTextures(1, &skyBlendTex);
    glBindTexture(GL_TEXTURE_CUBE_MAP, skyBlendTex);
    for (int f = 0; f < 6; ++f)
      glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   nullptr);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    for (GLenum w : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
      glTexParameteri(GL_TEXTURE_CUBE_MAP, w, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    skyBlendSize = size;
  }
  if (!skyBlendFbo) glGenFramebuffers(1, &skyBlendFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, skyBlendFbo);
  glViewport(0, 0, size, size);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(p->id());
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_CUBE_MAP, a->tex);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_CUBE_MAP, b->tex);
  p->set("uCube1", 0);
  p->set("uCube2", 1);
  p->set("uLerp", lerp);
  glBindVertexArray(quadVao);
  for (int f = 0; f < 6; ++f) {
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_CUBE_MAP_POSITIVE_X + f,
                           skyBlendTex, 0);
    glUniformMatrix3fv(p->loc("uFace"), 1, GL_FALSE, kFaces[f]);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    ++stats.drawCalls;
  }
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glEnable(GL_DEPTH_TEST);
  skyBlendFrom = a->tex;
  skyBlendTo = b->tex;
  skyBlendLerp = lerp;
  return skyBlendTex;
}

// The sky is drawn after the opaque things, at depth 1, wherever nothing else was. A software
// rasteriser still runs its fragment code for every 4x4 block the sky's box covers, only to fail
// the depth test under the ground, and the ground fills most of the screen from a chase camera.
// So the sky is scissored round the tiles that no large box's front faces certainly cover: the
// box is convex and seen from outside, so a front face clipped to the near plane and to depths
// well below 1 is drawn over every pixel its projection holds. Those pixels look the same
// either way. False: boxes hide the whole viewport and no sky shows.
bool Renderer::Impl::skyScissor(const CameraPass& pass, std::array<GLint, 4>& rect) {
  rect = {pass.vx, pass.vy, pass.vw, pass.vh};
  const Camera& cam = pass.cam;
  if (cam.orthographic || cam.customMatrices) return true;
  const int nx = (pass.vw + kSkyTile - 1) / kSkyTile, ny = (pass.vh + kSkyTile - 1) / kSkyTile;
  skyTiles.assign(static_cast<size_t>(nx) * ny, 0);
  const uint32_t box = primitives[static_cast<int>(Primitive::Box)].value;
  bool any = false;
  for (size_t b = 0; b < pass.firstBlended; ++b) {
    const Batch& batch = pass.batches[b];
    if (batch.mesh != box || materials[batch.material - 1].shader == ShaderKind::Sky) continue;
    for (uint32_t k = 0; k < batch.count; ++k) {
      Mat4 world;
      std::copy(std::begin(instances[batch.first + k].m), std::end(instances[batch.first + k].m), world.m);
      any |= coverByBox(pass, world);
    }
  }
  if (!any) return true;
  int lx = nx, ly = ny, hx = -1, hy = -1;
  for (int ty = 0; ty < ny; ++ty)
    for (int tx = 0; tx < nx; ++tx)
      if (!skyTiles[static_cast<size_t>(ty) * nx + tx]) {
        lx = std::min(lx, tx), hx = std::max(hx, tx);
        ly = std::min(ly, ty), hy = std::max(hy, ty);
      }
  if (hx < 0) return false;
  const GLint x0 = lx * kSkyTile, y0 = ly * kSkyTile;
  rect = {pass.vx + x0, pass.vy + y0, std::min((hx + 1) * kSkyTile, static_cast<int>(pass.vw)) - x0,
          std::min((hy + 1) * kSkyTile, static_cast<int>(pass.vh)) - y0};
  return true;
}

// Marks the sky's tiles that one box (the unit box primitive under `world`) certainly covers.
bool Renderer::Impl::coverByBox(const CameraPass& pass, const Mat4& world) {
  const Vec3 c = world.multiplyPoint3x4({0, 0, 0});
  const Vec3 ax{world.at(0, 0), world.at(1, 0), world.at(2, 0)},
      ay{world.at(0, 1), world.at(1, 1), world.at(2, 1)}, az{world.at(0, 2), world.at(1, 2), world.at(2, 2)};
  // Only boxes large on screen are worth the clipping; mirrored ones wind the other way.
  const float size = std::sqrt(std::max({ax.sqrLength(), ay.sqrLength(), az.sqrLength()}));
  if (size < 0.1f * Vec3::distance(c, pass.cam.position) || Vec3::dot(Vec3::cross(ax, ay), az) <= 0)
    return false;
  // Just past the near plane, and depths well below 1 (where they round to 1 the sky would win the
  // depth test after all): z / w from -1 + 1/1000 to 1 - 2^-13.
  const Vec4 nearPlane{0, 0, 1, 1 - 1e-3f}, farPlane{0, 0, -1, 1 - 1.0f / 8192};
  const Vec3 eye3 = world.inverse().multiplyPoint3x4(pass.cam.position);
  const float eye[3] = {eye3.x, eye3.y, eye3.z};
  const Mat4 toClip = pass.viewProj * world;
  std::vector<Vec4>& poly = skyFace;
  std::vector<Vec4>& scratch = skyClip;
  std::vector<Vec2>& px = skyFacePixels;
  bool marked = false;
  for (int face = 0; face < 6; ++face) {
    const int axis = face / 2;
    const float side = face % 2 ? -0.5f : 0.5f;
    if (eye[axis] * side <= 0.2501f) continue;  // only faces turned to the eye are drawn
    poly.clear();
    for (int corner = 0; corner < 4; ++corner) {
      float p[3];
      p[axis] = side;
      p[(axis + 1) % 3] = (corner == 1 || corner == 2) ? 0.5f : -0.5f;
      p[(axis + 2) % 3] = corner >= 2 ? 0.5f : -0.5f;
      poly.push_back(toClip * Vec4(p[0], p[1], p[2], 1.0f));
    }
    clipPolygon(poly, nearPlane, scratch);
    clipPolygon(poly, farPlane, scratch);
    if (poly.size() < 3) continue;
    px.clear();
    for (const Vec4& v : poly)
      px.push_back({(v.x / v.w * 0.5f + 0.5f) * pass.vw, (v.y / v.w * 0.5f + 0.5f) * pass.vh});
    marked |= coverTiles(px, pass.vw, pass.vh, skyTiles);
  }
  return marked;
}

void Renderer::Impl::drawSky(const Mat4& proj, const Mat4& view, const Veil& veil) {
  const Material* sky = findMaterial(lighting.skybox);
  gl::Program* p = program("sky", {}, shaders::kSkyVertex, shaders::kSkyFragment);
  if (!sky || !p) return;
  Mat4 rotOnly = view;
  rotOnly.at(0, 3) = rotOnly.at(1, 3) = rotOnly.at(2, 3) = 0.0f;
  glUseProgram(p->id());
  p->set("uSkyViewProj", proj * rotOnly);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_CUBE_MAP, skyCube ? skyCube : gpuTexture(whiteCube)->tex);
  p->set("uCube", 0);
  p->set("uRotation", sky->getFloat("_Rotation") * kDeg2Rad);
  p->set("uTint", sky->color("_Tint") * sky->getFloat("_Exposure", 1.0f));
  p->set("uVeil", veilUniform(veil));
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDepthMask(GL_FALSE);
  glDepthFunc(GL_LEQUAL);
  const GpuMesh& box = meshes[primitives[static_cast<int>(Primitive::Box)].value - 1];
  // The box's arrays are left as the scene draws them (the sky's program reads positions only):
  // arrays switched on and off every frame would make the scene's boxes a vertex layout of their
  // own on a software rasteriser, and every program a second compile.
  glBindVertexArray(box.vao);
  glDrawElements(GL_TRIANGLES, box.indexCount, GL_UNSIGNED_INT, nullptr);
  glBindVertexArray(0);
  ++stats.drawCalls;
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
}

}  // namespace rm::gfx
