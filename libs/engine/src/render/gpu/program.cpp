/*
 * Assembles GLSL sources and builds programs from them, returning either the program or a message
 * with the driver's log. shader_source puts the shared header before a body, and build_program
 * then compiles both stages and links them.
 */
#include "tw/engine/render/gpu/program.hpp"

#include <vector>

#include "tw/engine/render/light.hpp"

namespace tw::engine::gpu {
namespace {

std::string info_log(GLuint object, bool is_program) {
  GLint len = 0;
  if (is_program) {
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &len);
  } else {
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &len);
  }
  // Sized to at least 1 and zero-filled, so a driver that reports no log yields an empty string.
  std::vector<char> log(static_cast<std::size_t>(len > 0 ? len : 1), '\0');
  if (is_program) {
    glGetProgramInfoLog(object, static_cast<GLsizei>(log.size()), nullptr, log.data());
  } else {
    glGetShaderInfoLog(object, static_cast<GLsizei>(log.size()), nullptr, log.data());
  }
  return log.data();
}

Result<GLuint, std::string> compile(GLenum type, const char* source) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    std::string error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + info_log(s, false);
    glDeleteShader(s);
    return unexpected(std::move(error));
  }
  return s;
}

}  // namespace

std::string shader_source(const char* body, std::string_view defines) {
  // GLSL wants #version before anything else, so the body must not carry its own. Non-empty
  // defines must end in a newline, or the next #define would join their last line.
  std::string out = "#version 330 core\n";
  out += defines;
  out += "#define TONE_KNEE " + std::to_string(TONE_KNEE) + "\n";
  return out + body;
}

Result<Program, std::string> build_program(const char* vertex, const char* fragment) {
  auto vs = compile(GL_VERTEX_SHADER, vertex);
  if (!vs) return unexpected(std::move(vs).error());
  auto fs = compile(GL_FRAGMENT_SHADER, fragment);
  if (!fs) {
    // The vertex shader is a bare GL name here, so this early return has to delete it.
    glDeleteShader(*vs);
    return unexpected(std::move(fs).error());
  }
  Program p(glCreateProgram());
  glAttachShader(p.id(), *vs);
  glAttachShader(p.id(), *fs);
  glLinkProgram(p.id());
  glDeleteShader(*vs);
  glDeleteShader(*fs);
  GLint ok = 0;
  glGetProgramiv(p.id(), GL_LINK_STATUS, &ok);
  if (!ok) return unexpected("link: " + info_log(p.id(), true));
  return p;
}

}  // namespace tw::engine::gpu
