// One camera's pass: cull, sort into mesh + material batches, stream instance data, draw
// opaque batches, the sky, then blended items back to front.
#include <algorithm>

#include "engine/render/RendererImpl.h"
#include "engine/render/gl/Shaders.h"

namespace rm::gfx {

namespace {

constexpr int kUnitMain = 0, kUnitEmission = 1, kUnitBump = 2, kUnitReflection = 3, kUnitRefraction = 4,
              kUnitEnv1 = 5, kUnitEnv2 = 6, kUnitShadow = 7;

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

bool hasKeyword(const std::set<std::string>& global, const Material& m, const char* k) {
  return global.count(k) || m.keywords.count(k);
}

}  // namespace

void Renderer::Impl::renderCamera(const Camera& cam) {
  const Rect px = pixelRect(cam, static_cast<float>(targetWidth), static_cast<float>(targetHeight));
  const GLint vx = static_cast<GLint>(std::lround(px.x)), vy = static_cast<GLint>(std::lround(px.y));
  const GLsizei vw = std::max(1, static_cast<GLsizei>(std::lround(px.width)));
  const GLsizei vh = std::max(1, static_cast<GLsizei>(std::lround(px.height)));
  glViewport(vx, vy, vw, vh);
  glScissor(vx, vy, vw, vh);
  glEnable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  const Material* skyMat = findMaterial(lighting.skybox);
  if (skyMat && skyMat->shader != ShaderKind::Sky) skyMat = nullptr;
  GLbitfield clearBits = 0;
  switch (cam.clear) {
    case ClearMode::Skybox:
    case ClearMode::SolidColor: clearBits = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT; break;
    case ClearMode::DepthOnly: clearBits = GL_DEPTH_BUFFER_BIT; break;
    case ClearMode::Nothing: break;
  }
  glClearColor(cam.background.r, cam.background.g, cam.background.b, cam.background.a);
  if (clearBits) glClear(clearBits);

  const float aspect = static_cast<float>(vw) / static_cast<float>(vh);
  const Mat4 view = viewMatrix(cam);
  const Mat4 proj = projectionMatrix(cam, aspect);
  const Mat4 viewProj = proj * view;
  const Frustum frustum = Frustum::fromMatrix(viewProj);
  const Vec3 camForward = cam.rotation.normalized() * Vec3::forward();

  // ---- cull ----
  visible.clear();
  for (uint32_t i = 0; i < items.size(); ++i) {
    const DrawItem& it = items[i];
    const GpuMesh* m = gpuMesh(it.mesh);
    const Material* mat = findMaterial(it.material);
    if (!m || !mat || mat->shader == ShaderKind::Sky || !cam.seesLayer(it.layer)) {
      ++stats.culled;
      continue;
    }
    const Vec3 c = it.world.multiplyPoint3x4(m->bounds.center());
    if (!frustum.intersectsSphere(c, m->bounds.radius() * maxScale(it.world))) {
      ++stats.culled;
      continue;
    }
    visible.push_back(i);
  }
  const auto split = std::stable_partition(visible.begin(), visible.end(),
                                           [&](uint32_t i) { return !findMaterial(items[i].material)->blended(); });
  const size_t opaqueCount = static_cast<size_t>(split - visible.begin());
  // Opaque: group identical mesh + material runs. Blended: far to near so blending composes.
  std::sort(visible.begin(), split, [&](uint32_t a, uint32_t b) {
    const DrawItem &x = items[a], &y = items[b];
    const int qx = materials[x.material.value - 1].queue(), qy = materials[y.material.value - 1].queue();
    if (qx != qy) return qx < qy;
    if (x.material != y.material) return x.material < y.material;
    return x.mesh < y.mesh;
  });
  std::vector<float> depth(items.size());
  for (auto it = split; it != visible.end(); ++it)
    depth[*it] = Vec3::dot(Vec3{items[*it].world.at(0, 3), items[*it].world.at(1, 3), items[*it].world.at(2, 3)} -
                               cam.position, camForward);
  std::stable_sort(split, visible.end(), [&](uint32_t a, uint32_t b) {
    const int qa = materials[items[a].material.value - 1].queue(), qb = materials[items[b].material.value - 1].queue();
    if (qa != qb) return qa < qb;
    return depth[a] > depth[b];
  });

  // ---- batches and the instance stream ----
  instances.resize(visible.size());
  batches.clear();
  for (uint32_t k = 0; k < visible.size(); ++k) {
    const DrawItem& it = items[visible[k]];
    toInstance(it, instances[k]);
    if (!batches.empty() && batches.back().mesh == it.mesh.value && batches.back().material == it.material.value &&
        (k < opaqueCount) == (batches.back().first < opaqueCount))
      ++batches.back().count;
    else
      batches.push_back({it.mesh.value, it.material.value, k, 1});
  }
  if (!instances.empty()) uploadInstances();

  // ---- frame-wide uniforms ----
  ++passCounter;
  const GpuTexture* env1 = skyMat ? gpuTexture(skyMat->texture("_Cubemap1")) : nullptr;
  const GpuTexture* env2 = skyMat ? gpuTexture(skyMat->texture("_Cubemap2")) : nullptr;
  if (env1 && env1->target != GL_TEXTURE_CUBE_MAP) env1 = nullptr;
  if (env2 && env2->target != GL_TEXTURE_CUBE_MAP) env2 = nullptr;
  if (!env2) env2 = env1;
  const GLuint fallbackCube = gpuTexture(whiteCube)->tex;
  glActiveTexture(GL_TEXTURE0 + kUnitEnv1);
  glBindTexture(GL_TEXTURE_CUBE_MAP, env1 ? env1->tex : fallbackCube);
  glActiveTexture(GL_TEXTURE0 + kUnitEnv2);
  glBindTexture(GL_TEXTURE_CUBE_MAP, env2 ? env2->tex : fallbackCube);
  glActiveTexture(GL_TEXTURE0 + kUnitShadow);
  glBindTexture(GL_TEXTURE_2D, shadowsThisFrame ? shadowTex : 0);
  // Point lights nearest the camera win the per-pixel slots.
  std::vector<PointLight> points = lighting.pointLights;
  std::sort(points.begin(), points.end(), [&](const PointLight& a, const PointLight& b) {
    return Vec3::distance(a.position, cam.position) < Vec3::distance(b.position, cam.position);
  });
  const int pointCount = std::min({static_cast<int>(points.size()), quality.pixelLightCount, shaders::kMaxPointLights});

  auto frameUniforms = [&](gl::Program& p) {
    if (p.passStamp == passCounter) return;
    p.passStamp = passCounter;
    const Lighting& L = lighting;
    p.set("uViewProj", viewProj);
    p.set("uCameraPos", cam.position);
    p.set("uLightDir", L.sun.direction());
    p.setRgb("uLightColor", L.sun.color * L.sun.intensity);
    p.setRgb("uAmbSky", L.ambientSky * L.ambientIntensity);
    p.setRgb("uAmbEquator", L.ambientEquator * L.ambientIntensity);
    p.setRgb("uAmbGround", L.ambientGround * L.ambientIntensity);
    p.set("uFogColor", L.fog.color);
    const float mode = !L.fog.enabled ? 0.0f : L.fog.mode == FogMode::Linear ? 1.0f : L.fog.mode == FogMode::Exponential ? 2.0f : 3.0f;
    p.set("uFog", Vec4{mode, L.fog.density, L.fog.start, L.fog.end});
    p.set("uEnv1", kUnitEnv1);
    p.set("uEnv2", kUnitEnv2);
    p.set("uEnv", Vec4{skyMat ? clamp01(skyMat->getFloat("_Lerp")) : 0.0f,
                       skyMat ? skyMat->getFloat("_Rotation") * kDeg2Rad : 0.0f, L.reflectionIntensity, 0});
    const Color envTint = env1 ? (skyMat->color("_Tint") * skyMat->getFloat("_Exposure", 1.0f)) : L.ambientSky;
    p.setRgb("uEnvTint", envTint);
    p.set("uPointCount", pointCount);
    for (int i = 0; i < pointCount; ++i) {
      const std::string idx = "[" + std::to_string(i) + "]";
      glUniform4f(p.loc(("uPointPos" + idx).c_str()), points[i].position.x, points[i].position.y, points[i].position.z,
                  std::max(points[i].range, 0.01f));
      const Color c = points[i].color * points[i].intensity;
      glUniform4f(p.loc(("uPointColor" + idx).c_str()), c.r, c.g, c.b, 1.0f);
    }
    p.set("uViewport", Vec4{static_cast<float>(vx), static_cast<float>(vy), static_cast<float>(vw), static_cast<float>(vh)});
    if (shadowsThisFrame) {
      p.set("uShadowMatrix", shadowMatrix);
      p.set("uShadowMap", kUnitShadow);
      p.set("uShadowStrength", clamp01(L.sun.shadowStrength));
      p.set("uShadowNormalOffset", shadowTexelWorld * 1.5f);
    }
  };

  auto programFor = [&](const Material& m) -> gl::Program* {
    std::vector<std::string> defs;
    if (shadowsThisFrame) defs.push_back("SHADOWS");
    if (lighting.fog.enabled) defs.push_back("FOG");
    if (m.shader == ShaderKind::Lit || m.shader == ShaderKind::Transparent) {
      if (pointCount > 0) defs.push_back("POINT_LIGHTS");
      if (m.getFloat("_Glossiness") > 0.0f) defs.push_back("GLOSSY");
      if (m.color("_EmissionColor", Color::black()) != Color::black()) defs.push_back("EMISSION");
    }
    switch (m.shader) {
      case ShaderKind::Lit: return program("lit", defs, shaders::kSceneVertex, shaders::kLitFragment);
      case ShaderKind::Transparent:
        defs.push_back("TRANSPARENT");
        return program("lit", defs, shaders::kSceneVertex, shaders::kLitFragment);
      case ShaderKind::Unlit:
        return program("unlit", lighting.fog.enabled ? std::vector<std::string>{"FOG"} : std::vector<std::string>{},
                       shaders::kSceneVertex, shaders::kUnlitFragment);
      case ShaderKind::Water:
        if (hasKeyword(keywords, m, kKeywordReflectiveWater)) defs.push_back(kKeywordReflectiveWater);
        if (gpuTexture(m.texture("_RefractionTex"))) defs.push_back("REFRACTION");
        return program("water", defs, shaders::kSceneVertex, shaders::kWaterFragment);
      case ShaderKind::Sky: return nullptr;
    }
    return nullptr;
  };

  auto materialUniforms = [&](gl::Program& p, const Material& m) {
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
      const float scale = m.getFloat("_WaveScale", 0.063f);
      const Vec4 scale4 = m.hasVector("_WaveScale4") ? m.vector("_WaveScale4")
                                                      : Vec4{scale, scale, scale * 0.4f, scale * 0.45f};
      Vec4 offset = m.vector("_WaveOffset");
      if (!m.hasVector("_WaveOffset")) {
        // Scroll by WaveSpeed (world units per second, two layers) scaled into texture space.
        const Vec4 speed = m.vector("WaveSpeed", {19, 9, -16, -7});
        const float t = time / 20.0f;
        auto wrap = [](float v) { return v - std::floor(v); };
        offset = {wrap(speed.x * scale4.x * t), wrap(speed.y * scale4.y * t), wrap(speed.z * scale4.z * t),
                  wrap(speed.w * scale4.w * t)};
      }
      p.set("uWaveScale4", scale4);
      p.set("uWaveOffset", offset);
      p.set("uHorizon", m.color("_HorizonColor", {0.55f, 0.75f, 0.85f, 1}));
      p.set("uBumpMap", kUnitBump);
      bindTexture(kUnitBump, m.texture("_BumpMap"), waterBump);
      const GpuTexture* refr = gpuTexture(m.texture("_RefractionTex"));
      p.set("uHasRefraction", refr ? 1 : 0);
      p.set("uRefractionTex", kUnitRefraction);
      bindTexture(kUnitRefraction, m.texture("_RefractionTex"), white);
      const GpuTexture* refl = gpuTexture(m.texture("_ReflectionTex"));
      p.set("uHasReflection", refl ? 1 : 0);
      p.set("uReflectionTex", kUnitReflection);
      bindTexture(kUnitReflection, m.texture("_ReflectionTex"), white);
    }
  };

  // ---- draw ----
  auto drawBatches = [&](size_t from, size_t to) {
    gl::Program* bound = nullptr;
    uint32_t boundMaterial = 0;
    for (size_t b = from; b < to; ++b) {
      const Batch& batch = batches[b];
      const Material& m = materials[batch.material - 1];
      gl::Program* p = programFor(m);
      if (!p) continue;
      if (p != bound) {
        glUseProgram(p->id());
        frameUniforms(*p);
        bound = p;
        boundMaterial = 0;
      }
      if (batch.material != boundMaterial) {
        materialUniforms(*p, m);
        boundMaterial = batch.material;
        if (m.doubleSided) glDisable(GL_CULL_FACE);
        else glEnable(GL_CULL_FACE);
        if (m.blended()) {
          glEnable(GL_BLEND);
          glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
          glDepthMask(GL_FALSE);
        } else {
          glDisable(GL_BLEND);
          glDepthMask(GL_TRUE);
        }
      }
      const GpuMesh& mesh = meshes[batch.mesh - 1];
      glBindVertexArray(mesh.vao);
      bindInstances(batch.first);
      glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(batch.count));
      ++stats.drawCalls;
      ++stats.batches;
      stats.instances += static_cast<int>(batch.count);
      stats.triangles += static_cast<long>(mesh.indexCount / 3) * batch.count;
    }
  };

  size_t firstBlended = 0;
  while (firstBlended < batches.size() && batches[firstBlended].first < opaqueCount) ++firstBlended;
  glCullFace(GL_BACK);
  drawBatches(0, firstBlended);
  if (cam.clear == ClearMode::Skybox && skyMat) drawSky(cam, proj, view);
  drawBatches(firstBlended, batches.size());

  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glDisable(GL_SCISSOR_TEST);
}

void Renderer::Impl::drawSky(const Camera&, const Mat4& proj, const Mat4& view) {
  const Material* sky = findMaterial(lighting.skybox);
  if (!sky) return;
  const GpuTexture* c1 = gpuTexture(sky->texture("_Cubemap1"));
  const GpuTexture* c2 = gpuTexture(sky->texture("_Cubemap2"));
  if (!c1 || c1->target != GL_TEXTURE_CUBE_MAP) c1 = gpuTexture(whiteCube);
  if (!c2 || c2->target != GL_TEXTURE_CUBE_MAP) c2 = c1;
  // Only a cross-fade in progress samples both skies; at its ends the one shown is the first.
  const float lerp = clamp01(sky->getFloat("_Lerp"));
  const bool blend = c1 != c2 && lerp > 0.0f && lerp < 1.0f;
  if (!blend && lerp >= 1.0f) c1 = c2;
  gl::Program* p = program("sky", blend ? std::vector<std::string>{"SKY_BLEND"} : std::vector<std::string>{},
                           shaders::kSkyVertex, shaders::kSkyFragment);
  if (!p) return;
  Mat4 rotOnly = view;
  rotOnly.at(0, 3) = rotOnly.at(1, 3) = rotOnly.at(2, 3) = 0.0f;
  glUseProgram(p->id());
  p->set("uSkyViewProj", proj * rotOnly);
  glActiveTexture(GL_TEXTURE0 + kUnitMain);
  glBindTexture(GL_TEXTURE_CUBE_MAP, c1->tex);
  glActiveTexture(GL_TEXTURE0 + kUnitEmission);
  glBindTexture(GL_TEXTURE_CUBE_MAP, c2->tex);
  p->set("uCube1", kUnitMain);
  p->set("uCube2", kUnitEmission);
  p->set("uLerp", clamp01(sky->getFloat("_Lerp")));
  p->set("uRotation", sky->getFloat("_Rotation") * kDeg2Rad);
  p->set("uTint", sky->color("_Tint"));
  p->set("uExposure", sky->getFloat("_Exposure", 1.0f));
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDepthMask(GL_FALSE);
  glDepthFunc(GL_LEQUAL);
  const GpuMesh& box = meshes[primitives[static_cast<int>(Primitive::Box)].value - 1];
  glBindVertexArray(box.vao);
  // The box VAO also carries instance attributes; a plain draw must not read them.
  for (int c = 0; c < 5; ++c) glDisableVertexAttribArray(shaders::kInstanceMatrix + c);
  glDrawElements(GL_TRIANGLES, box.indexCount, GL_UNSIGNED_INT, nullptr);
  for (int c = 0; c < 5; ++c) glEnableVertexAttribArray(shaders::kInstanceMatrix + c);
  ++stats.drawCalls;
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glActiveTexture(GL_TEXTURE0 + kUnitMain);
  glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
  glActiveTexture(GL_TEXTURE0 + kUnitEmission);
  glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
}

}  // namespace rm::gfx
