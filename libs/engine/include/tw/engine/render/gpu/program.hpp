#pragma once
// Shader programs: the one path that builds them, and their owner with its
// uniform locations looked up once per name. A program that does not build
// is an error value carrying the driver's log; its user logs one line and
// skips what needed it.

#include <epoxy/gl.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "tw/common/result.hpp"

namespace tw::engine::gpu {

class Program {
 public:
  Program() = default;
  explicit Program(GLuint id) : id_(id) {}
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  Program(Program&& o) noexcept : id_(std::exchange(o.id_, 0)), locations_(std::move(o.locations_)) {}
  Program& operator=(Program&& o) noexcept {
    std::swap(id_, o.id_);
    std::swap(locations_, o.locations_);
    return *this;
  }
  ~Program() {
    if (id_) glDeleteProgram(id_);
  }
  GLuint id() const { return id_; }
  explicit operator bool() const { return id_ != 0; }
  GLint loc(const char* name) {
    auto it = locations_.find(name);
    if (it != locations_.end()) return it->second;
    GLint l = glGetUniformLocation(id_, name);
    locations_.emplace(name, l);
    return l;
  }

 private:
  GLuint id_ = 0;
  std::unordered_map<std::string, GLint> locations_;
};

// A stage's complete source: the version line, `defines`, the engine's
// constants that shaders share with C++ (TONE_KNEE), then the body.
std::string shader_source(const char* body, std::string_view defines = {});

// Compiles and links; the error names the stage and holds the driver's log.
Result<Program, std::string> build_program(const char* vertex, const char* fragment);

// A byte offset into a bound buffer, as the attribute calls take it.
inline const void* offset_ptr(std::size_t bytes) {
  return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(bytes));
}

}  // namespace tw::engine::gpu
