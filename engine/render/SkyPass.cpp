// The sky: its two cubemaps are cross-faded into one cube only when _Lerp changes (six small
// face draws), so the full-screen sky and every reflection cost a single cube lookup per pixel.
#include "engine/render/RendererImpl.h"
#include "engine/render/gl/Shaders.h"

namespace rm::gfx {

namespace {

// Columns map a face's (s, t, 1) to the cube direction GL samples there (same as cubeDirection()).
constexpr float kFaces[6][9] = {
    {0, 0, -1, 0, -1, 0, 1, 0, 0}, {0, 0, 1, 0, -1, 0, -1, 0, 0}, {1, 0, 0, 0, 0, 1, 0, 1, 0},
    {1, 0, 0, 0, 0, -1, 0, -1, 0}, {1, 0, 0, 0, -1, 0, 0, 0, 1},  {-1, 0, 0, 0, -1, 0, 0, 0, -1},
};

const GpuTexture* cubeOf(Renderer::Impl& s, TextureId id) {
  const GpuTexture* t = s.gpuTexture(id);
  return t && t->target == GL_TEXTURE_CUBE_MAP ? t : nullptr;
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
