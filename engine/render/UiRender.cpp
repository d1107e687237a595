// The UI pass: the painter's vertex list in one upload, one draw per texture/clip run.
#include "engine/render/RendererImpl.h"
#include "engine/render/gl/Shaders.h"

namespace rm::gfx {

void Renderer::Impl::renderUi() {
  const auto& verts = painter->vertices();
  const auto& cmds = painter->commands();
  if (verts.empty()) return;
  gl::Program* p = program("ui", {}, shaders::kUiVertex, shaders::kUiFragment);
  if (!p) return;
  glViewport(0, 0, frameWidth, frameHeight);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  // Straight alpha for colour; alpha accumulates so UI rendered into targets composes too.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(p->id());
  p->set("uScreen", Vec2{static_cast<float>(frameWidth), static_cast<float>(frameHeight)});
  p->set("uTex", 0);
  glBindVertexArray(uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(UiVertex)), verts.data(), GL_STREAM_DRAW);
  for (const UiCommand& c : cmds) {
    if (c.count == 0) continue;
    if (c.clipped) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(static_cast<GLint>(std::floor(c.clip.x)), static_cast<GLint>(std::floor(c.clip.y)),
                static_cast<GLsizei>(std::ceil(c.clip.width)), static_cast<GLsizei>(std::ceil(c.clip.height)));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    bindTexture(0, c.texture, white);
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
