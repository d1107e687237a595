// One camera's pass: cull, sort into mesh + material batches, stream instance data, draw
// opaque batches, the sky, then blended items back to front.
#include <algorithm>
#include <cmath>

#include "engine/render/RendererImpl.h"
#include "engine/render/gl/Shaders.h"

namespace rm::gfx {

namespace {

constexpr int kUnitMain = 0, kUnitEmission = 1, kUnitBump = 2, kUnitReflection = 3, kUnitRefraction = 4,
              kUnitEnv1 = 5, kUnitShadow = 7;

float maxScale(const Mat4& m) {
  auto col = [&](int c) { return Vec3{m.at(0, c), m.at(1, c), m.at(2, c)}.sqrLength(); };
  return std::sqrt(std::max({col(0), col(1), col(2)}));
}

void toInstance(const DrawItem& item, InstanceData& out) {
  std::copy(std::begin(item.world.m), std::end(item.world.m), out.m);
  out.tint[0] = item.tint.r;
  out.tint[1] = item.tint.g;
  out.tint[2] = item.tint.b;
  out.tint[3] = item.tint.a;
}

bool samples(const Material& m, TextureId texture) {
  for (const auto& [prop, id] : m.textures)
    if (id == texture) return true;
  return false;
}

// Water's look: the one of the three water keywords that is on globally (a water surface
// behaviour picks it each frame), else what the material asks for on its own.
struct WaterLook {
  bool reflective, refraction;
};
WaterLook waterLook(const std::set<std::string>& global, const Material& m) {
  if (global.count(kKeywordSimpleWater)) return {false, false};
  if (global.count(kKeywordRefractiveWater)) return {true, true};
  if (global.count(kKeywordReflectiveWater)) return {true, false};
  return {m.keywords.count(kKeywordReflectiveWater) != 0, true};
}

// Lights of their own (unlit or emissive: a rooftop beacon, a lamp at night) are seen from far
// beyond their size and are never left out as specks.
bool glows(const Material& m) {
  if (m.shader == ShaderKind::Unlit) return true;
  const Color e = m.color("_EmissionColor", Color::black());
  return e.r > 0 || e.g > 0 || e.b > 0;
}

}  // namespace

void Renderer::Impl::prepareCamera(CameraPass& pass) {
  const Camera& cam = pass.cam;
  const Rect px = pixelRect(cam, static_cast<float>(pass.targetWidth), static_cast<float>(pass.targetHeight));
  pass.vx = static_cast<GLint>(std::lround(px.x));
  pass.vy = static_cast<GLint>(std::lround(px.y));
  pass.vw = std::max(1, static_cast<GLsizei>(std::lround(px.width)));
  pass.vh = std::max(1, static_cast<GLsizei>(std::lround(px.height)));
  const GLsizei vh = pass.vh;
  const float aspect = static_cast<float>(pass.vw) / static_cast<float>(vh);
  pass.view = viewMatrix(cam);
  pass.proj = projectionMatrix(cam, aspect);
  pass.viewProj = pass.proj * pass.view;
  const Frustum frustum = Frustum::fromMatrix(pass.viewProj);
  const Vec3 camForward = cam.rotation.normalized() * Vec3::forward();

  // ---- cull ----
  visible.clear();
  sortDepth.resize(items.size());
  drawMesh.resize(items.size());
  const float pixelsPerUnit = vh * 0.5f / std::tan(cam.fieldOfView * kDeg2Rad * 0.5f);
  const float pixelsPerUnitOrtho = vh * 0.5f / std::max(cam.orthographicSize, 1e-4f);
  // A picture drawn into a texture (the water's refraction) is small and seen only through the
  // waves: specks of a few of its pixels are left out of it.
  const float minPixelRadius = cam.target ? std::max(quality.minPixelRadius, 2.0f) : quality.minPixelRadius;
  for (uint32_t i = 0; i < items.size(); ++i) {
    const DrawItem& it = items[i];
    const GpuMesh* m = gpuMesh(it.mesh);
    const Material* mat = findMaterial(it.material);
    // A surface that shows the very texture being drawn (water in its own refraction) would read
    // what it writes: it stays out of that picture.
    if (!m || !mat || mat->shader == ShaderKind::Sky || !cam.seesLayer(it.layer) ||
        (cam.target && samples(*mat, cam.target))) {
      ++stats.culled;
      continue;
    }
    const Vec3 c = it.world.multiplyPoint3x4(m->bounds.center());
    if (!frustum.intersectsSphere(c, m->bounds.radius() * maxScale(it.world))) {
      ++stats.culled;
      continue;
    }
    const float radius = m->bounds.radius() * maxScale(it.world);
    const float ahead = Vec3::dot(c - cam.position, camForward);
    const float px = cam.orthographic ? radius * pixelsPerUnitOrtho
                     : ahead > radius ? radius * pixelsPerUnit / ahead
                                      : 1e9f;  // around or beside the eye
    if (px < minPixelRadius && !glows(*mat)) {
      ++stats.culled;
      continue;
    }
    visible.push_back(i);
    drawMesh[i] = lodMesh(it.mesh.value, px);
    // Far side of the bounds: small things sort by distance, huge ground planes go last, so
    // early depth rejection skips the most pixels.
    sortDepth[i] = Vec3::dot(c - cam.position, camForward) + m->bounds.radius() * maxScale(it.world);
  }
  const auto split = std::stable_partition(visible.begin(), visible.end(), [&](uint32_t i) {
    return !findMaterial(items[i].material)->blended();
  });
  const size_t opaqueCount = static_cast<size_t>(split - visible.begin());
  // Opaque: group identical mesh + material runs, near to far inside each run. Blended: far to
  // near so blending composes.
  std::sort(visible.begin(), split, [&](uint32_t a, uint32_t b) {
    const DrawItem &x = items[a], &y = items[b];
    const int qx = materials[x.material.value - 1].queue(), qy = materials[y.material.value - 1].queue();
    if (qx != qy) return qx < qy;
    if (x.material != y.material) return x.material < y.material;
    if (drawMesh[a] != drawMesh[b]) return drawMesh[a] < drawMesh[b];
    return sortDepth[a] < sortDepth[b];
  });
  std::stable_sort(split, visible.end(), [&](uint32_t a, uint32_t b) {
    const int qa = materials[items[a].material.value - 1].queue(),
              qb = materials[items[b].material.value - 1].queue();
    if (qa != qb) return qa < qb;
    return sortDepth[a] > sortDepth[b];
  });

  // ---- batches appended to the frame's instance stream ----
  std::vector<Batch>& batches = pass.batches;
  batches.clear();
  const uint32_t base = static_cast<uint32_t>(instances.size());
  instances.resize(base + visible.size());
  size_t opaqueBatches = 0;
  for (uint32_t k = 0; k < visible.size(); ++k) {
    const DrawItem& it = items[visible[k]];
    toInstance(it, instances[base + k]);
    const uint32_t mesh = drawMesh[visible[k]];
    const bool opaque = k < opaqueCount;
    if (!batches.empty() && batches.back().mesh == mesh && batches.back().material == it.material.value &&
        opaque == (k - 1 < opaqueCount))
      ++batches.back().count;
    else
      batches.push_back({mesh, it.material.value, base + k, 1, sortDepth[visible[k]]});
    if (opaque) opaqueBatches = batches.size();
  }
  // Opaque batches of a queue go in order of their nearest instance.
  std::stable_sort(batches.begin(), batches.begin() + opaqueBatches, [&](const Batch& a, const Batch& b) {
    const int qa = materials[a.material - 1].queue(), qb = materials[b.material - 1].queue();
    if (qa != qb) return qa < qb;
    return a.depth < b.depth;
  });
  pass.firstBlended = opaqueBatches;
}

// Solid UI rects hide whatever the scene draws under them. Setting the depth there to the near
// plane lets those pixels fail the depth test before any shading: letterbox bars alone cover a
// quarter of the screen. Rounded inwards, with a pixel to spare when the scene is scaled and so
// blends neighbouring pixels into the window's.
void Renderer::Impl::maskUiOccluders(const CameraPass& pass) {
  if (uiOccluders.empty() || frameWidth <= 0 || frameHeight <= 0) return;
  const float sx = static_cast<float>(pass.targetWidth) / static_cast<float>(frameWidth);
  const float sy = static_cast<float>(pass.targetHeight) / static_cast<float>(frameHeight);
  const bool scaled = pass.targetWidth != frameWidth || pass.targetHeight != frameHeight;
  const float inset = scaled ? 1.0f : 0.0f;
  bool masked = false;
  for (const Rect& r : uiOccluders) {
    const int x0 = std::max(static_cast<int>(std::ceil(r.x * sx + inset)), pass.vx);
    const int y0 = std::max(static_cast<int>(std::ceil(r.y * sy + inset)), pass.vy);
    const int x1 = std::min(static_cast<int>(std::floor((r.x + r.width) * sx - inset)), pass.vx + pass.vw);
    const int y1 = std::min(static_cast<int>(std::floor((r.y + r.height) * sy - inset)), pass.vy + pass.vh);
    if (x1 <= x0 || y1 <= y0) continue;
    if (!masked) {
      glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
      if (gles)
        glClearDepthf(0.0f);
      else
        glClearDepth(0.0);
      masked = true;
    }
    glScissor(x0, y0, x1 - x0, y1 - y0);
    glClear(GL_DEPTH_BUFFER_BIT);
    ++stats.uiMasked;
  }
  if (!masked) return;
  if (gles)
    glClearDepthf(1.0f);
  else
    glClearDepth(1.0);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glScissor(pass.vx, pass.vy, pass.vw, pass.vh);
}

void Renderer::Impl::clearCamera(const CameraPass& pass) {
  const GLint vx = pass.vx, vy = pass.vy;
  const GLsizei vw = pass.vw, vh = pass.vh;
  glViewport(vx, vy, vw, vh);
  glScissor(vx, vy, vw, vh);
  glEnable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  GLbitfield clearBits = 0;
  switch (pass.cam.clear) {
    case ClearMode::Skybox:
    case ClearMode::SolidColor:
      clearBits = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
      break;
    case ClearMode::DepthOnly:
      clearBits = GL_DEPTH_BUFFER_BIT;
      break;
    case ClearMode::Nothing:
      break;
  }
  const Color background = pass.veil.apply(pass.cam.background);
  glClearColor(background.r, background.g, background.b, background.a);
  if (clearBits) glClear(clearBits);
  // A kept picture is drawn at its own origin, not where the UI's rects lie over it.
  if (pass.screen && !pass.kept) maskUiOccluders(pass);
}

PassLights Renderer::Impl::passLights(const Camera& cam) const {
  PassLights out;
  out.skyMat = findMaterial(lighting.skybox);
  if (out.skyMat && out.skyMat->shader != ShaderKind::Sky) out.skyMat = nullptr;
  // Point lights nearest the camera win the per-pixel slots.
  out.points = lighting.pointLights;
  std::sort(out.points.begin(), out.points.end(), [&](const PointLight& a, const PointLight& b) {
    return Vec3::distance(a.position, cam.position) < Vec3::distance(b.position, cam.position);
  });
  out.pointCount =
      std::min({static_cast<int>(out.points.size()), quality.pixelLightCount, shaders::kMaxPointLights});
  out.fogDefine = !lighting.fog.enabled                       ? nullptr
                  : lighting.fog.mode == FogMode::Linear      ? "FOG_LINEAR"
                  : lighting.fog.mode == FogMode::Exponential ? "FOG_EXP"
                                                              : "FOG_EXP2";
  return out;
}

void Renderer::Impl::setFrameUniforms(gl::Program& p, const CameraPass& pass, const PassLights& lights) {
  if (p.passStamp == passCounter) return;
  p.passStamp = passCounter;
  const Lighting& L = lighting;
  p.set("uViewProj", pass.viewProj);
  p.set("uCameraPos", pass.cam.position);
  p.set("uLightDir", L.sun.direction());
  p.setRgb("uLightColor", L.sun.color * L.sun.intensity);
  p.setRgb("uAmbSky", L.ambientSky * L.ambientIntensity);
  p.setRgb("uAmbEquator", L.ambientEquator * L.ambientIntensity);
  p.setRgb("uAmbGround", L.ambientGround * L.ambientIntensity);
  p.set("uFogColor", L.fog.color);
  p.set("uFog", Vec4{0, L.fog.density, L.fog.start, L.fog.end});
  p.set("uEnv1", kUnitEnv1);
  const float skyTurn = lights.skyMat ? lights.skyMat->getFloat("_Rotation") * kDeg2Rad : 0.0f;
  p.set("uEnv", Vec4{std::cos(skyTurn), std::sin(skyTurn), L.reflectionIntensity, 0});
  const Color envTint =
      skyCube ? (lights.skyMat->color("_Tint") * lights.skyMat->getFloat("_Exposure", 1.0f)) : L.ambientSky;
  p.setRgb("uEnvTint", envTint);
  for (int i = 0; i < lights.pointCount; ++i) {
    const PointLight& light = lights.points[i];
    const std::string idx = "[" + std::to_string(i) + "]";
    glUniform4f(p.loc(("uPointPos" + idx).c_str()), light.position.x, light.position.y, light.position.z,
                std::max(light.range, 0.01f));
    const Color c = light.color * light.intensity;
    glUniform4f(p.loc(("uPointColor" + idx).c_str()), c.r, c.g, c.b, 1.0f);
  }
  p.set("uVeil", veilUniform(pass.veil));
  p.set("uViewport", Vec4{static_cast<float>(pass.vx), static_cast<float>(pass.vy),
                          static_cast<float>(pass.vw), static_cast<float>(pass.vh)});
  if (shadowsThisFrame) {
    p.set("uShadowMatrix", shadowMatrix);
    p.set("uShadowMap", kUnitShadow);
    p.set("uShadowStrength", clamp01(L.sun.shadowStrength));
    p.set("uShadowNormalOffset", shadowTexelWorld * 1.5f);
  }
}

gl::Program* Renderer::Impl::programFor(const Material& m, bool flatMesh, const PassLights& lights) {
  std::vector<std::string> defs;
  if (lights.fogDefine) defs.push_back(lights.fogDefine);
  if (gpuTexture(m.texture("_MainTex"))) defs.push_back("MAIN_TEX");
  if (m.shader == ShaderKind::Unlit)
    return program("unlit", defs, shaders::kSceneVertex, shaders::kUnlitFragment);
  // Water takes no shadows: its only lit term is the sun's glint, and the map lookup would cost
  // as much as the rest of the surface.
  if (shadowsThisFrame && m.shader != ShaderKind::Water) defs.push_back("SHADOWS");
  const bool lit = m.shader == ShaderKind::Lit || m.shader == ShaderKind::Transparent;
  if (lit) {
    if (lights.pointCount > 0) defs.push_back("POINT_LIGHTS " + std::to_string(lights.pointCount));
    const Color e = m.color("_EmissionColor", Color::black());
    if (e.r > 0 || e.g > 0 || e.b > 0) defs.push_back("EMISSION");
    const bool glossy = m.getFloat("_Glossiness") > 0;
    if (glossy) defs.push_back("GLOSS");
    if (m.doubleSided) defs.push_back("DOUBLE_SIDED");
    // Per-pixel normals matter only to point lights, gloss and two-sided faces.
    if (flatMesh && lights.pointCount == 0 && !glossy && !m.doubleSided) defs.push_back("FLAT");
  }
  switch (m.shader) {
    case ShaderKind::Lit:
      return program("lit", defs, shaders::kSceneVertex, shaders::kLitFragment);
    case ShaderKind::Transparent:
      defs.push_back("TRANSPARENT");
      return program("lit", defs, shaders::kSceneVertex, shaders::kLitFragment);
    case ShaderKind::Unlit:
      return nullptr;
    case ShaderKind::Water: {
      const WaterLook look = waterLook(keywords, m);
      if (look.reflective) defs.push_back(kKeywordReflectiveWater);
      if (look.refraction && gpuTexture(m.texture("_RefractionTex"))) defs.push_back("REFRACTION_TEX");
      if (look.reflective && gpuTexture(m.texture("_ReflectionTex"))) defs.push_back("REFLECTION_TEX");
      if (wavesOf(m)) defs.push_back("BAKED_WAVES");
      return program("water", defs, shaders::kSceneVertex, shaders::kWaterFragment);
    }
    case ShaderKind::Sky:
      return nullptr;
  }
  return nullptr;
}

void Renderer::Impl::setMaterialUniforms(gl::Program& p, const Material& m) {
  p.set("uColor", m.color("_Color"));
  p.set("uMainTexST", m.vector("_MainTex_ST", {1, 1, 0, 0}));
  p.set("uMainTex", kUnitMain);
  bindTexture(kUnitMain, m.texture("_MainTex"), white);
  if (m.shader == ShaderKind::Lit || m.shader == ShaderKind::Transparent) {
    p.set("uEmission", m.color("_EmissionColor", Color::black()));
    p.set("uEmissionMap", kUnitEmission);
    bindTexture(kUnitEmission, m.texture("_EmissionMap"), white);
    p.set("uGloss", clamp01(m.getFloat("_Glossiness")));
  }
  if (m.shader == ShaderKind::Water) {
    if (const WaveMap* waves = wavesOf(m)) {
      p.set("uWaveTile", waves->tile);
      glActiveTexture(GL_TEXTURE0 + kUnitBump);
      glBindTexture(GL_TEXTURE_2D, waves->tex);
    } else {
      const WaveLayers w = waveLayers(m, time);
      p.set("uWaveScale4", w.scale);
      p.set("uWaveOffset", w.offset);
      bindTexture(kUnitBump, m.texture("_BumpMap"), waterBump);
    }
    p.set("uBumpMap", kUnitBump);
    p.set("uHorizon", m.color("_HorizonColor", {0.55f, 0.75f, 0.85f, 1}));
    p.set("uRefractionTex", kUnitRefraction);
    bindTexture(kUnitRefraction, m.texture("_RefractionTex"), white);
    p.set("uReflectionTex", kUnitReflection);
    bindTexture(kUnitReflection, m.texture("_ReflectionTex"), white);
  }
}

// The sky cube as water samples it: nearest texels. Sampler objects override the cube's own
// filtering on its unit only while a water batch draws; everything else keeps it filtered.
void Renderer::Impl::useWaterSkySampler(bool on) {
  if (on && !waterSkySampler) {
    glGenSamplers(1, &waterSkySampler);
    glSamplerParameteri(waterSkySampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(waterSkySampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    for (GLenum w : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
      glSamplerParameteri(waterSkySampler, w, GL_CLAMP_TO_EDGE);
  }
  glBindSampler(kUnitEnv1, on ? waterSkySampler : 0);
}

namespace {
// Each flush makes llvmpipe start a scene of its own, which reloads the tiles it draws into: a
// few per pass overlap rasterising with binning (every 20 or 40 batches took 0.5-1 ms off a level
// 3 flight frame), many cost more than they give (every 8 was slower).
constexpr size_t kBatchesPerFlush = 32;
}  // namespace

void Renderer::Impl::drawBatches(const CameraPass& pass, const PassLights& lights, size_t from, size_t to) {
  gl::Program* bound = nullptr;
  uint32_t boundMaterial = 0;
  bool waterSky = false;
  for (size_t b = from; b < to; ++b) {
    const Batch& batch = pass.batches[b];
    const Material& m = materials[batch.material - 1];
    const GpuMesh& mesh = meshes[batch.mesh - 1];
    gl::Program* p = programFor(m, mesh.flat, lights);
    if (!p) continue;
    if (p != bound) {
      glUseProgram(p->id());
      setFrameUniforms(*p, pass, lights);
      bound = p;
      boundMaterial = 0;
    }
    if (batch.material != boundMaterial) {
      setMaterialUniforms(*p, m);
      boundMaterial = batch.material;
      if ((m.shader == ShaderKind::Water) != waterSky) useWaterSkySampler(waterSky = !waterSky);
      if (m.doubleSided)
        glDisable(GL_CULL_FACE);
      else
        glEnable(GL_CULL_FACE);
      if (m.blended()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
      } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
      }
    }
    drawInstances(mesh, batch.first, batch.count);
    // Long passes go to a software rasteriser in parts, which it works on while the rest of the
    // pass is still having its vertices shaded and binned on this thread.
    if (softwareGl && (b - from + 1) % kBatchesPerFlush == 0) glFlush();
    ++stats.drawCalls;
    ++stats.batches;
    stats.instances += static_cast<int>(batch.count);
    stats.triangles += static_cast<long>(mesh.indexCount / 3) * batch.count;
  }
  if (waterSky) useWaterSkySampler(false);
}

void Renderer::Impl::drawCamera(const CameraPass& pass) {
  // Pictures drawn into textures take no shadows: the water bends and tints them past the point
  // where a shadow could be told, and each shadowed pixel is a map lookup.
  const bool frameShadows = shadowsThisFrame;
  if (!pass.screen) shadowsThisFrame = false;
  drawCameraPass(pass);
  shadowsThisFrame = frameShadows;
}

void Renderer::Impl::drawCameraPass(const CameraPass& pass) {
  clearCamera(pass);
  const PassLights lights = passLights(pass.cam);

  // ---- frame-wide uniforms: each program takes them once per pass ----
  ++passCounter;
  const GLuint fallbackCube = gpuTexture(whiteCube)->tex;
  glActiveTexture(GL_TEXTURE0 + kUnitEnv1);
  glBindTexture(GL_TEXTURE_CUBE_MAP, skyCube ? skyCube : fallbackCube);
  glActiveTexture(GL_TEXTURE0 + kUnitShadow);
  glBindTexture(GL_TEXTURE_2D, shadowsThisFrame ? shadowTex : 0);

  // ---- draw ----
  glCullFace(GL_BACK);
  drawBatches(pass, lights, 0, pass.firstBlended);
  if (pass.cam.clear == ClearMode::Skybox && lights.skyMat) {
    std::array<GLint, 4> band;
    if (skyScissor(pass, band)) {
      glScissor(band[0], band[1], band[2], band[3]);
      stats.skyPixels += static_cast<long>(band[2]) * band[3];
      drawSky(pass.proj, pass.view, pass.veil);
      glScissor(pass.vx, pass.vy, pass.vw, pass.vh);
    } else {
      ++stats.skyLeftOut;
    }
  }
  glBindVertexArray(0);
  drawBatches(pass, lights, pass.firstBlended, pass.batches.size());

  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glDisable(GL_SCISSOR_TEST);
}

}  // namespace rm::gfx
