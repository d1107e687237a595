// The UI pass: the painter's vertex list in one upload, one draw per texture/clip run.
#include "engine/render/RendererImpl.h"
#include "engine/render/gl/Shaders.h"

namespace rm::gfx {

void Renderer::Impl::renderUi() {
  const auto& verts = painter->vertices();
  const auto& cmds = painter->commands();
  if (verts.empty()) return;
  gl::Program* textured = program("ui", {}, shaders::kUiVertex, shaders::kUiFragment);
  gl::Program* plain = program("ui", {"PLAIN"}, shaders::kUiVertex, shaders::kUiFragment);
  if (!textured) return;
  if (!plain) plain = textured;
  glViewport(0, 0, frameWidth, frameHeight);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  // Straight alpha for colour; alpha accumulates so UI rendered into targets composes too.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  const Vec2 screen{static_cast<float>(frameWidth), static_cast<float>(frameHeight)};
  // Veils were folded into what lies under them (foldVeils): each command draws its colours as
  // the later veils would leave them, and the veils themselves are not drawn.
  Veil under;
  auto setUnder = [&](const Veil& v) {
    under = v;
    for (gl::Program* p : {plain, textured}) {
      glUseProgram(p->id());
      p->set("uUnder", veilUniform(v));
    }
  };
  for (gl::Program* p : {plain, textured}) {
    glUseProgram(p->id());
    p->set("uScreen", screen);
    p->set("uTex", 0);
  }
  setUnder(under);
  gl::Program* bound = textured;
  bool blending = true;
  glBindVertexArray(uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(UiVertex)), verts.data(), GL_STREAM_DRAW);
  for (const UiCommand& c : cmds) {
    if (c.count == 0) continue;
    if (c.veil) {
      ++stats.uiVeils;
      continue;
    }
    if (c.under != under) {
      setUnder(c.under);
      glUseProgram(bound->id());
    }
    if (c.clipped) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(static_cast<GLint>(std::floor(c.clip.x)), static_cast<GLint>(std::floor(c.clip.y)),
                static_cast<GLsizei>(std::ceil(c.clip.width)), static_cast<GLsizei>(std::ceil(c.clip.height)));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    gl::Program* p = (!c.texture || c.texture == white) ? plain : textured;
    if (p != bound) {
      glUseProgram(p->id());
      bound = p;
    }
    if (p == textured) bindTexture(0, c.texture, white);
    if (c.opaque == blending) {
      blending = !c.opaque;
      if (blending) glEnable(GL_BLEND);
      else glDisable(GL_BLEND);
    }
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(c.first), static_cast<GLsizei>(c.count));
    ++stats.drawCalls;
    ++stats.uiDrawCalls;
  }
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

}  // namespace rm::gfx
