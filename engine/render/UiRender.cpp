// The UI pass: the painter's vertex list in one upload, one draw per texture/clip run.
#include "engine/render/RendererImpl.h"
#include "engine/render/gl/Shaders.h"

namespace rm::gfx {

void Renderer::Impl::renderUi() {
  painter->uploadGlyphPages();
  const auto& verts = painter->vertices();
  const auto& cmds = painter->commands();
  if (verts.empty()) return;
  // [textured, plain][not under a veil, under one]. Veils were folded into what lies under them
  // (foldVeils): a command under veils draws its colours as they would leave them (UNDER), and the
  // veils themselves are not drawn. Nothing else pays for that.
  bool anyUnder = false;
  for (const UiCommand& c : cmds) anyUnder = anyUnder || (!c.veil && !c.under.none());
  gl::Program* programs[2][2] = {};
  for (int plain = 0; plain < 2; ++plain)
    for (int under = 0; under < (anyUnder ? 2 : 1); ++under) {
      std::vector<std::string> defs;
      if (plain) defs.push_back("PLAIN");
      if (under) defs.push_back("UNDER");
      programs[plain][under] = program("ui", defs, shaders::kUiVertex, shaders::kUiFragment);
    }
  gl::Program* textured = programs[0][0];
  if (!textured) return;
  glViewport(0, 0, frameWidth, frameHeight);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  // Straight alpha for colour; alpha accumulates so UI rendered into targets composes too.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  const Vec2 screen{static_cast<float>(frameWidth), static_cast<float>(frameHeight)};
  Veil underSet[2];  // what each UNDER program's uniform holds; a command under a veil never matches none
  for (auto& row : programs)
    for (gl::Program*& p : row) {
      if (!p) p = textured;  // a variant that failed to build falls back to the one without switches
      glUseProgram(p->id());
      p->set("uScreen", screen);
      p->set("uTex", 0);
    }
  gl::Program* bound = nullptr;
  bool blending = true;
  glBindVertexArray(uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(UiVertex)), verts.data(),
               GL_STREAM_DRAW);
  for (const UiCommand& c : cmds) {
    if (c.count == 0) continue;
    if (c.veil) {
      ++stats.uiVeils;
      continue;
    }
    if (c.clipped) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(static_cast<GLint>(std::floor(c.clip.x)), static_cast<GLint>(std::floor(c.clip.y)),
                static_cast<GLsizei>(std::ceil(c.clip.width)),
                static_cast<GLsizei>(std::ceil(c.clip.height)));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    const int plain = (!c.texture || c.texture == white) ? 1 : 0;
    const int under = c.under.none() ? 0 : 1;
    gl::Program* p = programs[plain][under];
    if (p != bound) {
      glUseProgram(p->id());
      bound = p;
    }
    if (under && underSet[plain] != c.under) {
      p->set("uUnder", veilUniform(c.under));
      underSet[plain] = c.under;
    }
    if (!plain || p == textured) bindTexture(0, c.texture, white);
    if (c.opaque == blending) {
      blending = !c.opaque;
      if (blending)
        glEnable(GL_BLEND);
      else
        glDisable(GL_BLEND);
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
