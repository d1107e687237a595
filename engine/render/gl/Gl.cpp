/*
 * Turns GLSL source text into linked programs and reports GL problems as plain strings.
 * Program::build puts the header and the #define lines in front of both sources, compile makes a
 * shader object of each, and the linked program's id stays in the Program until its destructor
 * deletes it. Building, setting uniforms and destroying a built Program need a current GL context.
 * loc asks about the id that build stored, so build has to succeed first.
 */
#include "engine/render/gl/Gl.h"

#include <string_view>

namespace rm::gfx::gl {

namespace {

GLuint compile(GLenum type, const std::string& src, std::string& log) {
  GLuint s = glCreateShader(type);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buf[4096];
    GLsizei n = 0;
    glGetShaderInfoLog(s, sizeof buf, &n, buf);
    // Appended, not assigned: build hands one log to both stages, so errors in the vertex and the
    // fragment source come back together.
    log += (type == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + std::string(buf, n);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

Program::~Program() {
  if (id_) glDeleteProgram(id_);
}

bool contextIsEs() {
  const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return v && std::string_view(v).rfind("OpenGL ES", 0) == 0;
}

std::string shaderHeader(bool es) {
  if (!es) return "#version 330 core\n";
  return "#version 300 es\n"
         "precision highp float;\n"
         "precision highp int;\n"
         "precision highp sampler2DShadow;\n";
}

std::string Program::build(const std::string& header, const std::string& vertex, const std::string& fragment,
                           const std::vector<std::string>& defines) {
  // Sources start without a #version line: the header decides between GLSL 330 and GLSL ES 300.
  std::string head = header;
  for (const std::string& d : defines) head += "#define " + d + "\n";
  std::string log;
  GLuint vs = compile(GL_VERTEX_SHADER, head + vertex, log);
  GLuint fs = compile(GL_FRAGMENT_SHADER, head + fragment, log);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return log;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  glLinkProgram(id_);
  // A shader still attached to a program is only marked for deletion; GL frees it when the program
  // goes, which covers the failed link below as well.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char buf[4096];
    GLsizei n = 0;
    glGetProgramInfoLog(id_, sizeof buf, &n, buf);
    glDeleteProgram(id_);
    id_ = 0;
    return "link: " + std::string(buf, n);
  }
  return {};
}

GLint Program::loc(const char* name) {
  auto it = locations_.find(name);
  if (it != locations_.end()) return it->second;
  const GLint l = glGetUniformLocation(id_, name);
  // A name GL does not find gives -1, which is cached too. glUniform calls ignore location -1, so
  // setting a uniform that a variant leaves out does nothing.
  locations_.emplace(name, l);
  return l;
}

const char* errorName(GLenum e) {
  switch (e) {
    case GL_INVALID_ENUM:
      return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE:
      return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION:
      return "GL_INVALID_OPERATION";
    case GL_INVALID_FRAMEBUFFER_OPERATION:
      return "GL_INVALID_FRAMEBUFFER_OPERATION";
    case GL_OUT_OF_MEMORY:
      return "GL_OUT_OF_MEMORY";
    default:
      return "GL error";
  }
}

std::string drainErrors() {
  std::string out;
  // The bound ends the loop even where glGetError never returns GL_NO_ERROR, as can happen without
  // a current context.
  for (int i = 0; i < 16; ++i) {
    const GLenum e = glGetError();
    if (e == GL_NO_ERROR) break;
    if (!out.empty()) out += ", ";
    out += errorName(e);
  }
  return out;
}

}  // namespace rm::gfx::gl
