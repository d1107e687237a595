// GL helpers for the renderer (internal: the only headers that include epoxy).
#pragma once

#include <epoxy/gl.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Math.h"

namespace rm::gfx::gl {

// A linked program with its uniform locations looked up once by name.
class Program {
 public:
  Program() = default;
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Empty string when it compiled and linked; the info log otherwise. `header` is
  // shaderHeader() of the context the program is built on.
  std::string build(const std::string& header, const std::string& vertex, const std::string& fragment,
                    const std::vector<std::string>& defines);
  GLuint id() const { return id_; }
  GLint loc(const char* name);

  void set(const char* n, float v) { glUniform1f(loc(n), v); }
  void set(const char* n, int v) { glUniform1i(loc(n), v); }
  void set(const char* n, Vec2 v) { glUniform2f(loc(n), v.x, v.y); }
  void set(const char* n, Vec3 v) { glUniform3f(loc(n), v.x, v.y, v.z); }
  void set(const char* n, Vec4 v) { glUniform4f(loc(n), v.x, v.y, v.z, v.w); }
  void set(const char* n, Color c) { glUniform4f(loc(n), c.r, c.g, c.b, c.a); }
  void setRgb(const char* n, Color c) { glUniform3f(loc(n), c.r, c.g, c.b); }
  void set(const char* n, const Mat4& m) { glUniformMatrix4fv(loc(n), 1, GL_FALSE, m.m); }

  // Frame-wide uniforms are set once per pass per program; this remembers which pass it was.
  uint64_t passStamp = 0;

 private:
  GLuint id_ = 0;
  std::unordered_map<std::string, GLint> locations_;
};

// True when the current context is OpenGL ES (its GL_VERSION starts with "OpenGL ES").
bool contextIsEs();
// The lines every shader starts with: "#version 330 core" on desktop GL; "#version 300 es" and
// default precisions on ES, where fragment shaders have no float default, shadow samplers have none
// in either stage, and a uniform both stages declare must have the same precision in both.
std::string shaderHeader(bool es);

const char* errorName(GLenum e);
// Drains the GL error queue; "" when there was none.
std::string drainErrors();

}  // namespace rm::gfx::gl
